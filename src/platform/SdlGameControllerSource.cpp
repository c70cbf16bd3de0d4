/*
 * Folds the input of several SDL controllers into one merged gamepad state. Poll() drains SDL's
 * event queue through HandleEvent(), which updates one Pad per joystick instance id, and
 * FinishPoll() then rebuilds the merged state from those pads. HandleEvent() also raises _changed,
 * which FinishPoll() consumes to decide whether this poll counts as active. Readers therefore see
 * new input only after FinishPoll() has run.
 */
#include "platform/SdlGameControllerSource.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
// Translates SDL's numbering into GamepadState's array indexes, so neither side depends on the
// other's order. -1 marks a button without a slot, and HandleEvent() drops its events before
// indexing.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadState::ButtonA;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadState::ButtonB;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadState::ButtonX;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadState::ButtonY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadState::ButtonBack;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadState::ButtonGuide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadState::ButtonStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadState::ButtonLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadState::ButtonRightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadState::ButtonLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadState::ButtonRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadState::ButtonDPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadState::ButtonDPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadState::ButtonDPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadState::ButtonDPadRight;
        default:
            return -1;
    }
}

// Same contract as ButtonIndex(): the result indexes the axes array, and -1 must be filtered out
// first.
int AxisIndex(Uint8 sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadState::AxisLeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadState::AxisLeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadState::AxisRightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadState::AxisRightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadState::AxisTriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadState::AxisTriggerRight;
        default:
            return -1;
    }
}
}  // namespace

SdlGameControllerSource::~SdlGameControllerSource() { Shutdown(); }

SdlGameControllerSource& SdlGameControllerSource::Shared() {
    // The lambda runs once, on the first call. A failed Initialise() is not retried here: the
    // source is still returned and polls as one without controllers.
    static auto* source = [] {
        auto* s = new SdlGameControllerSource();  // lives for the process
        s->Initialise();
        return s;
    }();
    return *source;
}

bool SdlGameControllerSource::Initialise() {
    if (_initialised) return true;
    // Must precede SDL_Init: otherwise SDL turns SIGINT/SIGTERM into its own
    // quit event and the process stops answering them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Set before the subsystem starts, like the hint above, so that it applies from the first
    // event.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(DTag::INPUT,
                     QStringLiteral("Game controllers unavailable: %1").arg(QString::fromUtf8(SDL_GetError())));
        return false;
    }
    SDL_GameControllerEventState(SDL_ENABLE);
    _initialised = true;
    // Controllers attached before start arrive as device-added events on the first poll.
    return true;
}

// Handles are closed before the subsystem quits, as they belong to it. Clearing _initialised makes
// a second call do nothing.
void SdlGameControllerSource::Shutdown() {
    for (auto& [id, pad] : _controllers)
        if (pad.handle && _initialised) SDL_GameControllerClose(pad.handle);
    _controllers.clear();
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _initialised = false;
}

// Dividing by 32767 maps the positive end to exactly 1. SDL's range is lopsided: -32768 / 32767 is
// about -1.00003, which the clamp brings back to -1.
float SdlGameControllerSource::NormaliseAxis(int value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

void SdlGameControllerSource::Poll() {
    if (_initialised) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event);
    }
    // Runs even when SDL never started, so the merged state and the active flag are always
    // recomputed.
    FinishPoll();
}

void SdlGameControllerSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!_initialised) break;
            // For an added device `which` is a device index, valid only for opening. Later events
            // carry the instance id instead, so that id is looked up and used as the map key.
            SDL_GameController* handle = SDL_GameControllerOpen(event.cdevice.which);
            if (!handle) break;
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
            auto& pad = _controllers[id];
            // If the id already has another handle, the old one is closed before its pointer is
            // overwritten.
            if (pad.handle && pad.handle != handle) SDL_GameControllerClose(pad.handle);
            pad.handle = handle;
            _changed = true;
            const char* name = SDL_GameControllerName(handle);
            Log::Info(DTag::INPUT, QStringLiteral("Controller attached: %1").arg(QString::fromUtf8(name ? name : "?")));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = _controllers.find(event.cdevice.which);
            if (it == _controllers.end()) break;
            if (it->second.handle && _initialised) SDL_GameControllerClose(it->second.handle);
            // The pad's state goes with it, so a button held while unplugging does not stay
            // pressed in the merged state.
            _controllers.erase(it);
            _changed = true;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int b = ButtonIndex(event.cbutton.button);
            if (b < 0) break;
            // Indexing creates the pad if the id is new, with a null handle. This lets constructed
            // events work without a device, and the close paths check the handle for that reason.
            _controllers[event.cbutton.which].state.buttons[b] = event.cbutton.state == SDL_PRESSED;
            _changed = true;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int a = AxisIndex(event.caxis.axis);
            if (a < 0) break;
            _controllers[event.caxis.which].state.axes[a] = NormaliseAxis(event.caxis.value);
            _changed = true;
            break;
        }
        default:
            break;
    }
}

void SdlGameControllerSource::FinishPoll() {
    // Starts from a fresh state each time, so a released control does not linger from the previous
    // merge.
    GamepadState merged;
    for (const auto& [id, pad] : _controllers) {
        // A button counts as pressed while at least one controller holds it.
        for (int b = 0; b < GamepadState::ButtonCount; ++b)
            merged.buttons[b] = merged.buttons[b] || pad.state.buttons[b];
        // The axis pushed furthest from centre wins, with its sign kept: -0.8 on one pad and 0.5
        // on another give -0.8. On a tie the lower instance id stays, as the map is ordered.
        for (int a = 0; a < GamepadState::AxisCount; ++a)
            if (std::fabs(pad.state.axes[a]) > std::fabs(merged.axes[a])) merged.axes[a] = pad.state.axes[a];
    }
    _merged = merged;
    // A change counts for one poll, so a release is still reported as activity; a control held
    // without new events keeps the source active through AnyControlActive(). With no pads left it
    // is inactive, even in the poll that saw the removal.
    _active = !_controllers.empty() && (_changed || _merged.AnyControlActive());
    _changed = false;
}

}  // namespace com::fendo::quib::tv
