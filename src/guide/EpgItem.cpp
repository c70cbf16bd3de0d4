/*
 * Holds one programme cell's selection and colour: a real change emits changed() and goes to the
 * row, and a selection goes on through the row to the guide.
 */
#include "guide/EpgItem.h"

#include "guide/ChannelEpgItem.h"
#include "guide/TvGuidePanel.h"
#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

EpgItem::EpgItem(ChannelEpgItem* row) : QObject(row), _row(row) {}

void EpgItem::SetEpgModel(const EpgModel& epgModel) {
    _epgModel = epgModel;
    _title = epgModel.Title;
}

void EpgItem::OnSelect() {
    if (!_selected) {
        _selected = true;
        Q_EMIT changed();
        if (_row) _row->CellChanged(this);
    }
    // Runs for a cell that is selected already too, so the guide fills in its details again.
    if (_row)
        if (TvGuidePanel* guide = _row->Guide()) guide->OnEpgSelected(this);
}

void EpgItem::OnDeselect() {
    if (!_selected) return;
    _selected = false;
    Q_EMIT changed();
    if (_row) _row->CellChanged(this);
}

void EpgItem::OnEpgClick() {
    if (AppInputWrapper::IsTouchSupported() && _row) _row->SelectChannelOnTouch();
    OnSelect();
}

void EpgItem::SetSelectedBackgroundColor(const QColor& color) {
    QColor next = color;
    // An opaque scheme colour is stored with the cell's present alpha, 0x38 at first.
    next.setAlpha(_backgroundColorSelected.alpha());
    if (next == _backgroundColorSelected) return;
    _backgroundColorSelected = next;
    Q_EMIT changed();
    if (_row) _row->CellChanged(this);
}

}  // namespace com::fendo::quib::tv
