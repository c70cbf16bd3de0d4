#include "platform/VideoPlayers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include "engine/QmlModule.h"
#include "platform/MpvTeardown.h"
#include "platform/VideoSurface.h"

QUIB_DECLARE_QML_MODULE(Quib_Platform)

namespace com::fendo::quib::tv {

namespace {
struct Holder {
    std::unique_ptr<MpvVideoPlayer> shared;
    std::unique_ptr<MpvVideoPlayer> stills;
    bool hooked = false;
    bool optionsReady = false;
    MpvVideoPlayer::Options videoOptions;
    MpvVideoPlayer::Options stillsOptions;
    // Without an application object (nothing closed the players before):
    // they go here, and so do their teardowns.
    ~Holder() {
        shared.reset();
        stills.reset();
        MpvTeardown::Close();
    }
};
Holder& H() {
    static Holder h;
    return h;
}
void HookQuit() {
    if (H().hooked || !QCoreApplication::instance()) return;
    H().hooked = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { VideoPlayers::Shutdown(); });
    // Without an event loop that ends (an early return from main, the tests)
    // aboutToQuit never comes: the players and their teardown threads then go
    // as the application object goes, never among the statics at exit. From
    // then on a player that still goes (one some other object owned) tears
    // its core down at once on its own thread: no thread is left to run
    // through the exit.
    qAddPostRoutine([] {
        VideoPlayers::Shutdown();
        MpvTeardown::Close();
    });
}
}  // namespace

MpvVideoPlayer::RenderApi VideoPlayers::PreferredRenderApi() {
    const QByteArray forced = qgetenv("QUIB_VIDEO_RENDER").toLower();
    if (forced == "software") return MpvVideoPlayer::RenderApi::Software;
    if (forced == "opengl") return MpvVideoPlayer::RenderApi::OpenGl;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
        platform == QLatin1String("vnc") || platform == QLatin1String("linuxfb"))
        return MpvVideoPlayer::RenderApi::Software;
    if (QQuickWindow::sceneGraphBackend() == QLatin1String("software")) return MpvVideoPlayer::RenderApi::Software;
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL) return MpvVideoPlayer::RenderApi::OpenGl;
    return MpvVideoPlayer::RenderApi::Software;
}

MpvVideoPlayer::Options& VideoPlayers::DefaultOptions(MpvVideoPlayer::Output output) {
    Holder& h = H();
    if (!h.optionsReady) {
        h.optionsReady = true;
        h.videoOptions = MpvVideoPlayer::DefaultOptions(MpvVideoPlayer::Output::Video);
        h.stillsOptions = MpvVideoPlayer::DefaultOptions(MpvVideoPlayer::Output::Stills);
    }
    return output == MpvVideoPlayer::Output::Stills ? h.stillsOptions : h.videoOptions;
}

std::unique_ptr<MpvVideoPlayer> VideoPlayers::Create(MpvVideoPlayer::Output output) {
    MpvVideoPlayer::Options options = DefaultOptions(output);
    options.renderApi = PreferredRenderApi();
    return std::make_unique<MpvVideoPlayer>(options);
}

MpvVideoPlayer* VideoPlayers::Shared() {
    Holder& h = H();
    if (!h.shared) {
        HookQuit();
        h.shared = Create(MpvVideoPlayer::Output::Video);
        h.shared->setObjectName(QStringLiteral("sharedVideoPlayer"));
        QQmlEngine::setObjectOwnership(h.shared.get(), QQmlEngine::CppOwnership);
    }
    return h.shared.get();
}

MpvVideoPlayer* VideoPlayers::Stills() {
    Holder& h = H();
    if (!h.stills) {
        HookQuit();
        h.stills = Create(MpvVideoPlayer::Output::Stills);
        h.stills->setObjectName(QStringLiteral("stillsVideoPlayer"));
        QQmlEngine::setObjectOwnership(h.stills.get(), QQmlEngine::CppOwnership);
    }
    return h.stills.get();
}

void VideoPlayers::Shutdown() {
    Holder& h = H();
    h.shared.reset();
    h.stills.reset();
    MpvTeardown::JoinAll();
}

VideoPlayers* VideoPlayers::Instance() {
    static VideoPlayers* instance = [] {
        auto* v = new VideoPlayers();
        QQmlEngine::setObjectOwnership(v, QQmlEngine::CppOwnership);
        return v;
    }();
    return instance;
}

void VideoPlayers::RegisterQmlTypes() { QUIB_REGISTER_QML_MODULE(Quib_Platform); }

}  // namespace com::fendo::quib::tv
