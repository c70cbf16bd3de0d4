/*
 * Builds the fixed set of actions and binds each to its keys and controls. The constructor first
 * lists the actions and then fills in their bindings, and Update and Reset walk that list. A D-pad
 * or left stick move triggers both the plain arrow and its Gamepad twin, while an arrow key
 * triggers only the plain one.
 */
#include "input/InputActions.h"

#include "input/KeyCodes.h"

namespace com::fendo::quib::tv {

using Control = InputAction::Control;

InputActions::InputActions() {
    // A new action needs an entry here and a matching array size. An unfilled slot would be a null
    // pointer, which Update and Reset dereference.
    _all = {&Left,        &Right,  &Up,   &Down, &GamepadLeft, &GamepadRight, &GamepadUp,
            &GamepadDown, &Submit, &Back, &Menu, &CapsLock,    &Backspace};
    InitArrowActions();
    InitGamepadActions();
    InitCommandActions();
}

void InputActions::InitArrowActions() {
    // The strongest binding wins, so a held key (1.0) outweighs a stick at 0.6.
    Left.AddKey(KeyCodes::LeftArrow);
    Right.AddKey(KeyCodes::RightArrow);
    Up.AddKey(KeyCodes::UpArrow);
    Down.AddKey(KeyCodes::DownArrow);
    Left.AddControl(Control::DPadLeft);
    Left.AddControl(Control::LeftStickLeft);
    Right.AddControl(Control::DPadRight);
    Right.AddControl(Control::LeftStickRight);
    Up.AddControl(Control::DPadUp);
    Up.AddControl(Control::LeftStickUp);
    Down.AddControl(Control::DPadDown);
    Down.AddControl(Control::LeftStickDown);
    for (InputAction* a : {&Left, &Right, &Up, &Down})
        a->SetThresholdAndRepeatDelays(kDirectionThreshold, kFirstRepeatDelay, kRepeatDelay);
}

void InputActions::InitGamepadActions() {
    GamepadLeft.AddControl(Control::DPadLeft);
    GamepadLeft.AddControl(Control::LeftStickLeft);
    GamepadRight.AddControl(Control::DPadRight);
    GamepadRight.AddControl(Control::LeftStickRight);
    GamepadUp.AddControl(Control::DPadUp);
    GamepadUp.AddControl(Control::LeftStickUp);
    GamepadDown.AddControl(Control::DPadDown);
    GamepadDown.AddControl(Control::LeftStickDown);
    for (InputAction* a : {&GamepadLeft, &GamepadRight, &GamepadUp, &GamepadDown})
        a->SetThresholdAndRepeatDelays(kDirectionThreshold, kFirstRepeatDelay, kRepeatDelay);
}

void InputActions::InitCommandActions() {
    // Buttons read 0 or 1, so the default threshold of 0.5 suits them, and holding one gives a
    // single press.
    Submit.AddControl(Control::Action1);
    Back.AddControl(Control::Action2);
    Menu.AddControl(Control::Action4);
    CapsLock.AddControl(Control::RightStickButton);
    Backspace.AddControl(Control::Action3);
}

void InputActions::Reset() {
    for (InputAction* a : _all) a->Reset();
}

}  // namespace com::fendo::quib::tv
