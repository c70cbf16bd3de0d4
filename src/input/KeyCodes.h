#pragma once
#include <QString>
#include <Qt>

class QKeyEvent;

namespace com::fendo::quib::tv {

// The application's key codes: the one table that turns Qt keys into the
// numbers screens ask for (GetKeyDown(code)) and the key log shows.
// Printable keys use their ASCII value (letters lower case), special keys sit
// above 255; controller buttons are JoystickButton0 + n. The TV remote's
// extra keys keep the codes the Android side uses (166, 167, 183).
class KeyCodes {
public:
    static constexpr int None = 0;
    static constexpr int Backspace = 8;
    static constexpr int Tab = 9;
    static constexpr int LineFeed = 10;  // the keyboard's "\n" (an extra submit key)
    static constexpr int Clear = 12;
    static constexpr int Return = 13;
    static constexpr int Pause = 19;
    static constexpr int Escape = 27;
    static constexpr int Space = 32;
    static constexpr int Alpha0 = 48;  // ... Alpha9 = 57
    static constexpr int A = 97;       // ... Z = 122
    static constexpr int Delete = 127;
    static constexpr int ChannelUp = 166;
    static constexpr int ChannelDown = 167;
    static constexpr int ProgRed = 183;
    static constexpr int Keypad0 = 256;  // ... Keypad9 = 265
    static constexpr int KeypadPeriod = 266;
    static constexpr int KeypadDivide = 267;
    static constexpr int KeypadMultiply = 268;
    static constexpr int KeypadMinus = 269;
    static constexpr int KeypadPlus = 270;
    static constexpr int KeypadEnter = 271;
    static constexpr int KeypadEquals = 272;
    static constexpr int UpArrow = 273;
    static constexpr int DownArrow = 274;
    static constexpr int RightArrow = 275;
    static constexpr int LeftArrow = 276;
    static constexpr int Insert = 277;
    static constexpr int Home = 278;
    static constexpr int End = 279;
    static constexpr int PageUp = 280;
    static constexpr int PageDown = 281;
    static constexpr int F1 = 282;  // ... F15 = 296
    static constexpr int Numlock = 300;
    static constexpr int CapsLock = 301;
    static constexpr int ScrollLock = 302;
    static constexpr int RightShift = 303;
    static constexpr int LeftShift = 304;
    static constexpr int RightControl = 305;
    static constexpr int LeftControl = 306;
    static constexpr int RightAlt = 307;
    static constexpr int LeftAlt = 308;
    static constexpr int RightCommand = 309;
    static constexpr int LeftCommand = 310;
    static constexpr int AltGr = 313;
    static constexpr int Help = 315;
    static constexpr int Print = 316;
    static constexpr int SysReq = 317;
    static constexpr int Menu = 319;
    static constexpr int Info = 320;             // a remote's info key
    static constexpr int LastChannel = 321;      // a remote's last-channel key (Android code "229")
    static constexpr int Mouse0 = 323;           // ... Mouse6 = 329
    static constexpr int JoystickButton0 = 330;  // ... JoystickButton19 = 349
    static constexpr int MaxCode = 1000;

    // The code of a key event (0 when the key has none). Left and right
    // modifiers are told apart by the native key symbol where the platform
    // gives one (X11); otherwise the left one is taken.
    static int FromKeyEvent(const QKeyEvent& event);
    static int FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey = 0);
    // Display name of a code ("Escape", "Alpha7", "UpArrow"); empty for unknown codes.
    static QString Name(int code);
};

}  // namespace com::fendo::quib::tv
