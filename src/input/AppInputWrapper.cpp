/*
 * Gathers key, mouse and touch events as Qt delivers them and turns them once a frame into a
 * snapshot for the query methods. The event filter only collects; BeginFrame, run on frameStarted,
 * drains what was collected into the held, down and up sets, adds the controller's buttons and
 * then updates the input actions. Later in the frame, on inputStep, FrameStep passes the
 * controller's moves, submit and cancel to the EventSystem, or quits on Back where that is
 * allowed. The newest instance is the current one and gives way to its predecessor when destroyed.
 */
#include "input/AppInputWrapper.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWindow>
#include <algorithm>
#include <bit>

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "input/EventSystem.h"
#include "input/KeyCodes.h"
#include "platform/SdlGameControllerSource.h"

namespace com::fendo::quib::tv {

AppInputWrapper* AppInputWrapper::_instance = nullptr;
bool AppInputWrapper::_allowExitToHome = false;
bool AppInputWrapper::_isTouchSupported = false;
// Counts presses for the whole process. At each frame start the count moves one step on: with 7 at
// the last start and two presses since, _framePressBase becomes 7 and _lastFramePressSerial 9, so
// presses 8 and 9 belong to the new frame.
quint64 AppInputWrapper::_pressSerial = 0;
quint64 AppInputWrapper::_lastFramePressSerial = 0;
quint64 AppInputWrapper::_framePressBase = 0;

namespace {
// Controller buttons as joystick-button key codes (JoystickButton0 + n).
constexpr std::pair<GamepadState::Button, int> kJoystickButtons[] = {
    {GamepadState::ButtonA, 0},
    {GamepadState::ButtonB, 1},
    {GamepadState::ButtonX, 2},
    {GamepadState::ButtonY, 3},
    {GamepadState::ButtonLeftShoulder, 4},
    {GamepadState::ButtonRightShoulder, 5},
    {GamepadState::ButtonBack, 6},
    {GamepadState::ButtonStart, 7},
    {GamepadState::ButtonLeftStick, 8},
    {GamepadState::ButtonRightStick, 9},
    {GamepadState::ButtonGuide, 10},
    {GamepadState::ButtonDPadUp, 11},
    {GamepadState::ButtonDPadDown, 12},
    {GamepadState::ButtonDPadLeft, 13},
    {GamepadState::ButtonDPadRight, 14},
};

// Keys that submit directly, in addition to whatever the Submit action reports. JoystickButton0 is
// the controller's A button in the table above.
constexpr int kSubmitKeys[] = {KeyCodes::Space, KeyCodes::KeypadEnter, KeyCodes::Return,
                               AppInputWrapper::KEYBOARD_RETURN, KeyCodes::JoystickButton0};

// Checked before a code from a caller or an event is used as an index into the key sets; zero and
// negative codes are dropped too.
bool InRange(int code) { return code > 0 && code < 1024; }
}  // namespace

AppInputWrapper::AppInputWrapper(QObject* parent) : Component(parent) {
    _previousInstance = _instance;
    _instance = this;
    // A filter on the application sees the events of every object in its thread, which is why
    // eventFilter first sorts out the windows.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    // Not tied to the component being active: the queues are drained every frame, so old keys do
    // not pile up and go off later. Only FrameStep below asks for an active component.
    connect(&FrameLoop::Instance(), &FrameLoop::frameStarted, this, &AppInputWrapper::BeginFrame);
    // Before the screens get the frame's actions (the router's step).
    connect(&FrameLoop::Instance(), &FrameLoop::inputStep, this, [this] {
        if (IsStarted() && IsActiveInHierarchy()) FrameStep();
    });
    _quit = [] { QCoreApplication::quit(); };
    // Looks the default up at each call, so a query set after this object was made still takes
    // effect.
    _loadingOverlayQuery = [] {
        const auto& query = DefaultLoadingOverlayQuery();
        return query && query();
    };
}

// A static inside the function is built at first use, so it can be set from other static
// initialisers whatever their order.
std::function<bool()>& AppInputWrapper::DefaultLoadingOverlayQuery() {
    static std::function<bool()> query;
    return query;
}

void AppInputWrapper::SetDefaultLoadingOverlayQuery(std::function<bool()> query) {
    DefaultLoadingOverlayQuery() = std::move(query);
}

AppInputWrapper::~AppInputWrapper() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    // An instance that is no longer the current one leaves the pointer alone.
    if (_instance == this) _instance = _previousInstance;
}

