/*
 * Translates Qt key events into the integer key codes of the input layer, and those codes into
 * readable names. An event goes from FromKeyEvent to FromQtKey, which tries the keypad first, then
 * the contiguous ranges of letters, ASCII and function keys, and last a switch over single keys.
 * The order matters because the same Qt key can arrive from the keypad and from the main block,
 * and because letters lie inside the ASCII range. Name works from the code alone and keeps no
 * state.
 */
#include "input/KeyCodes.h"

#include <QKeyEvent>

namespace com::fendo::quib::tv {

namespace {
// X11 key symbols of the right-hand modifiers.
constexpr quint32 kXkShiftR = 0xffe2;
constexpr quint32 kXkControlR = 0xffe4;
constexpr quint32 kXkAltR = 0xffea;
// X11 has separate symbols for Meta and Super, and the right-hand key may arrive as either, so
// both are compared.
constexpr quint32 kXkMetaR = 0xffe8;
constexpr quint32 kXkSuperR = 0xffec;

// Gives the keypad code for a key that carries the keypad modifier, or -1 if the key has no keypad
// variant. Digits are mapped by offset: Qt::Key_7 gives Keypad0 + 7.
int KeypadCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return KeyCodes::Keypad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Period:
        // The decimal key yields a comma on some keyboard layouts, so both characters share one
        // code.
        case Qt::Key_Comma:
            return KeyCodes::KeypadPeriod;
        case Qt::Key_Slash:
            return KeyCodes::KeypadDivide;
        case Qt::Key_Asterisk:
            return KeyCodes::KeypadMultiply;
        case Qt::Key_Minus:
            return KeyCodes::KeypadMinus;
        case Qt::Key_Plus:
            return KeyCodes::KeypadPlus;
        case Qt::Key_Equal:
            return KeyCodes::KeypadEquals;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            return KeyCodes::KeypadEnter;
        default:
            // Not an error: the caller goes on to the general mapping.
            return -1;
    }
}
}  // namespace

int KeyCodes::FromKeyEvent(const QKeyEvent& event) {
    return FromQtKey(event.key(), event.modifiers(), event.nativeVirtualKey());
}

// Returns None for a key without a mapping. The native key value serves only to tell right
// modifiers from left ones; the rest depends on the Qt key and the keypad modifier.
int KeyCodes::FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        const int code = KeypadCode(qtKey);
        // Navigation keys can carry the keypad modifier too. Keypad 7 with Num Lock off arrives as
        // Qt::Key_Home, gets -1 here and ends up as plain Home in the switch below.
        if (code >= 0) return code;
    }
    // Has to come before the ASCII test, since Qt's letter keys are 0x41 to 0x5A and would
    // otherwise be returned unchanged. Qt::Key_C gives A + 2.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return A + (qtKey - Qt::Key_A);
    // Qt's values for these keys equal their ASCII codes, so Qt::Key_Slash returns 47, the same as
    // the '/' that Name tests for. The result follows the character Qt reports, not the physical
    // key.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) return qtKey;  // ASCII punctuation and digits
    // Stops at F15, the last function key Name can label; F16 and above fall through to None.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F15) return F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return Backspace;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab, so both belong to the same physical key.
        case Qt::Key_Backtab:
            return Tab;
        case Qt::Key_Clear:
            return Clear;
        case Qt::Key_Return:
            return Return;
        // Qt uses Key_Enter for the keypad's key, so it gets the keypad code even when the
        // modifier is absent.
        case Qt::Key_Enter:
            return KeypadEnter;
        case Qt::Key_Pause:
            return Pause;
        case Qt::Key_Escape:
        case Qt::Key_Back:
            return Escape;  // a phone's or remote's back button reads as Escape
        case Qt::Key_Delete:
            return Delete;
        case Qt::Key_ChannelUp:
            return ChannelUp;
        case Qt::Key_ChannelDown:
            return ChannelDown;
        case Qt::Key_Red:
            return ProgRed;
        case Qt::Key_Info:
            return Info;
        case Qt::Key_Up:
            return UpArrow;
        case Qt::Key_Down:
            return DownArrow;
        case Qt::Key_Right:
            return RightArrow;
        case Qt::Key_Left:
            return LeftArrow;
        case Qt::Key_Insert:
            return Insert;
        case Qt::Key_Home:
            return Home;
        case Qt::Key_End:
            return End;
        case Qt::Key_PageUp:
            return PageUp;
        case Qt::Key_PageDown:
            return PageDown;
        case Qt::Key_NumLock:
            return Numlock;
        case Qt::Key_CapsLock:
            return CapsLock;
        case Qt::Key_ScrollLock:
            return ScrollLock;
        case Qt::Key_Shift:
            // Qt has one key value for both Shift keys, so the side comes from the X11 symbol. Any
            // other native value, zero included, reads as left; Control and Alt work the same way.
            return nativeVirtualKey == kXkShiftR ? RightShift : LeftShift;
        case Qt::Key_Control:
            return nativeVirtualKey == kXkControlR ? RightControl : LeftControl;
        case Qt::Key_Alt:
            return nativeVirtualKey == kXkAltR ? RightAlt : LeftAlt;
        case Qt::Key_AltGr:
            return AltGr;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            // The right side is recognised by either native symbol or by Qt's own Key_Super_R,
            // which needs no native value.
            return (nativeVirtualKey == kXkMetaR || nativeVirtualKey == kXkSuperR || qtKey == Qt::Key_Super_R)
                       ? RightCommand
                       : LeftCommand;
        case Qt::Key_Help:
            return Help;
        case Qt::Key_Print:
            return Print;
        case Qt::Key_SysReq:
            return SysReq;
        case Qt::Key_Menu:
            return Menu;
        // A remote's OK (centre of the D-pad) reads as the first controller button.
        case Qt::Key_Select:
            return JoystickButton0;
        default:
            return None;
    }
}

