#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <clocale>
#include <unistd.h>
#ifdef QUIB_HAVE_WEBVIEW
#include <QtWebView/QtWebView>
#endif

#include "device/UtilsMessage.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/HttpClient.h"
#include "platform/QuitSignals.h"
#include "platform/RenderPath.h"
#include "session/AppInstaller.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/ShellWindow.h"
#include "shell/SplashScene.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"
#include "ui/Localization.h"

Q_IMPORT_QML_PLUGIN(QuibPlugin)

using namespace com::fendo::quib::tv;

namespace {
// "--open main" / "--open auth": the group that follows the start-up screen
// (a debugging aid; normally the sign-in chain decides).
QString OpenOption(const QStringList& args) {
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != QLatin1String("--open")) continue;
        const QString v = args[i + 1].toLower();
        if (v == QLatin1String("main")) return QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN);
        if (v == QLatin1String("auth")) return QString::fromLatin1(SceneNavigation::SCENE_NAME_AUTH);
        Log::Warning(QStringLiteral("--open takes main or auth"));
    }
    return {};
}
}  // namespace

int main(int argc, char* argv[]) {
    StartTrace::Mark("main");
    QGuiApplication::setOrganizationName(QStringLiteral("fendo"));
    QGuiApplication::setApplicationName(QStringLiteral("quib-tv"));
    {
        // An installed update runs from the next start: hand over to it (or
        // back to the previous version when the update never started properly).
        QStringList early;
        for (int i = 0; i < argc; ++i) early << QString::fromLocal8Bit(argv[i]);
        BuildSettings::Init(early);
        const QString running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QString next = AppInstaller::SelectAtStart(running, qEnvironmentVariable(AppInstaller::TRIAL_ENV));
        if (!next.isEmpty()) AppInstaller::Exec(next, argv, AppInstaller::IsTrial());
    }
#ifdef QUIB_HAVE_WEBVIEW
    // The in-app web pages run on the web engine, which must be set up
    // before the application object. Its sandbox refuses to start as root
    // only; users keep it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
    QtWebView::initialize();
#endif
    QGuiApplication app(argc, argv);
    StartTrace::Mark("application");
    // SIGTERM (the session ends), SIGINT, SIGHUP: the same quit as closing
    // the window, with its orderly end below. One read by a wait before the
    // event loop runs (the keyring's unlock prompt) ends that wait, and the
    // loop then does not start.
    static bool quitRequested = false;
    QuitSignals::Install([](int) {
        quitRequested = true;
        QCoreApplication::quit();
    });
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    // OpenGL on a graphics processor; the software scene graph and video
    // renderer without a window system, with a software rasteriser, or when
    // QUIB_VIDEO_RENDER=software asks for it.
    if (qgetenv("QUIB_VIDEO_RENDER") == "software")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else
        RenderPath::Apply(args);
    AppPaths::Init(args);
    BuildSettings::Init(args);
    // The build's CA bundle is read once, now (bounded; a bad one is logged).
    HttpClient::LoadCaBundle();
    // Credentials are read once here, before any frame runs.
    AppPrefs::Load();
    StartTrace::Mark("prefs");
    // Database failures the viewer must see (e.g. "EPG is not available") become toasts.
    DbHelper::SetMessageHandler([](const QString& message) { Utils::ShowMessage(message); });
    Localization::Instance().Init();

    ShellWindow shellWindow;
    if (!shellWindow.Load()) return 1;
    StartTrace::Mark("qml");
    QQuickWindow* window = shellWindow.Window();
    AppShell& shell = shellWindow.Shell();
    // Start-up time stamps: the first frame drawn, and the first one drawn
    // with the main group up (frames are swapped on the render thread).
    static std::atomic<bool> mainUp{false};
    if (window && StartTrace::IsEnabled()) {
        QObject::connect(&shell, &AppShell::sceneChanged, &shell, [&shell] {
            const QString name = shell.SceneName();
            StartTrace::Mark(("scene-" + name.toLatin1()).constData());
            mainUp = name == QLatin1String(SceneNavigation::SCENE_NAME_MAIN);
        });
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                StartTrace::MarkOnce("first-frame");
                if (mainUp) StartTrace::MarkOnce("home");
            },
            Qt::DirectConnection);
    }
    if (args.contains(QLatin1String("--fullscreen"))) window->showFullScreen();

    const QString next = OpenOption(args);
    if (!next.isEmpty()) SplashScene::SetNextScene(next);
    shellWindow.Shell().OpenScene(QString::fromLatin1(SplashScene::SCENE_NAME));

    // Running for a while counts as a good start: an update's previous version may go.
    QTimer::singleShot(10000, [] { AppInstaller::ConfirmStarted(); });
    FrameLoop::Instance().Run(60);
    const int result = quitRequested ? 0 : app.exec();
    // Stores cancelled, the window and groups gone (favourite edits handed
    // over), background work ended, the database's writes done and the file
    // closed, the settings written.
    shellWindow.Shutdown();
    QuitSignals::Uninstall();
    return result;
}
