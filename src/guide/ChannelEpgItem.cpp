/*
 * Turns one channel and the guide's time window into a row of cells and tracks which programme is
 * selected. Binding or a new window leads to UpdateEpgItems, which reads the programmes, clips
 * them and fills gaps, then hands the result to ReplaceCells, the one place where model rows are
 * inserted or removed. The cell list includes blanks while the programme list does not, so a cell
 * index and a selection position are different numbers. Highlight and logo of the channel are left
 * to its ChannelItem.
 */
#include "guide/ChannelEpgItem.h"

#include <QCoreApplication>
#include <cstdlib>

#include "guide/EpgItem.h"
#include "guide/TvGuidePanel.h"
#include "input/AppInputWrapper.h"
#include "player/ChannelItem.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

ChannelEpgItem::ChannelEpgItem(TvGuidePanel* guide, QObject* parent)
    : QAbstractListModel(parent), _tvGuidePanel(guide), _channelItem(new ChannelItem(this)) {
    // The channel item stays the same for the row's whole life, so only its selection needs
    // forwarding to the row's own property.
    connect(_channelItem, &ChannelItem::selectedChanged, this, &ChannelEpgItem::channelSelectedChanged);
}

ChannelEpgItem::~ChannelEpgItem() = default;

PictureElement* ChannelEpgItem::Logo() const { return _channelItem->LogoImage(); }
ChannelItem* ChannelEpgItem::ChannelItemObject() const { return _channelItem; }
bool ChannelEpgItem::IsChannelSelected() const { return _channelItem->IsSelected(); }

// The QPointer turns null once the guide is destroyed, which is why the methods here test it and
// fall back to defaults.
TvGuidePanel* ChannelEpgItem::Guide() const { return _tvGuidePanel.data(); }

PictureElement* ChannelEpgItem::LogoObject() const { return _channelItem->LogoImage(); }

QString ChannelEpgItem::EmptyText() { return QCoreApplication::translate("Ui", "EPG is not available"); }

QString ChannelEpgItem::ChannelNumber() const {
    // The number comes from the channel's own data, not from the row's index in the guide.
    return IsBound() ? QString::number(_channelModel.Position) : QString();
}

QString ChannelEpgItem::ChannelInitials() const { return ChannelItem::InitialsOf(_channelModel.Name); }

// ---- Model -----------------------------------------------------------------

int ChannelEpgItem::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_cells.size());
}

QVariant ChannelEpgItem::data(const QModelIndex& index, int role) const {
    // Rejects stale rows and child indexes, so the unchecked access to the cell list below stays
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Cell& cell = _cells[static_cast<size_t>(index.row())];
    switch (role) {
        case TitleRole:
        case Qt::DisplayRole:
            return cell.item ? cell.item->Title() : QString();
        case XRole:
            return cell.x;
        case WidthRole:
            return cell.width;
        case BlankRole:
            return cell.item == nullptr;
        case SelectedRole:
            return cell.item && cell.item->IsSelected();
        case PastRole:
            return cell.past;
        case NowRole:
            return cell.now;
        case CellRole:
            return QVariant::fromValue<QObject*>(cell.item);
        default:
            return {};
    }
}

QHash<int, QByteArray> ChannelEpgItem::roleNames() const {
    return {{TitleRole, "title"},       {XRole, "cellX"},   {WidthRole, "cellWidth"}, {BlankRole, "blank"},
            {SelectedRole, "selected"}, {PastRole, "past"}, {NowRole, "now"},         {CellRole, "cell"}};
}

// ---- Binding ---------------------------------------------------------------

void ChannelEpgItem::ScrollCellIndex(int index) {
    _position = index;
    _channelModel = _tvGuidePanel ? _tvGuidePanel->GetChannelAtPosition(index) : ChannelModel{};
    // A recycled row would otherwise carry the highlight of its former channel over to the new
    // one.
    _channelItem->OnDeselect();
    _channelItem->SetPosition(index);
    _channelItem->UpdateChannelModel(_channelModel);
    Q_EMIT boundChanged();
    LoadLogo();
    UpdateEpgItems();
    // Comes last, so the guide is handed a row whose channel and cells are already complete.
    if (AppInputWrapper::IsTouchSupported() && _tvGuidePanel) _tvGuidePanel->HandleChannelSelection(this);
}

void ChannelEpgItem::Unbind() {
    // An already unbound row without cells returns early and sends no signals.
    if (_position < 0 && _cells.empty()) return;
    _position = -1;
    _channelModel = {};
    _channelItem->OnDeselect();
    ReleaseLogo();
    // The empty label belongs to a bound channel without programmes; a row without a channel shows
    // neither label nor cells.
    _isEmpty = false;
    ReplaceCells({}, {});
    Q_EMIT boundChanged();
    Q_EMIT cellsChanged();
}

