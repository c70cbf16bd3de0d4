/*
 * Keeps the colours of a tab's two elements in step with its selected state; property changes
 * reach Paint through the `changed` signal, while SetSelected calls it directly.
 */
#include "device/TabImage.h"

namespace com::fendo::quib::tv {

TabImage::TabImage(QObject* parent) : QObject(parent) {
    // Colours set in the layout after the elements apply too.
    connect(this, &TabImage::changed, this, &TabImage::Paint);
}

void TabImage::SetSelected(bool isSelected) {
    const bool changedState = isSelected != _selected;
    _selected = isSelected;
    // Repainting also on an unchanged state puts back colours that were overwritten on the
    // elements; the signal below is sent only for a real change.
    Paint();
    if (changedState) Q_EMIT selectedChanged();
}

void TabImage::SetTabText(QQuickItem* item) {
    if (item == _tabText) return;
    _tabText = item;
    Q_EMIT changed();
}

void TabImage::SetTabImage(QQuickItem* item) {
    if (item == _tabImage) return;
    _tabImage = item;
    Q_EMIT changed();
}

void TabImage::Paint() {
    if (_tabText) _tabText->setProperty("color", _selected ? _selectedTextColor : _unselectedTextColor);
    if (_tabImage) _tabImage->setProperty("color", _selected ? _selectedImageColor : _unselectedImageColor);
}

}  // namespace com::fendo::quib::tv