AppInputWrapper* AppInputWrapper::Instance() {
    // The constructor stores the new object in _instance, so the pointer is set when the next line
    // returns it.
    if (!_instance) new AppInputWrapper();  // lives for the process
    return _instance;
}

// ---------------------------------------------------------------- events

bool AppInputWrapper::eventFilter(QObject* watched, QEvent* event) {
    // Only what the platform sends to a window: items get their copies later.
    if (!watched->isWindowType()) return false;
    // Events the EventSystem sends itself are not the user's; taken in here, they would show up as
    // further key presses.
    if (EventSystem::Instance().IsSendingSynthetic()) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            HandleKey(static_cast<QKeyEvent*>(event), true);
            break;
        case QEvent::KeyRelease:
            HandleKey(static_cast<QKeyEvent*>(event), false);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->pointingDevice() && mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen)
                break;  // synthesised from a touch
            // Button flags are single bits, so the bit's position is the button's index: left (1)
            // gives 0, right (2) gives 1, middle (4) gives 2. No button gives 32, which the check
            // below drops.
            const int index = std::countr_zero(static_cast<unsigned>(mouse->button()));
            if (index <= 6) QueueKey(KeyCodes::Mouse0 + index, event->type() == QEvent::MouseButtonPress);
            break;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            HandleTouch(static_cast<QWindow*>(watched), static_cast<QTouchEvent*>(event));
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            // The window will not see the releases of keys held now.
            _pendingReleaseAll = true;
            break;
        default:
            break;
    }
    // Events are only watched, never consumed, so the items still get their own.
    return false;
}