void ChannelEpgItem::SetRowY(double y) {
    if (y == _rowY) return;
    _rowY = y;
    Q_EMIT boundChanged();
}

void ChannelEpgItem::UpdateEpgItems() {
    _beginUnixSeconds = _tvGuidePanel ? _tvGuidePanel->WindowBeginUnixSeconds() : 0;
    _endUnixSeconds = _beginUnixSeconds + TvGuidePanel::WINDOW_SECONDS;
    std::vector<EpgModel> programmes;
    // An unbound row skips the database and goes on with an empty list, which clears its cells.
    if (IsBound())
        programmes = DbHelper::GetInstance().GetEpgsPeriodByChannelId(_channelModel.ChannelId, _beginUnixSeconds,
                                                                      _endUnixSeconds);
    std::vector<EpgItem*> items;
    std::vector<Cell> cells;
    const double hourWidth = _tvGuidePanel ? _tvGuidePanel->HourWidth() : TvGuidePanel::DEFAULT_HOUR_WIDTH;
    // With an hour width of 600, a programme of 1800 seconds is 300 wide, and one that begins 2700
    // seconds into the window sits at x 450.
    const auto widthOf = [hourWidth](qint64 begin, qint64 end) {
        return hourWidth * static_cast<double>(end - begin) / 3600.0;
    };
    const auto xOf = [this, hourWidth](qint64 at) {
        return hourWidth * static_cast<double>(at - _beginUnixSeconds) / 3600.0;
    };
    items.reserve(programmes.size());
    cells.reserve(programmes.size() * 2);
    // The furthest end reached so far; a gap is measured from here, which relies on the programmes
    // coming in order of their begin. For a window from 10:00, a programme from 9:30 to 10:30 is
    // clipped to start at 10:00 and needs no blank before it; if the next begins at 11:00, a blank
    // covers 10:30 to 11:00.
    qint64 previousEnd = _beginUnixSeconds;
    for (const EpgModel& programme : programmes) {
        // Clipping a programme that lies wholly outside the window leaves no positive length, so
        // the check below drops it too.
        const qint64 begin = std::max(programme.Begin, _beginUnixSeconds);
        const qint64 end = std::min(programme.End, _endUnixSeconds);
        if (end <= begin) continue;  // a broken record (ends before it begins) takes no room
        if (begin - previousEnd > 0)
            cells.push_back(Cell{nullptr, previousEnd, begin, xOf(previousEnd), widthOf(previousEnd, begin)});
        auto* item = new EpgItem(this);
        item->SetEpgModel(programme);
        // The item carries the clipped times, and SelectNearEpgItem compares these, so a programme
        // already running when the window opens counts as beginning at the window's edge.
        item->Begin = begin;
        item->End = end;
        items.push_back(item);
        cells.push_back(Cell{item, begin, end, xOf(begin), widthOf(begin, end)});
        // The maximum keeps a short programme nested in a longer one from moving the mark back and
        // producing a false gap.
        previousEnd = std::max(previousEnd, end);
    }
    const qint64 now = _tvGuidePanel ? _tvGuidePanel->NowUnixSeconds() : DateUtils::GetCurrentUnixTime();
    for (Cell& cell : cells) {
        // The end is exclusive: at 20:00 sharp a programme ending then is past and one beginning
        // then is on now. A blank cell can be past but never now.
        cell.past = cell.end <= now;
        cell.now = cell.item && cell.begin <= now && now < cell.end;
    }
    // Blanks are made only in front of a programme, so a row without programmes has no cells at
    // all. The flag is set before cellsChanged, its notify signal.
    _isEmpty = IsBound() && items.empty();
    ReplaceCells(std::move(cells), std::move(items));
    Q_EMIT cellsChanged();
}

void ChannelEpgItem::ReplaceCells(std::vector<Cell> cells, std::vector<EpgItem*> items) {
    // The view keeps its cell objects where it can: rows that stay are
    // changed in place, only the difference is inserted or removed (a
    // rebuilt window costs no recreated delegates).
    std::vector<EpgItem*> old = std::move(_epgItemList);
    _epgItemList = std::move(items);
    // The old position means nothing in the new list. No item is told it is selected here; that
    // takes a later call to SetSelectedEpg.
    _selectedEpgPosition = 0;
    const int before = static_cast<int>(_cells.size());
    const int after = static_cast<int>(cells.size());
    // Going from 5 cells to 3 removes rows 3 and 4 and rewrites 0 to 2; going from 3 to 5 rewrites
    // 0 to 2 and inserts 3 and 4. Each change of size must lie between its begin and end call, as
    // views rely on it.
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        _cells.resize(static_cast<size_t>(after));
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    for (int i = 0; i < kept; ++i) _cells[static_cast<size_t>(i)] = cells[static_cast<size_t>(i)];
    if (kept > 0) Q_EMIT dataChanged(index(0), index(kept - 1));
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        for (int i = before; i < after; ++i) _cells.push_back(cells[static_cast<size_t>(i)]);
        endInsertRows();
    }
    // The old items go last, once no cell points to them any more; until then a view may still
    // read them through the model.
    for (EpgItem* item : old) delete item;
}

