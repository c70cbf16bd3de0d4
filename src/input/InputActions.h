#pragma once
#include <array>

#include "input/InputAction.h"

namespace com::fendo::quib::tv {

// The application's action set: the four arrows (keyboard, D-pad and left
// stick), the same four for controllers only, and five controller commands.
// Direction actions are pressed from half deflection and repeat after 0.8 s,
// then every 0.2 s; commands keep the defaults (no repeat).
class InputActions {
public:
    static constexpr float kDirectionThreshold = 0.5f;
    static constexpr double kFirstRepeatDelay = 0.8;
    static constexpr double kRepeatDelay = 0.2;

    InputActions();

    InputAction Left{QStringLiteral("Arrow Left")};
    InputAction Right{QStringLiteral("Arrow Right")};
    InputAction Up{QStringLiteral("Arrow Up")};
    InputAction Down{QStringLiteral("Arrow Down")};
    InputAction GamepadLeft{QStringLiteral("Gamepad Left")};
    InputAction GamepadRight{QStringLiteral("Gamepad Right")};
    InputAction GamepadUp{QStringLiteral("Gamepad Up")};
    InputAction GamepadDown{QStringLiteral("Gamepad Down")};
    InputAction Menu{QStringLiteral("Menu")};
    InputAction CapsLock{QStringLiteral("CapsLock")};
    InputAction Backspace{QStringLiteral("Backspace")};
    InputAction Submit{QStringLiteral("Submit")};
    InputAction Back{QStringLiteral("Back")};

    // All thirteen, in the order they were created.
    const std::array<InputAction*, 13>& All() const { return _all; }

    template <typename KeyState>
    void Update(const KeyState& keys, const GamepadState& pad, double now) {
        for (InputAction* a : _all) a->Update(keys, pad, now);
    }
    void Reset();

private:
    void InitArrowActions();
    void InitGamepadActions();
    void InitCommandActions();
    std::array<InputAction*, 13> _all{};
};

}  // namespace com::fendo::quib::tv
