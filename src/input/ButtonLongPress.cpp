/*
 * Settles each press with two flags and one delayed routine: PointerDown resets the flags and
 * starts the routine, and the later calls cancel it or read them.
 */
#include "input/ButtonLongPress.h"

namespace com::fendo::quib::tv {

namespace {
const QString kLongPress = QStringLiteral("longPress");
}

ButtonLongPress::ButtonLongPress(QObject* parent) : ItemHelper(parent) {}

void ButtonLongPress::SetHoldTime(double seconds) {
    _holdTime = seconds;
    Q_EMIT holdTimeChanged();
}

void ButtonLongPress::PointerDown() {
    _isHeld = false;
    _isDragged = false;
    Delay(kLongPress, _holdTime, [this] {
        _isHeld = true;
        Q_EMIT longPress();
    });
}

void ButtonLongPress::CancelLongPress() { StopRoutine(kLongPress); }

void ButtonLongPress::PointerExit() { CancelLongPress(); }

void ButtonLongPress::BeginDrag() {
    _isDragged = true;
    CancelLongPress();
}

void ButtonLongPress::PointerUp() {
    CancelLongPress();
    // With a hold time of 1.0, release at 0.4 s clicks; once the routine has set _isHeld, release
    // emits nothing.
    if (!_isHeld && !_isDragged) Q_EMIT click();
}

}  // namespace com::fendo::quib::tv
