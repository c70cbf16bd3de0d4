#pragma once
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>
#include <bitset>
#include <functional>
#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/QmlModule.h"
#include "input/InputActions.h"
#include "platform/GamepadState.h"

class QKeyEvent;
class QTouchEvent;
class QWindow;

class QQmlEngine;
class QJSEngine;

namespace com::fendo::quib::tv {

class GameControllerSource;

// The one place where keyboard, remote, game controller and the TV remote's
// extra keys become per-frame actions. Screens get them from the input
// router (screens/InputRouter.h) through their keymaps;
// every action describes the current frame (the state is taken when the frame
// starts, before any component's Update, and holds until the next frame).
//
// Sources:
//  - keys: an application-wide event filter sees every key, mouse-button and
//    touch event addressed to a window (before Qt Quick items get it). The
//    OS auto-repeat is ignored; direction actions repeat from frame time.
//  - controllers: a GameControllerSource polled at the start of each frame
//    (SDL by default; tests set their own).
//  - the TV remote's channel up/down and red keys: Qt's Key_ChannelUp,
//    Key_ChannelDown and Key_Red, or the Android codes "166", "167", "183"
//    through OnKeyDown(); each counts in exactly one frame.
//
// Gated actions read false while the application's input is disabled
// (DisableInput). Each frame, in the frame loop's input step (before the
// input router hands the actions to the screens), the wrapper also quits on Back when
// AllowExitToHome is on (unless the loading overlay shows) and, while a
// controller is in use, forwards its directions, submit and back to the
// focused element through EventSystem.
//
// QML: singleton `AppInput` with `inputEnabled` (bind the root item holding
// all screens: `enabled: AppInput.inputEnabled`, or set `applicationCanvas`),
// `touchSupported`, `allowExitToHome`, and the invokables below.
class AppInputWrapper : public Component {
    Q_OBJECT
    Q_PROPERTY(bool inputEnabled READ IsInputEnabled NOTIFY inputEnabledChanged)
    Q_PROPERTY(bool touchSupported READ IsTouchSupported WRITE SetTouchSupported NOTIFY touchSupportedChanged)
    Q_PROPERTY(bool allowExitToHome READ AllowExitToHome WRITE SetAllowExitToHome NOTIFY allowExitToHomeChanged)
    Q_PROPERTY(
        QQuickItem* applicationCanvas READ ApplicationCanvas WRITE SetApplicationCanvas NOTIFY applicationCanvasChanged)

public:
    static constexpr int KEYBOARD_RETURN = 10;

    struct TouchPoint {
        enum class Phase { Began, Moved, Stationary, Ended, Canceled };
        int id = 0;
        QPointF position;        // screen pixels, y grows upwards
        QPointF windowPosition;  // window pixels, y grows downwards (Qt Quick scene)
        Phase phase = Phase::Began;
    };

    explicit AppInputWrapper(QObject* parent = nullptr);
    ~AppInputWrapper() override;

    // The live instance; created on first use when none exists. The most
    // recently created live instance wins (tests make their own).
    static AppInputWrapper* Instance();

    // --- per-frame actions ---
    bool LeftArrow() const;
    bool RightArrow() const;
    bool UpArrow() const;
    bool DownArrow() const;
    bool AnyArrow() const;
    bool SubmitDown() const;  // not gated
    bool SubmitUp() const;    // not gated
    bool Back() const;        // not gated
    bool Menu() const;
    bool ShiftDown() const;
    bool ShiftUp() const;
    bool CapsLock() const;
    bool Backspace() const;
    bool GamepadLeft() const;
    bool GamepadRight() const;
    bool GamepadUp() const;
    bool GamepadDown() const;
    bool IsProgRedPressed() const { return _frame.progRed; }  // not gated

    // Key queries by KeyCodes code; gated.
    Q_INVOKABLE bool GetKeyDown(int keyCode) const;
    Q_INVOKABLE bool GetKeyUp(int keyCode) const;
    Q_INVOKABLE bool GetKey(int keyCode) const;  // held this frame
    Q_INVOKABLE bool AnyKeyDown() const;
    // The same, not gated: for the diagnostic console, which must still see
    // its own toggle key and typing while the rest of the app is inert.
    bool RawKeyDown(int keyCode) const;
    bool RawKey(int keyCode) const;
    bool RawAnyKeyDown() const { return _frame.anyDown; }
    // Text typed this frame (not gated).
    QString InputString() const { return _frame.text; }

    // Text typed this frame when it reads as a whole 32-bit integer, else empty. Not gated.
    static QString GetNumberKeyDown();
    static bool ParsesAsInt32(const QString& text);
    static bool IsTouchScreenKeyboardVisible();

    // --- touch ---
    int TouchCount() const { return static_cast<int>(_frame.touches.size()); }
    TouchPoint GetTouch(int index) const;
    // Fingers on the screen now, counting one lifted during this frame.
    int FingersDown() const;

