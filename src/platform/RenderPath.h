#pragma once
#include <QString>
#include <QStringList>

namespace com::fendo::quib::tv {

// Which way the window and the video draw, chosen once at start before the
// window exists. OpenGL when the OpenGL driver runs on a graphics
// processor; Qt Quick's software scene graph (and mpv's software renderer)
// when the only OpenGL is a software rasteriser, which would spend several
// cores drawing what the software path draws with a fraction of one.
class RenderPath {
public:
    enum class Choice { OpenGl, Software };

    // The driver's renderer string (GL_RENDERER) of a throw-away context, or
    // "" when there is no OpenGL. Needs the application object.
    static QString OpenGlRenderer();
    // llvmpipe, softpipe, swrast and other drivers that draw on the processor.
    static bool IsSoftwareRasteriser(const QString& renderer);
    // The choice for this platform and renderer; "--render opengl|software"
    // in `arguments` or QUIB_RENDER in the environment overrides it.
    static Choice Decide(const QString& platform, const QString& renderer, const QStringList& arguments,
                         QString* why = nullptr);
    // Decides and applies it (QQuickWindow's graphics API), with a log line.
    static Choice Apply(const QStringList& arguments);
};

}  // namespace com::fendo::quib::tv
