#pragma once
#include <QString>
#include <vector>

#include "platform/GamepadState.h"

namespace com::fendo::quib::tv {

// One named action with its bindings (keyboard key codes and controller
// controls). Each frame Update() takes the strongest binding's value; the
// action is pressed while that value reaches the threshold. Actions with
// repeat on report a repeat after FirstRepeatDelay of holding and then every
// RepeatDelay, from frame time (the OS key repeat plays no part).
class InputAction {
public:
    enum class Control {
        DPadLeft,
        DPadRight,
        DPadUp,
        DPadDown,
        LeftStickLeft,
        LeftStickRight,
        LeftStickUp,
        LeftStickDown,
        Action1,  // bottom face button
        Action2,  // right face button
        Action3,  // left face button
        Action4,  // top face button
        RightStickButton,
    };

    static constexpr float kDefaultThreshold = 0.5f;

    explicit InputAction(QString name) : _name(std::move(name)) {}

    const QString& Name() const { return _name; }
    void AddKey(int keyCode) { _keys.push_back(keyCode); }
    void AddControl(Control control) { _controls.push_back(control); }
    const std::vector<int>& Keys() const { return _keys; }
    const std::vector<Control>& Controls() const { return _controls; }

    void SetThresholdAndRepeatDelays(float threshold, double firstRepeatDelay, double repeatDelay);
    float Threshold() const { return _threshold; }
    bool Repeats() const { return _repeats; }

    // `keys.Held(code)` / `keys.WentDown(code)`: whether a key is held / went
    // down this frame; `now` is frame time in seconds.
    template <typename KeyState>
    void Update(const KeyState& keys, const GamepadState& pad, double now);
    // `freshPress`: a bound key went down this frame, so the action counts as
    // newly pressed even when it read as pressed in the frame before (two
    // quick taps in consecutive frames are two presses).
    void UpdateValue(float value, double now, bool freshPress = false);
    void Reset();

    float Value() const { return _value; }
    bool IsPressed() const { return _pressed; }
    bool WasPressed() const { return _wasPressed; }
    bool WasReleased() const { return _wasReleased; }
    bool WasRepeated() const { return _wasRepeated; }

    static float ControlValue(Control control, const GamepadState& pad);

private:
    QString _name;
    std::vector<int> _keys;
    std::vector<Control> _controls;
    float _threshold = kDefaultThreshold;
    bool _repeats = false;
    double _firstRepeatDelay = 0;
    double _repeatDelay = 0;

    float _value = 0;
    bool _pressed = false;
    bool _wasPressed = false;
    bool _wasReleased = false;
    bool _wasRepeated = false;
    double _nextRepeat = 0;
};

template <typename KeyState>
void InputAction::Update(const KeyState& keys, const GamepadState& pad, double now) {
    float value = 0;
    bool fresh = false;
    for (int key : _keys) {
        if (keys.Held(key)) value = 1.0f;
        if (keys.WentDown(key)) {
            value = 1.0f;
            fresh = true;
        }
    }
    for (Control c : _controls) {
        const float v = ControlValue(c, pad);
        if (v > value) value = v;
    }
    UpdateValue(value, now, fresh);
}

}  // namespace com::fendo::quib::tv
