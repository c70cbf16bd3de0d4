/*
 * Builds the parts that outlive a single screen group and swaps the groups inside them. The
 * constructor registers OpenScene as SceneNavigation's loader, so a scene asked for by name ends
 * up here. OpenScene stores the new group before it emits sceneChanged, because the scene,
 * sceneName and sceneUrl properties share that signal and are read from _scene. Attach comes
 * later, once an engine and a window exist, and adds retranslation and the desktop ratio handling.
 * The destructor takes back the global registrations.
 */
#include "shell/AppShell.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include "device/AppManager.h"
#include "device/ApplicationPauseControl.h"
#include "device/CameraCanvasScaler.h"
#include "device/ColorSchemeManager.h"
#include "device/QtWindowDisplay.h"
#include "device/ResolutionHelper.h"
#include "device/UiCanvas.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "screens/ConsolePanel.h"
#include "screens/QuibWebView.h"
#include "session/SceneNavigation.h"
#include "shell/AuthScene.h"
#include "shell/MainScene.h"
#include "shell/SplashScene.h"
#include "ui/Localization.h"
#include "ui/SystemCanvas.h"

namespace com::fendo::quib::tv {

namespace {
AppShell* g_instance = nullptr;
}

AppShell::AppShell(QObject* parent)
    : QObject(parent),
      _systemCanvas(new SystemCanvas(this)),
      _console(new ConsolePanel(this)),
      _canvas(new UiCanvas(this)),
      _scaler(new CameraCanvasScaler(_canvas, this)) {
    g_instance = this;
    // The whole 1920 x 1080 layout stays visible in any window shape.
    _scaler->SetCameraMatchMode(CameraCanvasScaler::Expand);
    _appManager = new AppManager(this);
    // "KEY_PAUSED" follows the app going to the background and back.
    new ApplicationPauseControl(this);
    _appManager->SetSystemCanvas(_systemCanvas);
    _ownsAppManager = true;
    SceneNavigation::SetSceneLoader([this](const QString& name) { OpenScene(name); });
    connect(&FrameLoop::Instance(), &FrameLoop::frameStarted, this, &AppShell::PollTouchMode);
    // Starting from the current state keeps the first poll from reporting a change that did not
    // happen.
    _touchMode = AppInputWrapper::IsTouchSupported();
    (void)AppInputWrapper::Instance();  // the input layer watches keys from the start
}

AppShell::~AppShell() {
    // _display is freed with the members, so the global pointer must let go of it first; a display
    // that other code has set since is left in place.
    if (_display && WindowDisplay::Current() == _display.get()) WindowDisplay::SetCurrent(nullptr);
    // The loader's lambda holds a bare `this`, so it must not outlive the shell.
    SceneNavigation::SetSceneLoader({});
    // Ends the group while the shell's members still exist, which QObject's own child cleanup
    // would not. If Destroy() has already deleted it, the QPointer is null and the delete does
    // nothing.
    if (_scene) {
        _scene->Destroy();
        delete _scene.data();
    }
    // A shell constructed later has replaced the pointer, and then it is not this one's to clear.
    if (g_instance == this) g_instance = nullptr;
}

AppShell* AppShell::Instance() { return g_instance; }

void AppShell::Attach(QQmlEngine* engine, QQuickWindow* window) {
    _engine = engine;
    if (engine) {
        // The unique connection keeps a repeated Attach with the same engine from retranslating
        // twice per language change.
        connect(&Localization::Instance(), &Localization::languageChanged, engine, &QQmlEngine::retranslate,
                Qt::UniqueConnection);
    }
    if (window && AppManager::IsStandalone() && !_resolutionHelper) {
        _display = std::make_unique<QtWindowDisplay>(window);
        WindowDisplay::SetCurrent(_display.get());
        _resolutionHelper = new ResolutionHelper(_display.get(), this);
    }
}

// Old and new group exist side by side until the view has switched. An unknown name returns before
// _scene is touched, so the current group stays.
void AppShell::OpenScene(const QString& sceneName) {
    SceneGroup* next = nullptr;
    if (sceneName == QLatin1String(SceneNavigation::SCENE_NAME_MAIN)) {
        next = new MainScene(this);
    } else if (sceneName == QLatin1String(SceneNavigation::SCENE_NAME_AUTH)) {
        next = new AuthScene(this);
    } else if (sceneName == QLatin1String(SplashScene::SCENE_NAME)) {
        next = new SplashScene(this);
    } else {
        Log::Error(QStringLiteral("Unknown screen group %1").arg(sceneName));
        return;
    }
    QPointer<SceneGroup> previous = _scene;
    _scene = next;
    Q_EMIT sceneChanged();
    // The old group goes whole, after its view has been replaced.
    if (previous) previous->Destroy();
}

QString AppShell::SceneName() const { return _scene ? _scene->SceneName() : QString(); }

QUrl AppShell::SceneUrl() const { return _scene ? _scene->ViewUrl() : QUrl(); }

QColor AppShell::AccentColor() const { return ColorSchemeManager::AccentColor(); }

QString AppShell::ProductName() const { return BuildSettings::ProductName(); }

QString AppShell::VersionText() const { return BuildSettings::VersionText(); }

void AppShell::PollTouchMode() {
    const bool touch = AppInputWrapper::IsTouchSupported();
    if (touch == _touchMode) return;
    _touchMode = touch;
    Q_EMIT touchModeChanged();
}

SceneGroup* AppShell::SceneObject() const { return _scene; }
SystemCanvas* AppShell::SystemCanvasObject() const { return _systemCanvas; }
ConsolePanel* AppShell::ConsoleObject() const { return _console; }
UiCanvas* AppShell::CanvasObject() const { return _canvas; }
Localization* AppShell::LocalizationObject() const { return &Localization::Instance(); }
WebPages* AppShell::WebPagesObject() const { return &WebPages::Instance(); }

}  // namespace com::fendo::quib::tv
