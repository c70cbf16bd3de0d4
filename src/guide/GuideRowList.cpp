/*
 * Maps a long channel list onto a few reused row objects. SetItemCount() comes before Refill(),
 * which makes the row objects and binds them from a given index. ScrollTo() sets a target, and
 * repeated Step() calls move contentY towards it and let Recycle() rebind the rows that left. A
 * row's rowY is the record of the index it holds, so it is set together with each binding.
 */
#include "guide/GuideRowList.h"

#include <cmath>
#include <unordered_set>

#include "guide/ChannelEpgItem.h"

namespace com::fendo::quib::tv {

GuideRowList::GuideRowList(TvGuidePanel* guide, QObject* parent) : QAbstractListModel(parent), _guide(guide) {}

int GuideRowList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant GuideRowList::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    ChannelEpgItem* row = _rows[static_cast<size_t>(index.row())];
    if (role == RowRole) return QVariant::fromValue<QObject*>(row);
    if (role == Qt::DisplayRole) return row->ChannelName();
    return {};
}

QHash<int, QByteArray> GuideRowList::roleNames() const { return {{RowRole, "row"}}; }

void GuideRowList::SetGeometry(double rowHeight, double viewportHeight) {
    if (rowHeight <= 0) rowHeight = DEFAULT_ROW_HEIGHT;
    // A viewport lower than one row is raised to one row, so FittingRows() gives at least 1.
    if (viewportHeight < rowHeight) viewportHeight = rowHeight;
    if (rowHeight == _rowHeight && viewportHeight == _viewportHeight) return;
    _rowHeight = rowHeight;
    _viewportHeight = viewportHeight;
    Q_EMIT geometryChanged();
}

int GuideRowList::FittingRows() const {
    return std::max(1, static_cast<int>(std::floor(_viewportHeight / _rowHeight)));
}

void GuideRowList::SetItemCount(int count) { _itemCount = std::max(0, count); }

void GuideRowList::EnsureRowObjects() {
    // One spare beyond the rows that fit: 672 / 96 = 7 gives 8 objects.
    const int wanted = FittingRows() + 1;
    const int have = Count();
    if (wanted > have) {
        beginInsertRows(QModelIndex(), have, wanted - 1);
        for (int i = have; i < wanted; ++i) _rows.push_back(new ChannelEpgItem(_guide, this));
        endInsertRows();
    } else if (wanted < have) {
        beginRemoveRows(QModelIndex(), wanted, have - 1);
        // deleteLater() leaves the object alive until control returns to the event loop, while the
        // model drops it at once.
        for (int i = wanted; i < have; ++i) _rows[static_cast<size_t>(i)]->deleteLater();
        _rows.resize(static_cast<size_t>(wanted));
        endRemoveRows();
    }
}

void GuideRowList::SetContentY(double y) {
    if (y == _contentY) return;
    _contentY = y;
    Q_EMIT contentYChanged();
}

void GuideRowList::Refill(int first) {
    _scrolling = false;
    EnsureRowObjects();
    first = std::max(0, first);
    _targetFirst = first;
    _targetY = first * _rowHeight;
    SetContentY(_targetY);
    for (int i = 0; i < Count(); ++i) {
        ChannelEpgItem* row = _rows[static_cast<size_t>(i)];
        const int index = first + i;
        row->SetRowY(index * _rowHeight);
        // With 3 channels and 8 row objects, rows 3 to 7 are unbound but still get a rowY.
        if (index < _itemCount)
            row->ScrollCellIndex(index);
        else
            row->Unbind();
    }
}

void GuideRowList::ScrollTo(int first, double speed) {
    first = std::max(0, first);
    _targetFirst = first;
    _targetY = first * _rowHeight;
    _speed = speed > 0 ? speed : 1e9;
    _scrolling = _targetY != _contentY;
}

bool GuideRowList::Step(double dt) {
    if (!_scrolling) return true;
    const double distance = _targetY - _contentY;
    const double move = _speed * std::max(0.0, dt);
    // Lands exactly on the target instead of passing it: at 480 units a second and dt 0.1 the move
    // is 48, so going from 0 to 96 takes two steps.
    if (std::abs(distance) <= move) {
        SetContentY(_targetY);
        _scrolling = false;
    } else {
        SetContentY(_contentY + (distance > 0 ? move : -move));
    }
    Recycle();
    return !_scrolling;
}

// The small addend keeps a quotient such as 2.9999999999 from being floored to 2.
int GuideRowList::FirstHeld() const { return static_cast<int>(std::floor(_contentY / _rowHeight + 1e-9)); }

void GuideRowList::Recycle() {
    const int first = FirstHeld();
    const int last = first + Count() - 1;
    // Rows whose index is still held stay as they are; the others take the
    // indices that came in.
    std::unordered_set<int> held;
    std::vector<ChannelEpgItem*> free;
    for (ChannelEpgItem* row : _rows) {
        // With 96-unit rows 0 to 7 held and contentY at 96, the range is 1 to 8: the object at
        // rowY 0 is free and moves to index 8, rowY 768.
        const int index = static_cast<int>(std::lround(row->RowY() / _rowHeight));
        if (index >= first && index <= last && !held.count(index))
            held.insert(index);
        else
            free.push_back(row);
    }
    size_t next = 0;
    for (int index = first; index <= last && next < free.size(); ++index) {
        if (held.count(index)) continue;
        ChannelEpgItem* row = free[next++];
        row->SetRowY(index * _rowHeight);
        if (index >= 0 && index < _itemCount)
            row->ScrollCellIndex(index);
        else
            row->Unbind();
    }
}

}  // namespace com::fendo::quib::tv
