/*
 * Turns a binding value into press, release and repeat states, one frame at a time. ControlValue
 * reads a controller control as a number, and UpdateValue compares the strongest value with the
 * threshold and with the state left by the previous frame, so it should run once per frame with a
 * time that does not go back.
 */
#include "input/InputAction.h"

#include <algorithm>

namespace com::fendo::quib::tv {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void InputAction::SetThresholdAndRepeatDelays(float threshold, double firstRepeatDelay, double repeatDelay) {
    _threshold = threshold;
    _firstRepeatDelay = firstRepeatDelay;
    _repeatDelay = repeatDelay;
    // A repeat delay of zero or less turns repeating off.
    _repeats = repeatDelay > 0;
}

float InputAction::ControlValue(Control control, const GamepadState& pad) {
    const auto button = [&](GamepadState::Button b) { return pad.Pressed(b) ? 1.0f : 0.0f; };
    switch (control) {
        case Control::DPadLeft:
            return button(GamepadState::ButtonDPadLeft);
        case Control::DPadRight:
            return button(GamepadState::ButtonDPadRight);
        case Control::DPadUp:
            return button(GamepadState::ButtonDPadUp);
        case Control::DPadDown:
            return button(GamepadState::ButtonDPadDown);
        case Control::LeftStickLeft:
            // One axis feeds two controls: at X = -0.7 the left control reads 0.7 and the right
            // one 0.
            return std::max(0.0f, -pad.Value(GamepadState::AxisLeftX));
        case Control::LeftStickRight:
            return std::max(0.0f, pad.Value(GamepadState::AxisLeftX));
        // Stick Y grows downwards.
        case Control::LeftStickUp:
            return std::max(0.0f, -pad.Value(GamepadState::AxisLeftY));
        case Control::LeftStickDown:
            return std::max(0.0f, pad.Value(GamepadState::AxisLeftY));
        case Control::Action1:
            return button(GamepadState::ButtonA);
        case Control::Action2:
            return button(GamepadState::ButtonB);
        case Control::Action3:
            return button(GamepadState::ButtonX);
        case Control::Action4:
            return button(GamepadState::ButtonY);
        case Control::RightStickButton:
            return button(GamepadState::ButtonRightStick);
    }
    return 0;
}

void InputAction::UpdateValue(float value, double now, bool freshPress) {
    // The second test keeps an idle control unpressed even with a threshold of 0.
    const bool pressed = value >= _threshold && value > 0;
    _value = value;
    // Needs _pressed from the previous frame, so _pressed is overwritten only after both edges are
    // worked out.
    _wasPressed = pressed && (!_pressed || freshPress);
    _wasReleased = !pressed && _pressed;
    _wasRepeated = false;
    _pressed = pressed;
    if (!_repeats) return;
    if (_wasPressed) {
        _nextRepeat = now + _firstRepeatDelay;
    } else if (pressed && now + kTimeEpsilon >= _nextRepeat) {
        _wasRepeated = true;
        _nextRepeat += _repeatDelay;
        // After a long stall, repeat from now instead of catching up frame by frame.
        if (_nextRepeat <= now + kTimeEpsilon) _nextRepeat = now + _repeatDelay;
    }
}

// Bindings, threshold and delays stay. A control still held at the next update reads as a new
// press.
void InputAction::Reset() {
    _value = 0;
    _pressed = _wasPressed = _wasReleased = _wasRepeated = false;
    _nextRepeat = 0;
}

}  // namespace com::fendo::quib::tv
