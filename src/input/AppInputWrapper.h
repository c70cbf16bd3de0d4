#pragma once
#include <QObject>

namespace com::fendo::quib::tv {

// The input layer of the application: remote, keyboard, game controller and
// the TV remote's extra keys turned into per-frame actions, plus the
// application-wide touch mode and the permission to quit with Back.
class AppInputWrapper : public QObject {
    Q_OBJECT
public:
    // Touch mode of the whole UI.
    static bool IsTouchSupported();
    static void SetTouchSupported(bool value);
    // Sets the touch mode to `value` OR (a finger touches the screen right now).
    static void UpdateTouchSupported(bool value);

private:
    static bool _isTouchSupported;
};

}  // namespace com::fendo::quib::tv
