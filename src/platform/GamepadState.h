#pragma once
#include <array>

namespace com::fendo::quib::tv {

// The controls of a game controller at one moment, in the standard layout:
// face buttons by position (A bottom, B right, X left, Y top), sticks and
// triggers normalised to -1..1 (0..1 for triggers). Stick Y grows downwards.
struct GamepadState {
    enum Button {
        ButtonA,
        ButtonB,
        ButtonX,
        ButtonY,
        ButtonBack,
        ButtonGuide,
        ButtonStart,
        ButtonLeftStick,
        ButtonRightStick,
        ButtonLeftShoulder,
        ButtonRightShoulder,
        ButtonDPadUp,
        ButtonDPadDown,
        ButtonDPadLeft,
        ButtonDPadRight,
        ButtonCount
    };
    enum Axis { AxisLeftX, AxisLeftY, AxisRightX, AxisRightY, AxisTriggerLeft, AxisTriggerRight, AxisCount };

    std::array<bool, ButtonCount> buttons{};
    std::array<float, AxisCount> axes{};

    bool Pressed(Button b) const { return buttons[b]; }
    float Value(Axis a) const { return axes[a]; }
    // Any button down or any axis beyond `deadZone`.
    bool AnyControlActive(float deadZone = 0.2f) const;
};

inline bool GamepadState::AnyControlActive(float deadZone) const {
    for (bool b : buttons)
        if (b) return true;
    for (float a : axes)
        if (a > deadZone || a < -deadZone) return true;
    return false;
}

}  // namespace com::fendo::quib::tv
