/*
 * Serves a flat vector of header and channel rows to Qt views. A group has no object of its own:
 * it runs from its header to the next one, so questions about groups are answered by searching
 * backwards for a header. The changing calls edit _rows and send the matching model signals, which
 * is why the owner must not alter rows by another way. Row objects are plain pointers that the
 * model never deletes.
 */
#include "player/ChannelListModel.h"

#include <algorithm>

#include "player/ChannelItem.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

ChannelListModel::ChannelListModel(QObject* parent) : QAbstractListModel(parent) {}

// Qt expects a flat list to report no children under a valid parent.
int ChannelListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid, foreign and out-of-range indexes, because At does no range check of its
    // own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ChannelListRow& row = At(index.row());
    switch (role) {
        case IsHeaderRole:
            return row.IsHeader();
        case NumberRole:
            return row.IsHeader() ? QString() : QString::number(row.channel.Position);
        case Qt::DisplayRole:
        case NameRole:
            return row.IsHeader() ? StringConstants::GroupName(row.header->Id, row.header->Name) : row.channel.Name;
        case GroupNameRole:
            return row.IsHeader() ? StringConstants::GroupName(row.header->Id, row.header->Name) : QString();
        case InitialsRole:
            return row.IsHeader() ? QString() : ChannelItem::InitialsOf(row.channel.Name);
        case ItemRole:
            return QVariant::fromValue<QObject*>(row.item);
        case SelectedRole:
            return row.selected;
        case ChannelIdRole:
            return row.IsHeader() ? 0 : row.channel.Id;
        case FavoriteRole:
            // Ids of 0 or below mark favourite copies. The header test comes first because a
            // header's channel field carries no channel.
            return !row.IsHeader() && row.channel.Id <= 0;
        case PreviousGroupNameRole:
        case PreviousGroupEmptyRole:
        case PreviousGroupIdRole: {
            // Starts one row up so that a header does not find itself; channel rows skip the
            // search and count as having no previous group.
            const int previous = row.IsHeader() ? HeaderAtOrBefore(index.row() - 1) : -1;
            if (previous < 0) return role == PreviousGroupNameRole ? QVariant(QString()) : QVariant(false);
            if (role == PreviousGroupNameRole)
                return StringConstants::GroupName(At(previous).header->Id, At(previous).header->Name);
            if (role == PreviousGroupIdRole) return At(previous).header->Id;
            // The previous group is empty when its header is the row directly above. With headers
            // at rows 0, 2 and 3 and a channel at row 1, row 2 finds header 0 and yields false,
            // while row 3 finds header 2 and yields true.
            return previous == index.row() - 1;
        }
        default:
            return {};
    }
}

QHash<int, QByteArray> ChannelListModel::roleNames() const {
    return {
        {Qt::DisplayRole, "display"},
        {IsHeaderRole, "isHeader"},
        {NumberRole, "number"},
        {NameRole, "name"},
        {GroupNameRole, "groupName"},
        {InitialsRole, "initials"},
        {ItemRole, "item"},
        {SelectedRole, "selected"},
        {ChannelIdRole, "channelId"},
        {FavoriteRole, "favorite"},
        {PreviousGroupNameRole, "previousGroupName"},
        {PreviousGroupEmptyRole, "previousGroupEmpty"},
        {PreviousGroupIdRole, "previousGroupId"},
    };
}

int ChannelListModel::HeaderAtOrBefore(int index) const {
    // An index past the end starts at the last row; a negative index or an empty list skips the
    // loop and gives -1.
    for (int i = std::min(index, Count() - 1); i >= 0; --i)
        if (At(i).IsHeader()) return i;
    return -1;
}

QString ChannelListModel::LastGroupName() const {
    const int last = HeaderAtOrBefore(Count() - 1);
    return last < 0 ? QString() : StringConstants::GroupName(At(last).header->Id, At(last).header->Name);
}

bool ChannelListModel::IsLastGroupEmpty() const {
    const int last = HeaderAtOrBefore(Count() - 1);
    // A header in the last row has no channel after it. The first test matters for an empty list,
    // where both last and Count() - 1 are -1.
    return last >= 0 && last == Count() - 1;
}

int ChannelListModel::LastGroupId() const {
    const int last = HeaderAtOrBefore(Count() - 1);
    return last < 0 ? 0 : At(last).header->Id;
}

// A row added or removed can empty or fill a group: the headers that name
// the group before them are told.
void ChannelListModel::HeadersChanged() {
    // Visits the whole list, so each insertion or removal costs time in proportion to its length.
    for (int i = 0; i < Count(); ++i) {
        if (!At(i).IsHeader()) continue;
        const QModelIndex at = index(i);
        Q_EMIT dataChanged(at, at, {PreviousGroupEmptyRole});
    }
}

void ChannelListModel::Reset(std::vector<ChannelListRow> rows) {
    // Qt requires the rows to change between the begin and end calls. Views reread everything
    // after a reset, so the headers need no separate notice.
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

void ChannelListModel::Insert(int index, ChannelListRow row) {
    // A negative index inserts at the front and one past the end appends, whereas Remove ignores
    // an index out of range.
    index = std::clamp(index, 0, Count());
    beginInsertRows({}, index, index);
    _rows.insert(_rows.begin() + index, std::move(row));
    endInsertRows();
    // Sent after endInsertRows, since the header indexes are valid for the views only once the
    // insertion is complete.
    HeadersChanged();
    Q_EMIT countChanged();
}

void ChannelListModel::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    beginRemoveRows({}, index, index);
    _rows.erase(_rows.begin() + index);
    endRemoveRows();
    HeadersChanged();
    Q_EMIT countChanged();
}

void ChannelListModel::SetItem(int index, ChannelItem* item) {
    // Setting the same object again emits nothing, which spares the delegates a needless update.
    if (index < 0 || index >= Count() || _rows[static_cast<size_t>(index)].item == item) return;
    _rows[static_cast<size_t>(index)].item = item;
    const QModelIndex at = this->index(index);
    Q_EMIT dataChanged(at, at, {ItemRole});
}

void ChannelListModel::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count() || _rows[static_cast<size_t>(index)].selected == selected) return;
    _rows[static_cast<size_t>(index)].selected = selected;
    // The parameter hides the inherited index() method, hence the explicit this.
    const QModelIndex at = this->index(index);
    Q_EMIT dataChanged(at, at, {SelectedRole});
}

}  // namespace com::fendo::quib::tv