    // Counts the key presses delivered so far (keys and the Android codes);
    // the presses of the current frame's actions are those numbered above
    // FramePressBase(). A layer shown when PressSerial() was at most that
    // was there before every key of the frame.
    static quint64 PressSerial() { return _pressSerial; }
    static quint64 FramePressBase() { return _framePressBase; }

    // --- application-wide switches ---
    static bool IsTouchSupported();
    static void SetTouchSupported(bool value);
    // Touch mode becomes `value` OR (at least one finger touches the screen now).
    static void UpdateTouchSupported(bool value);
    static bool AllowExitToHome();
    static void SetAllowExitToHome(bool value);

    bool IsInputEnabled() const { return _inputEnabled; }
    // Remembers the focused element, then makes the whole app inert.
    Q_INVOKABLE void DisableInput();
    // Makes the app live again and gives the remembered element the focus back.
    Q_INVOKABLE void EnableInput();
    QQuickItem* ApplicationCanvas() const { return _applicationCanvas; }
    void SetApplicationCanvas(QQuickItem* canvas);

    // Android side: raw key code as decimal text ("166", "167", "183"; "229",
    // the last-channel key, reads as KeyCodes::LastChannel).
    Q_INVOKABLE void OnKeyDown(const QString& keycode);

    // --- wiring ---
    InputActions& Actions() { return _inputActions; }
    // The controller source polled each frame (not owned). Default: SDL.
    void SetControllerSource(GameControllerSource* source);
    GameControllerSource* ControllerSource() const { return _controllerSource; }
    // What "the loading overlay is showing" means for this instance; by
    // default the app-wide query, which the app manager installs (the input
    // layer lies below it and does not see it).
    void SetLoadingOverlayQuery(std::function<bool()> query) { _loadingOverlayQuery = std::move(query); }
    static void SetDefaultLoadingOverlayQuery(std::function<bool()> query);
    // What quitting does; default QCoreApplication::quit().
    void SetQuitHandler(std::function<void()> quit) { _quit = std::move(quit); }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void inputEnabledChanged();
    void touchSupportedChanged();
    void allowExitToHomeChanged();
    void applicationCanvasChanged();

protected:
    void OnEnable() override;

private:
    using KeySet = std::bitset<1024>;
    struct TrackedTouch {
        TouchPoint point;
        bool began = false, moved = false, ended = false, canceled = false, reportedBegin = false;
        quint64 order = 0;
    };
    struct FrameState {
        KeySet down, up, held;
        bool anyDown = false;
        QString text;
        bool channelUp = false, channelDown = false, progRed = false;
        std::vector<TouchPoint> touches;
    };

    void BeginFrame();
    void FrameStep();
    void HandleKey(QKeyEvent* event, bool press);
    void HandleTouch(QWindow* window, QTouchEvent* event);
    void QueueKey(int code, bool down);
    void ApplyControllerButtons(const GamepadState& pad);
    void BuildTouches();
    bool Gated(bool value) const { return _inputEnabled && value; }
    bool LoadingOverlayVisible() const;
    static std::function<bool()>& DefaultLoadingOverlayQuery();

    static AppInputWrapper* _instance;
    static bool _allowExitToHome;
    static bool _isTouchSupported;
    static quint64 _pressSerial, _lastFramePressSerial, _framePressBase;

    QPointer<AppInputWrapper> _previousInstance;
    QPointer<QQuickItem> _applicationCanvas;
    InputActions _inputActions;
    bool _inputEnabled = true;
    QPointer<QQuickItem> _rememberedFocus;
    GameControllerSource* _controllerSource = nullptr;
    bool _defaultControllerSource = true;
    std::function<bool()> _loadingOverlayQuery;
    std::function<void()> _quit;

    // Collected between frames.
    std::vector<std::pair<int, bool>> _pendingKeys;  // code, down
    QString _pendingText;
    bool _pendingChannelUp = false, _pendingChannelDown = false, _pendingProgRed = false;
    bool _pendingReleaseAll = false;
    bool _pendingUncodedKeyDown = false;
    bool _releasedAll = false;
    std::map<int, TrackedTouch> _touches;
    quint64 _touchOrder = 0;

    FrameState _frame;
    GamepadState _lastPad;
};

// The QML singleton "AppInput": the input layer's instance (a wrapper: Qt 6.4
// would construct a default-constructible singleton class itself).
struct AppInputForeign {
    Q_GADGET
    QML_FOREIGN(com::fendo::quib::tv::AppInputWrapper)
    QML_NAMED_ELEMENT(AppInput)
    QML_SINGLETON

public:
    static AppInputWrapper* create(QQmlEngine*, QJSEngine*) {
        KeepCppOwnership(AppInputWrapper::Instance());
        return AppInputWrapper::Instance();
    }
};

}  // namespace com::fendo::quib::tv
