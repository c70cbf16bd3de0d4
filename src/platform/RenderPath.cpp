/*
 * Chooses between OpenGL and software drawing and sets Qt Quick's graphics API to match. Apply
 * collects the platform name and, where it matters, the string from OpenGlRenderer, and passes
 * both to Decide. Decide opens no context itself: it works from its arguments and the environment,
 * and returns the choice with a reason that Apply logs.
 */
#include "platform/RenderPath.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

QString RenderPath::OpenGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // Each failure on the way returns an empty string, which Decide reads as having no OpenGL.
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is still current, because the text belongs to the driver. A null
    // answer becomes an empty string.
    const QString renderer = text ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return renderer;
}

bool RenderPath::IsSoftwareRasteriser(const QString& renderer) {
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr"};
    // Matches a lower-case substring, since drivers add details around the name: "LLVMPIPE (256
    // bits)" still matches "llvmpipe".
    const QString r = renderer.toLower();
    for (const char* name : kSoftware)
        if (r.contains(QLatin1String(name))) return true;
    return false;
}

RenderPath::Choice RenderPath::Decide(const QString& platform, const QString& renderer, const QStringList& arguments,
                                      QString* why) {
    auto say = [why](const QString& text) {
        if (why) *why = text;
    };
    // The environment value is only the starting point; an argument pair replaces it, and the last
    // pair wins. With "--render opengl --render software" the loop sets opengl at i = 0 and
    // software at i = 2. The bound i + 1 skips a trailing "--render" that has no value.
    QString forced = qEnvironmentVariable("QUIB_RENDER").toLower();
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--render")) forced = arguments[i + 1].toLower();
    if (forced == QLatin1String("opengl")) {
        say(QStringLiteral("asked for"));
        return Choice::OpenGl;
    }
    if (forced == QLatin1String("software")) {
        say(QStringLiteral("asked for"));
        return Choice::Software;
    }
    // Tested before the empty renderer, because Apply skips the probe on these platforms and the
    // reason would otherwise read "no OpenGL".
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        say(QStringLiteral("no window system"));
        return Choice::Software;
    }
    if (renderer.isEmpty()) {
        say(QStringLiteral("no OpenGL"));
        return Choice::Software;
    }
    if (IsSoftwareRasteriser(renderer)) {
        say(QStringLiteral("OpenGL is the software rasteriser %1").arg(renderer));
        return Choice::Software;
    }
    say(QStringLiteral("OpenGL on %1").arg(renderer));
    return Choice::OpenGl;
}

RenderPath::Choice RenderPath::Apply(const QStringList& arguments) {
    const QString platform = QGuiApplication::platformName();
    // The probe costs a context: only when the choice depends on it.
    const bool forced = !qEnvironmentVariableIsEmpty("QUIB_RENDER") || arguments.contains(QLatin1String("--render"));
    const bool windowed = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    // Left empty when the probe is skipped. Decide returns for a forced "opengl" or "software"
    // before it looks at this string.
    const QString renderer = !forced && windowed ? OpenGlRenderer() : QString();
    QString why;
    const Choice choice = Decide(platform, renderer, arguments, &why);
    QQuickWindow::setGraphicsApi(choice == Choice::OpenGl ? QSGRendererInterface::OpenGL
                                                          : QSGRendererInterface::Software);
    Log::Warning(
        QStringLiteral("Drawing with %1 (%2; --render opengl|software or QUIB_RENDER chooses)")
            .arg(choice == Choice::OpenGl ? QStringLiteral("OpenGL") : QStringLiteral("the software renderer"), why));
    return choice;
}

}  // namespace com::fendo::quib::tv
