#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>
#include <memory>

#include "device/AppManager.h"
#include "device/ResolutionHelper.h"
#include "engine/QmlModule.h"
#include "ui/SceneGroup.h"

class QQmlEngine;
class QQuickWindow;

namespace com::fendo::quib::tv {

class Localization;
class WebPages;

class CameraCanvasScaler;
class ConsolePanel;
class SystemCanvas;
class UiCanvas;
class WindowDisplay;

// The app's shell around the screen groups: the one window's canvas and its
// scaler, the system layer (toasts, loading overlay), the console, the ratio
// enforcement of the desktop window, and the current screen group.
//
// QML reaches it as the singleton `Shell` (import Quib.Shell): Main.qml
// draws `Shell.canvas` scaled, loads `Shell.sceneUrl` into its Loader (the
// group's view reads its components through `Shell.scene`), and puts the
// system layer and the console above. SceneNavigation's loader is
// OpenScene: the new group is created, the view switches, and the old group
// is destroyed whole. AppManager (and so the system layer) survive.
class AppShell : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("screens/QuibWebView.h")
    Q_MOC_INCLUDE("ui/Localization.h")
    Q_MOC_INCLUDE("device/UiCanvas.h")
    Q_MOC_INCLUDE("screens/ConsolePanel.h")
    Q_MOC_INCLUDE("ui/SystemCanvas.h")
    Q_PROPERTY(SceneGroup* scene READ SceneObject NOTIFY sceneChanged)
    Q_PROPERTY(QString sceneName READ SceneName NOTIFY sceneChanged)
    Q_PROPERTY(QUrl sceneUrl READ SceneUrl NOTIFY sceneChanged)
    Q_PROPERTY(SystemCanvas* systemCanvas READ SystemCanvasObject CONSTANT)
    Q_PROPERTY(ConsolePanel* console READ ConsoleObject CONSTANT)
    Q_PROPERTY(UiCanvas* canvas READ CanvasObject CONSTANT)
    Q_PROPERTY(Localization* localization READ LocalizationObject CONSTANT)
    Q_PROPERTY(WebPages* webPages READ WebPagesObject CONSTANT)
    Q_PROPERTY(QColor accentColor READ AccentColor CONSTANT)
    Q_PROPERTY(bool touchMode READ IsTouchMode NOTIFY touchModeChanged)
    Q_PROPERTY(QString productName READ ProductName CONSTANT)
    Q_PROPERTY(QString versionText READ VersionText CONSTANT)

public:
    // Creates the app-wide parts. Uses the live AppManager, or creates one.
    explicit AppShell(QObject* parent = nullptr);
    ~AppShell() override;

    static AppShell* Instance();

    // The window Main.qml made: ratio enforcement for the desktop, retranslation on language change.
    void Attach(QQmlEngine* engine, QQuickWindow* window);
    // Replaces the current group by the named one ("SplashScene", "AuthScene", "MainScene").
    void OpenScene(const QString& sceneName);

    SceneGroup* CurrentScene() const { return _scene; }
    QString SceneName() const;
    QUrl SceneUrl() const;
    SystemCanvas* GetSystemCanvas() const { return _systemCanvas; }
    ConsolePanel* Console() const { return _console; }
    UiCanvas* Canvas() const { return _canvas; }
    // The desktop window as the full-screen toggle and the ratio rule see it (none before Attach).
    WindowDisplay* Display() const { return _display.get(); }
    QColor AccentColor() const;
    bool IsTouchMode() const { return _touchMode; }
    QString ProductName() const;
    QString VersionText() const;

Q_SIGNALS:
    void sceneChanged();
    void touchModeChanged();

private:
    SceneGroup* SceneObject() const;
    SystemCanvas* SystemCanvasObject() const;
    ConsolePanel* ConsoleObject() const;
    UiCanvas* CanvasObject() const;
    Localization* LocalizationObject() const;
    WebPages* WebPagesObject() const;
    void PollTouchMode();

    QPointer<AppManager> _appManager;
    bool _ownsAppManager = false;
    SystemCanvas* _systemCanvas;
    ConsolePanel* _console;
    UiCanvas* _canvas;
    CameraCanvasScaler* _scaler;
    std::unique_ptr<WindowDisplay> _display;
    QPointer<ResolutionHelper> _resolutionHelper;
    QPointer<SceneGroup> _scene;
    QPointer<QQmlEngine> _engine;
    bool _touchMode = false;
};

// The QML singleton "Shell": the shell the program made (never the engine's
// to delete). A wrapper, because Qt 6.4 constructs a default-constructible
// singleton class itself rather than calling its create().
struct AppShellForeign {
    Q_GADGET
    QML_FOREIGN(com::fendo::quib::tv::AppShell)
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON

public:
    static AppShell* create(QQmlEngine*, QJSEngine*) {
        KeepCppOwnership(AppShell::Instance());
        return AppShell::Instance();
    }
};

}  // namespace com::fendo::quib::tv
