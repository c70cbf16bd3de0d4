#pragma once
#include <QtQml/qqmlregistration.h>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Tells a tap from a long press on a list row and still lets the list scroll.
// Pointer down schedules the long press `holdTime` seconds later; pointer up
// before it raises click, after it nothing more. Leaving the element cancels
// the pending long press; starting a drag cancels both, and the drag belongs
// to the enclosing list.
//
// QML: the row's MouseArea forwards its events; the enclosing Flickable/ListView
// takes the drag over by itself (the MouseArea then reports canceled):
//   MouseArea {
//       onPressed: lp.PointerDown(); onReleased: lp.PointerUp()
//       onExited: lp.PointerExit(); onCanceled: lp.BeginDrag()
//   }
//   ButtonLongPress { id: lp; onClick: row.clicked(); onLongPress: row.longClicked() }
class ButtonLongPress : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double holdTime READ HoldTime WRITE SetHoldTime NOTIFY holdTimeChanged)

public:
    explicit ButtonLongPress(QObject* parent = nullptr);

    double HoldTime() const { return _holdTime; }
    void SetHoldTime(double seconds);

    Q_INVOKABLE void PointerDown();
    Q_INVOKABLE void PointerUp();
    Q_INVOKABLE void PointerExit();
    Q_INVOKABLE void BeginDrag();
    Q_INVOKABLE void Drag() {}
    Q_INVOKABLE void EndDrag() {}

    bool IsHeld() const { return _isHeld; }
    bool IsDragged() const { return _isDragged; }

Q_SIGNALS:
    void click();
    void longPress();
    void holdTimeChanged();

private:
    void CancelLongPress();

    double _holdTime = 1.0;
    bool _isHeld = false;
    bool _isDragged = false;
};

}  // namespace com::fendo::quib::tv