void ChannelEpgItem::RefreshTimeFlags(qint64 unixNow) {
    for (size_t i = 0; i < _cells.size(); ++i) {
        Cell& cell = _cells[i];
        const bool past = cell.end <= unixNow;
        const bool now = cell.item && cell.begin <= unixNow && unixNow < cell.end;
        // Unchanged cells are skipped, so views hear only about cells whose flags flipped.
        if (past == cell.past && now == cell.now) continue;
        cell.past = past;
        cell.now = now;
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at, {PastRole, NowRole});
    }
}

void ChannelEpgItem::CellChanged(EpgItem* item) {
    for (size_t i = 0; i < _cells.size(); ++i) {
        // Selection lives in the item itself, so the row only has to find the cell and report that
        // role. An item no longer in the row is ignored.
        if (_cells[i].item != item) continue;
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at, {SelectedRole});
        return;
    }
}

// ---- Logo ------------------------------------------------------------------

void ChannelEpgItem::LoadLogo() {
    // Rows past the end of the list and rows of a hidden guide hold no logo.
    if (IsBound() && (!_tvGuidePanel || _tvGuidePanel->IsActiveInHierarchy()))
        _channelItem->Activate();
    else
        _channelItem->Deactivate();
}

void ChannelEpgItem::ReleaseLogo() { _channelItem->Deactivate(); }

// ---- Selection -------------------------------------------------------------

void ChannelEpgItem::SelectChannelEpg() {
    // A channel without programmes still gets its highlight; the search for a near cell then does
    // nothing.
    _channelItem->OnSelect();
    SelectNearEpgItem();
}

void ChannelEpgItem::SelectNearEpgItem() {
    if (_epgItemList.empty()) return;
    const qint64 target = _tvGuidePanel ? _tvGuidePanel->LastSelectedEpgBegin() : 0;
    size_t best = 0;
    // Minus one means nothing measured yet, so the first programme is always taken. With a target
    // of 20:00 and begins at 19:00, 19:45 and 20:30 the distances are 3600, 900 and 1800 seconds,
    // and position 1 wins.
    qint64 bestDistance = -1;
    for (size_t i = 0; i < _epgItemList.size(); ++i) {
        const qint64 distance = std::llabs(target - _epgItemList[i]->Begin);
        if (bestDistance < 0 || distance < bestDistance) {  // strictly nearer: the earliest wins a tie
            best = i;
            bestDistance = distance;
        }
    }
    SetSelectedEpg(static_cast<int>(best));
}

void ChannelEpgItem::SetSelectedEpg(int position) {
    // The position counts programmes only, without blanks. A position out of range leaves the
    // selection as it was.
    if (position < 0 || position >= static_cast<int>(_epgItemList.size())) return;
    _selectedEpgPosition = position;
    _epgItemList[static_cast<size_t>(position)]->OnSelect();
}

bool ChannelEpgItem::SelectNextEpg() {
    // False at the last programme, and for an empty row, tells the caller that nothing moved.
    if (_selectedEpgPosition + 1 >= static_cast<int>(_epgItemList.size())) return false;
    SetSelectedEpg(_selectedEpgPosition + 1);
    return true;
}

bool ChannelEpgItem::SelectPreviousEpg() {
    if (_epgItemList.empty() || _selectedEpgPosition <= 0) return false;
    SetSelectedEpg(_selectedEpgPosition - 1);
    return true;
}

void ChannelEpgItem::DeselectChannel() {
    if (_tvGuidePanel) _tvGuidePanel->ClearFocus();
    _channelItem->OnDeselect();
}

void ChannelEpgItem::OnChannelItemClick() {
    if (!AppInputWrapper::IsTouchSupported()) return;  // the channel cell takes taps only on touch devices
    if (_channelItem->IsSelected()) {
        if (_tvGuidePanel) _tvGuidePanel->HandleChannelEpgSubmit();
        return;
    }
    SelectChannelOnTouch();
}

void ChannelEpgItem::SelectChannelOnTouch() {
    // A tap on a row without a channel must not become the guide's selection.
    if (!IsBound()) return;
    _channelItem->OnSelect();
    if (_tvGuidePanel) _tvGuidePanel->SelectChannelOnTouch(this);
}

void ChannelEpgItem::OnEpgClick(int cellIndex) {
    // The view counts blank cells too, so the index is looked up in the cell list; a tap on a
    // blank does nothing.
    if (cellIndex < 0 || cellIndex >= static_cast<int>(_cells.size())) return;
    if (EpgItem* item = _cells[static_cast<size_t>(cellIndex)].item) item->OnEpgClick();
}

}  // namespace com::fendo::quib::tv