// Returns a null string for a code that has no name. The numbered ranges are handled first by
// offset, and the switch covers the single codes.
QString KeyCodes::Name(int code) {
    if (code >= Alpha0 && code <= Alpha0 + 9) return QStringLiteral("Alpha%1").arg(code - Alpha0);
    // The offset from A is added to the letter 'A', so A + 2 becomes "C" whatever number A itself
    // has.
    if (code >= A && code <= A + 25) return QString(QChar(u'A' + (code - A)));
    if (code >= Keypad0 && code <= Keypad0 + 9) return QStringLiteral("Keypad%1").arg(code - Keypad0);
    // Function key names count from 1, hence the added one: F1 + 4 gives "F5", and the upper bound
    // F1 + 14 gives "F15". The other numbered names count from 0.
    if (code >= F1 && code <= F1 + 14) return QStringLiteral("F%1").arg(code - F1 + 1);
    if (code >= Mouse0 && code <= Mouse0 + 6) return QStringLiteral("Mouse%1").arg(code - Mouse0);
    // Twenty buttons, 0 to 19. The code a remote's OK key maps to is therefore named
    // "JoystickButton0".
    if (code >= JoystickButton0 && code <= JoystickButton0 + 19)
        return QStringLiteral("JoystickButton%1").arg(code - JoystickButton0);
    switch (code) {
        case Backspace:
            return QStringLiteral("Backspace");
        case Tab:
            return QStringLiteral("Tab");
        case LineFeed:
            return QStringLiteral("LineFeed");
        case Clear:
            return QStringLiteral("Clear");
        case Return:
            return QStringLiteral("Return");
        case Pause:
            return QStringLiteral("Pause");
        case Escape:
            return QStringLiteral("Escape");
        case Space:
            return QStringLiteral("Space");
        // The character cases match the ASCII codes that FromQtKey passes through unchanged, so a
        // key accepted there as punctuation finds its name here.
        case '!':
            return QStringLiteral("Exclaim");
        case '"':
            return QStringLiteral("DoubleQuote");
        case '#':
            return QStringLiteral("Hash");
        case '$':
            return QStringLiteral("Dollar");
        case '%':
            return QStringLiteral("Percent");
        case '&':
            return QStringLiteral("Ampersand");
        case '\'':
            return QStringLiteral("Quote");
        case '(':
            return QStringLiteral("LeftParen");
        case ')':
            return QStringLiteral("RightParen");
        case '*':
            return QStringLiteral("Asterisk");
        case '+':
            return QStringLiteral("Plus");
        case ',':
            return QStringLiteral("Comma");
        case '-':
            return QStringLiteral("Minus");
        case '.':
            return QStringLiteral("Period");
        case '/':
            return QStringLiteral("Slash");
        case ':':
            return QStringLiteral("Colon");
        case ';':
            return QStringLiteral("Semicolon");
        case '<':
            return QStringLiteral("Less");
        case '=':
            return QStringLiteral("Equals");
        case '>':
            return QStringLiteral("Greater");
        case '?':
            return QStringLiteral("Question");
        case '@':
            return QStringLiteral("At");
        case '[':
            return QStringLiteral("LeftBracket");
        case '\\':
            return QStringLiteral("Backslash");
        case ']':
            return QStringLiteral("RightBracket");
        case '^':
            return QStringLiteral("Caret");
        case '_':
            return QStringLiteral("Underscore");
        case '`':
            return QStringLiteral("BackQuote");
        case '{':
            return QStringLiteral("LeftCurlyBracket");
        case '|':
            return QStringLiteral("Pipe");
        case '}':
            return QStringLiteral("RightCurlyBracket");
        case '~':
            return QStringLiteral("Tilde");
        case Delete:
            return QStringLiteral("Delete");
        case ChannelUp:
            return QStringLiteral("ChannelUp");
        case ChannelDown:
            return QStringLiteral("ChannelDown");
        case ProgRed:
            return QStringLiteral("ProgRed");
        // Keypad operators have names of their own, so the main '/' is "Slash" and the keypad one
        // "KeypadDivide".
        case KeypadPeriod:
            return QStringLiteral("KeypadPeriod");
        case KeypadDivide:
            return QStringLiteral("KeypadDivide");
        case KeypadMultiply:
            return QStringLiteral("KeypadMultiply");
        case KeypadMinus:
            return QStringLiteral("KeypadMinus");
        case KeypadPlus:
            return QStringLiteral("KeypadPlus");
        case KeypadEnter:
            return QStringLiteral("KeypadEnter");
        case KeypadEquals:
            return QStringLiteral("KeypadEquals");
        case UpArrow:
            return QStringLiteral("UpArrow");
        case DownArrow:
            return QStringLiteral("DownArrow");
        case RightArrow:
            return QStringLiteral("RightArrow");
        case LeftArrow:
            return QStringLiteral("LeftArrow");
        case Insert:
            return QStringLiteral("Insert");
        case Home:
            return QStringLiteral("Home");
        case End:
            return QStringLiteral("End");
        case PageUp:
            return QStringLiteral("PageUp");
        case PageDown:
            return QStringLiteral("PageDown");
        case Numlock:
            return QStringLiteral("Numlock");
        case CapsLock:
            return QStringLiteral("CapsLock");
        case ScrollLock:
            return QStringLiteral("ScrollLock");
        case RightShift:
            return QStringLiteral("RightShift");
        case LeftShift:
            return QStringLiteral("LeftShift");
        case RightControl:
            return QStringLiteral("RightControl");
        case LeftControl:
            return QStringLiteral("LeftControl");
        case RightAlt:
            return QStringLiteral("RightAlt");
        case LeftAlt:
            return QStringLiteral("LeftAlt");
        case RightCommand:
            return QStringLiteral("RightCommand");
        case LeftCommand:
            return QStringLiteral("LeftCommand");
        case AltGr:
            return QStringLiteral("AltGr");
        case Help:
            return QStringLiteral("Help");
        case Print:
            return QStringLiteral("Print");
        case SysReq:
            return QStringLiteral("SysReq");
        case Menu:
            return QStringLiteral("Menu");
        case Info:
            return QStringLiteral("Info");
        case LastChannel:
            return QStringLiteral("LastChannel");
        default:
            return {};
    }
}

}  // namespace com::fendo::quib::tv