void AppInputWrapper::HandleKey(QKeyEvent* event, bool press) {
    // Repeats of a held key are made by the input actions from the frame time, so the system's own
    // must not count as new presses.
    if (event->isAutoRepeat()) return;
    const int code = KeyCodes::FromKeyEvent(*event);
    // Counted before the code is looked at, so keys without a code count too. The counter is
    // shared, hence only the current instance adds to it although each instance's filter sees the
    // event.
    if (press && this == _instance) ++_pressSerial;
    if (press) {
        // These keys also go into the queue as ordinary codes. The flags are what UpArrow,
        // DownArrow and Menu read, and OnKeyDown sets the same ones.
        if (code == KeyCodes::ChannelUp) _pendingChannelUp = true;
        if (code == KeyCodes::ChannelDown) _pendingChannelDown = true;
        if (code == KeyCodes::ProgRed) _pendingProgRed = true;
        const QString text = event->text();
        // Keeps printable characters and the few control characters that text entry uses; others,
        // such as the one Escape brings, would spoil the number check in GetNumberKeyDown.
        for (QChar c : text)
            if (c.isPrint() || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\b') _pendingText.append(c);
    }
    if (code != KeyCodes::None) {
        QueueKey(code, press);
    } else if (press) {
        _pendingUncodedKeyDown = true;  // e.g. letters outside ASCII: still "a key went down"
    }
    // A press is acted on in a frame that starts now, not at the next tick.
    if (press) FrameLoop::Instance().RequestFrame();
}

void AppInputWrapper::QueueKey(int code, bool down) {
    if (InRange(code)) _pendingKeys.emplace_back(code, down);
}

// Updates the tracked touches between frames. The flags add up until BuildTouches turns them into
// one phase per touch.
void AppInputWrapper::HandleTouch(QWindow* window, QTouchEvent* event) {
    for (const QEventPoint& p : event->points()) {
        const int id = p.id();
        const QPointF windowPos = p.scenePosition();
        double height = 0;
        if (window) height = window->height();
        // Flips y so that it grows upwards from the bottom edge: in a window 1080 high, a touch at
        // y 100 gets 980.
        const QPointF screenPos(windowPos.x(), height - windowPos.y());
        if (p.state() == QEventPoint::Pressed) {
            auto& t = _touches[id];
            // Starts afresh even if the id is still tracked, so that no ended or moved flag of an
            // earlier touch carries over.
            t = TrackedTouch{};
            t.point.id = id;
            t.began = true;
            t.order = ++_touchOrder;
        }
        auto it = _touches.find(id);
        // A move or release whose press was never seen is ignored.
        if (it == _touches.end()) continue;
        TrackedTouch& t = it->second;
        t.point.windowPosition = windowPos;
        t.point.position = screenPos;
        if (p.state() == QEventPoint::Updated) t.moved = true;
        if (p.state() == QEventPoint::Released) t.ended = true;
        if (event->type() == QEvent::TouchCancel) t.canceled = true;
    }
    // A cancel ends all tracked touches, including those the event does not list.
    if (event->type() == QEvent::TouchCancel)
        for (auto& [id, t] : _touches) t.canceled = true;
}

// Gives each touch exactly one phase for this frame. The first report is always Began; after that
// a cancel outranks an end, and an end outranks a move.
void AppInputWrapper::BuildTouches() {
    _frame.touches.clear();
    std::vector<TrackedTouch*> order;
    for (auto& [id, t] : _touches) order.push_back(&t);
    // Order of pressing, not of ids, so that the touch at index 0 is the one held longest.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<int> finished;
    for (TrackedTouch* t : order) {
        // Carries the newest position, so a quick tap that slid reports Began where the finger was
        // last seen.
        TouchPoint p = t->point;
        if (t->began && !t->reportedBegin) {
            // A touch that began and ended between two frames still shows
            // its beginning first; its end comes next frame.
            p.phase = TouchPoint::Phase::Began;
            t->reportedBegin = true;
            t->began = false;
        } else if (t->canceled) {
            p.phase = TouchPoint::Phase::Canceled;
            finished.push_back(p.id);
        } else if (t->ended) {
            p.phase = TouchPoint::Phase::Ended;
            finished.push_back(p.id);
        } else if (t->moved) {
            p.phase = TouchPoint::Phase::Moved;
        } else {
            p.phase = TouchPoint::Phase::Stationary;
        }
        // Cleared even when Began was reported, since that report already included the movement.
        t->moved = false;
        _frame.touches.push_back(p);
    }
    // Erased only after the loop, because the pointers in `order` point into the map.
    for (int id : finished) _touches.erase(id);
}

// ---------------------------------------------------------------- frame

void AppInputWrapper::BeginFrame() {
    // The counters are shared while every instance runs this on the same signal; a second shift in
    // one frame would make both values equal and lose the frame's presses.
    if (this == _instance) {
        _framePressBase = _lastFramePressSerial;
        _lastFramePressSerial = _pressSerial;
    }
    FrameState& f = _frame;
    f.down.reset();
    f.up.reset();
    f.anyDown = false;
    _releasedAll = std::exchange(_pendingReleaseAll, false);
    if (_releasedAll) {
        // Every held key is reported as released once, so code waiting for a release is not left
        // hanging.
        f.up = f.held;
        f.held.reset();
    }
    for (size_t i = 0; i < _pendingKeys.size(); ++i) {
        const auto [code, down] = _pendingKeys[i];
        // A held key released and pressed again within one frame is the
        // window system's key repeat that was not marked as such (X11 sends
        // the pair when it cannot tell): the key stays held, nothing happens.
        if (!down && f.held.test(code) && i + 1 < _pendingKeys.size() && _pendingKeys[i + 1] == std::pair{code, true}) {
            // Skips the press along with the release.
            ++i;
            continue;
        }
        // A press counts as down only if the key was not held. A key tapped between two frames
        // queues down, then up: both sets get it and it ends up not held, so the tap is still seen
        // for this one frame.
        if (down) {
            if (!f.held.test(code)) {
                f.down.set(code);
                f.anyDown = true;
            }
            f.held.set(code);
        } else {
            if (f.held.test(code)) f.up.set(code);
            f.held.reset(code);
        }
    }
    _pendingKeys.clear();
    if (std::exchange(_pendingUncodedKeyDown, false)) f.anyDown = true;
    f.text = std::move(_pendingText);
    // A moved-from string has no guaranteed content; clearing it keeps this frame's text out of
    // the next.
    _pendingText.clear();
    f.channelUp = std::exchange(_pendingChannelUp, false);
    f.channelDown = std::exchange(_pendingChannelDown, false);
    f.progRed = std::exchange(_pendingProgRed, false);
    BuildTouches();

    GamepadState pad;
    // Chosen at the first frame rather than in the constructor, so a source set before then, even
    // null, keeps the shared one from being used.
    if (_defaultControllerSource && !_controllerSource) _controllerSource = &SdlGameControllerSource::Shared();
    if (_controllerSource) {
        _controllerSource->Poll();
        pad = _controllerSource->State();
    }
    // Must come before the actions are updated, as they read the same key sets. Without a source
    // `pad` has its default state and is compared like any other.
    ApplyControllerButtons(pad);
    // Unscaled, so that key repeat keeps its pace whatever the time scale of the frame loop.
    const double now = FrameLoop::Instance().UnscaledTime();
    // A key pressed and released between two frames still presses its action for one frame.
    struct Keys {
        const FrameState& f;
        bool Held(int code) const { return f.held.test(static_cast<size_t>(code)); }
        bool WentDown(int code) const { return f.down.test(static_cast<size_t>(code)); }
    };
    _inputActions.Update(Keys{f}, pad, now);
}

// Finds presses and releases by comparing with the state of the frame before, and enters them in
// the key sets as joystick codes.
void AppInputWrapper::ApplyControllerButtons(const GamepadState& pad) {
    for (const auto& [button, n] : kJoystickButtons) {
        const int code = KeyCodes::JoystickButton0 + n;
        const bool now = pad.Pressed(button);
        const bool before = _lastPad.Pressed(button);
        if (now && !before) {
            _frame.down.set(code);
            _frame.anyDown = true;
            _frame.held.set(code);
        } else if (!now && before) {
            _frame.up.set(code);
            _frame.held.reset(code);
        } else if (now && _releasedAll) {
            // Only the held state is put back, without a new press: a button held through the
            // focus loss must not trigger its action again.
            _frame.held.set(code);  // the window's focus loss does not release a controller
        }
    }
    _lastPad = pad;
}

void AppInputWrapper::OnEnable() { (void)EventSystem::Instance(); }

// The exit check comes before the controller check, so Back on a keyboard quits as well. While the
// loading overlay shows, Back does not quit and is handled below like any other.
void AppInputWrapper::FrameStep() {
    if (AllowExitToHome() && Back() && !LoadingOverlayVisible()) {
        Log::Info(DTag::INPUT, QStringLiteral("Back at the root: quitting"));
        if (_quit) _quit();
        return;
    }
    // Only for an active controller: its buttons are no Qt key events, so the focused item would
    // not hear of them otherwise.
    if (!_controllerSource || !_controllerSource->IsActive() || IsTouchScreenKeyboardVisible()) return;
    EventSystem& events = EventSystem::Instance();
    // One move a frame at most; with two directions at once, left goes before right, up and down.
    // Submit and cancel are tested independently of it.
    if (GamepadLeft()) {
        events.SendMove(EventSystem::MoveDirection::Left);
    } else if (GamepadRight()) {
        events.SendMove(EventSystem::MoveDirection::Right);
    } else if (GamepadUp()) {
        events.SendMove(EventSystem::MoveDirection::Up);
    } else if (GamepadDown()) {
        events.SendMove(EventSystem::MoveDirection::Down);
    }
    if (SubmitDown()) events.SendSubmit();
    if (Back()) events.SendCancel();
}

bool AppInputWrapper::LoadingOverlayVisible() const { return _loadingOverlayQuery && _loadingOverlayQuery(); }

// Also ends the automatic choice of the shared source, so passing null leaves the wrapper without
// a controller. With the last state cleared, a button already held on the new source counts as
// pressed in the next frame.
void AppInputWrapper::SetControllerSource(GameControllerSource* source) {
    _controllerSource = source;
    _defaultControllerSource = false;
    _lastPad = GamepadState{};
}

// ---------------------------------------------------------------- actions

namespace {
// True at the press and at each repeat, so a held arrow keeps moving.
bool PressedOrRepeated(const InputAction& a) { return a.WasPressed() || a.WasRepeated(); }
}  // namespace

bool AppInputWrapper::LeftArrow() const { return Gated(PressedOrRepeated(_inputActions.Left)); }
bool AppInputWrapper::RightArrow() const { return Gated(PressedOrRepeated(_inputActions.Right)); }
// The channel keys act as arrows for a single frame per press; they do not repeat when held.
bool AppInputWrapper::UpArrow() const { return Gated(PressedOrRepeated(_inputActions.Up) || _frame.channelUp); }
bool AppInputWrapper::DownArrow() const { return Gated(PressedOrRepeated(_inputActions.Down) || _frame.channelDown); }
bool AppInputWrapper::AnyArrow() const { return LeftArrow() || RightArrow() || UpArrow() || DownArrow(); }

// Read without Gated, as are SubmitUp and Back, unlike the arrows and the menu.
bool AppInputWrapper::SubmitDown() const {
    for (int code : kSubmitKeys)
        if (_frame.down.test(code)) return true;
    return _inputActions.Submit.WasPressed();
}

bool AppInputWrapper::SubmitUp() const {
    for (int code : kSubmitKeys)
        if (_frame.up.test(code)) return true;
    return _inputActions.Submit.WasReleased();
}

bool AppInputWrapper::Back() const { return _frame.down.test(KeyCodes::Escape) || _inputActions.Back.WasPressed(); }

// Either Control key or the red programme key opens the menu too.
bool AppInputWrapper::Menu() const {
    return Gated(_frame.down.test(KeyCodes::Menu) || _frame.down.test(KeyCodes::RightControl) ||
                 _frame.down.test(KeyCodes::LeftControl) || _inputActions.Menu.WasPressed() || _frame.progRed);
}

bool AppInputWrapper::ShiftDown() const {
    return Gated(_frame.down.test(KeyCodes::LeftShift) || _frame.down.test(KeyCodes::RightShift));
}
bool AppInputWrapper::ShiftUp() const {
    return Gated(_frame.up.test(KeyCodes::LeftShift) || _frame.up.test(KeyCodes::RightShift));
}
bool AppInputWrapper::CapsLock() const {
    return Gated(_frame.down.test(KeyCodes::CapsLock) || _inputActions.CapsLock.WasPressed());
}
bool AppInputWrapper::Backspace() const {
    return Gated(_frame.down.test(KeyCodes::Backspace) || _inputActions.Backspace.WasPressed());
}
bool AppInputWrapper::GamepadLeft() const { return Gated(PressedOrRepeated(_inputActions.GamepadLeft)); }
bool AppInputWrapper::GamepadRight() const { return Gated(PressedOrRepeated(_inputActions.GamepadRight)); }
bool AppInputWrapper::GamepadUp() const { return Gated(PressedOrRepeated(_inputActions.GamepadUp)); }
bool AppInputWrapper::GamepadDown() const { return Gated(PressedOrRepeated(_inputActions.GamepadDown)); }

// The range check must come first, since the code is used directly as an index. The Raw variants
// skip Gated; GetKeyDown and GetKey are the same tests with it.
bool AppInputWrapper::RawKeyDown(int keyCode) const { return InRange(keyCode) && _frame.down.test(keyCode); }
bool AppInputWrapper::RawKey(int keyCode) const { return InRange(keyCode) && _frame.held.test(keyCode); }
bool AppInputWrapper::GetKeyDown(int keyCode) const { return Gated(RawKeyDown(keyCode)); }
bool AppInputWrapper::GetKeyUp(int keyCode) const { return Gated(InRange(keyCode) && _frame.up.test(keyCode)); }
bool AppInputWrapper::GetKey(int keyCode) const { return Gated(RawKey(keyCode)); }
// Includes mouse buttons, controller buttons and keys that have no code.
bool AppInputWrapper::AnyKeyDown() const { return Gated(_frame.anyDown); }

// Accepts "12", "+5" and " 7 "; refuses "5a", a lone "-" and "2147483648", which passes the digit
// check but overflows in toInt. Other scripts' digits are refused as well.
bool AppInputWrapper::ParsesAsInt32(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = 0;
    if (t[0] == u'+' || t[0] == u'-') i = 1;
    if (i >= t.size()) return false;
    for (int k = i; k < t.size(); ++k)
        if (t[k] < u'0' || t[k] > u'9') return false;
    bool ok = false;
    t.toInt(&ok, 10);
    return ok;
}

// Returns the frame's text as typed, so two digits pressed within one frame come back as one
// string, such as "12".
QString AppInputWrapper::GetNumberKeyDown() {
    AppInputWrapper* input = Instance();
    return ParsesAsInt32(input->_frame.text) ? input->_frame.text : QString();
}

bool AppInputWrapper::IsTouchScreenKeyboardVisible() {
    QInputMethod* im = QGuiApplication::inputMethod();
    return im && im->isVisible();
}

AppInputWrapper::TouchPoint AppInputWrapper::GetTouch(int index) const {
    // An index out of range gives a default touch point rather than an error.
    if (index < 0 || index >= TouchCount()) return {};
    return _frame.touches[static_cast<size_t>(index)];
}

int AppInputWrapper::FingersDown() const {
    // A finger lifted in this frame (or since it started) still counts: a
    // button pressed by touch reacts on the release.
    int n = static_cast<int>(_touches.size());
    // Adds the touches that this frame still reports but BuildTouches has already erased. With two
    // fingers down and one lifted, _touches holds one and the frame lists two, so the result is 2.
    for (const TouchPoint& p : _frame.touches)
        if (!_touches.count(p.id)) ++n;
    return n;
}

// ---------------------------------------------------------------- switches

bool AppInputWrapper::IsTouchSupported() { return _isTouchSupported; }

void AppInputWrapper::SetTouchSupported(bool value) {
    if (_isTouchSupported == value) return;
    _isTouchSupported = value;
    if (_instance) Q_EMIT _instance->touchSupportedChanged();
}

// A finger on the screen overrides false, so touch support is not switched off in the middle of a
// touch.
void AppInputWrapper::UpdateTouchSupported(bool value) {
    SetTouchSupported(value || (_instance && _instance->FingersDown() > 0));
}

bool AppInputWrapper::AllowExitToHome() { return _allowExitToHome; }

void AppInputWrapper::SetAllowExitToHome(bool value) {
    Log::Info(DTag::INPUT, QStringLiteral("Allow exit to home: %1").arg(value ? u"True" : u"False"));
    // Compared before the new value is stored; the log line is written even when nothing changes.
    const bool changed = _allowExitToHome != value;
    _allowExitToHome = value;
    if (changed && _instance) Q_EMIT _instance->allowExitToHomeChanged();
}

void AppInputWrapper::SetApplicationCanvas(QQuickItem* canvas) {
    if (_applicationCanvas == canvas) return;
    _applicationCanvas = canvas;
    // A canvas set while input is off starts disabled, in step with the switch.
    if (canvas) canvas->setEnabled(_inputEnabled);
    Q_EMIT applicationCanvasChanged();
}

void AppInputWrapper::DisableInput() {
    if (!_inputEnabled) return;  // the focus was remembered when input went off
    // Read before the canvas is disabled, because a disabled Qt Quick item loses its active focus.
    _rememberedFocus = EventSystem::Instance().CurrentSelected();
    _inputEnabled = false;
    if (_applicationCanvas) _applicationCanvas->setEnabled(false);
    Q_EMIT inputEnabledChanged();
}

// The reverse order of DisableInput: the canvas is enabled before the focus is given back, since a
// disabled item cannot take it.
void AppInputWrapper::EnableInput() {
    const bool changed = !_inputEnabled;
    _inputEnabled = true;
    if (_applicationCanvas) _applicationCanvas->setEnabled(true);
    if (changed) Q_EMIT inputEnabledChanged();
    if (_rememberedFocus) EventSystem::Instance().SetSelected(_rememberedFocus);
}

// Takes key codes as decimal text and sets the same pending state as HandleKey. Every call counts
// as a press, even with a code not listed here, but none asks for a frame: the key is seen when
// the next one starts.
void AppInputWrapper::OnKeyDown(const QString& keycode) {
    if (this == _instance) ++_pressSerial;
    if (keycode == u"166") {
        _pendingChannelUp = true;
    } else if (keycode == u"167") {
        _pendingChannelDown = true;
    } else if (keycode == u"183") {
        _pendingProgRed = true;
    } else if (keycode == u"229") {
        // The last-channel key: pressed for one frame.
        QueueKey(KeyCodes::LastChannel, true);
        QueueKey(KeyCodes::LastChannel, false);
    }
}

}  // namespace com::fendo::quib::tv
