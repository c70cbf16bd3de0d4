#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace com::fendo::quib::tv {

// The one-frame actions a layer can handle. Each reads the input layer the
// way the input rules say: the arrows and Menu read false while the app is
// inert (the console is open); Submit, SubmitUp, Back, Red and Digits always
// report.
enum class UiAction {
    Left,
    Right,
    Up,
    Down,
    Submit,    // OK, Return, Enter, Space, the controller's submit, went down
    SubmitUp,  // the same, released
    Back,      // Escape, the remote's back, the controller's back
    Menu,      // Menu, the control keys, the red key, the controller's menu
    Red,       // the remote's red programme key alone
    Digits,    // a whole number typed this frame (channel entry)
};

// What a key binding reacts to: a one-frame action, a key by its KeyCodes
// code (read false while the app is inert), a raw key (diagnostics only:
// read even while the app is inert), or any text typed this frame.
struct Trigger {
    enum class Kind { Action, Key, RawKey, Text };
    Kind kind = Kind::Action;
    int code = 0;  // the UiAction or the key code

    Trigger(UiAction action)
        : kind(Kind::Action), code(static_cast<int>(action)) {}  // NOLINT(google-explicit-constructor)
    static Trigger Key(int keyCode) { return Trigger(Kind::Key, keyCode); }
    static Trigger RawKey(int keyCode) { return Trigger(Kind::RawKey, keyCode); }
    static Trigger Text() { return Trigger(Kind::Text, 0); }

    bool operator==(const Trigger& other) const { return kind == other.kind && code == other.code; }
    QString Name() const;

private:
    Trigger(Kind k, int c) : kind(k), code(c) {}
};

// One row of a layer's keymap: when `trigger` fired this frame (and `when`,
// if set, holds), `command` runs and the trigger is consumed.
struct KeyBinding {
    Trigger trigger;
    std::function<void()> command;
    std::function<bool()> when = {};
};

// A layer's keymap: the rows in priority order. In one frame a layer runs at
// most one command, that of the first row whose trigger fired.
using Keymap = std::vector<KeyBinding>;

}  // namespace com::fendo::quib::tv
