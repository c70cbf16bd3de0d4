#include "player/ChannelListModel.h"

#include "player/ChannelItem.h"

namespace com::fendo::quib::tv {

ChannelListModel::ChannelListModel(QObject* parent) : QAbstractListModel(parent) {}

int ChannelListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ChannelListRow& row = At(index.row());
    switch (role) {
    case IsHeaderRole:
        return row.IsHeader();
    case NumberRole:
        return row.IsHeader() ? QString() : QString::number(row.channel.Position);
    case Qt::DisplayRole:
    case NameRole:
        return row.IsHeader() ? row.header->Name : row.channel.Name;
    case GroupNameRole:
        return row.IsHeader() ? row.header->Name : QString();
    case InitialsRole:
        return row.IsHeader() ? QString() : ChannelItem::InitialsOf(row.channel.Name);
    case ItemRole:
        return QVariant::fromValue<QObject*>(row.item);
    case SelectedRole:
        return row.selected;
    case ChannelIdRole:
        return row.IsHeader() ? 0 : row.channel.Id;
    case FavoriteRole:
        return !row.IsHeader() && row.channel.Id <= 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChannelListModel::roleNames() const {
    return {
        {Qt::DisplayRole, "display"}, {IsHeaderRole, "isHeader"},   {NumberRole, "number"},
        {NameRole, "name"},           {GroupNameRole, "groupName"}, {InitialsRole, "initials"},
        {ItemRole, "item"},           {SelectedRole, "selected"},   {ChannelIdRole, "channelId"},
        {FavoriteRole, "favorite"},
    };
}

void ChannelListModel::Reset(std::vector<ChannelListRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

void ChannelListModel::Insert(int index, ChannelListRow row) {
    index = std::clamp(index, 0, Count());
    beginInsertRows({}, index, index);
    _rows.insert(_rows.begin() + index, std::move(row));
    endInsertRows();
    Q_EMIT countChanged();
}

void ChannelListModel::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    beginRemoveRows({}, index, index);
    _rows.erase(_rows.begin() + index);
    endRemoveRows();
    Q_EMIT countChanged();
}

void ChannelListModel::SetItem(int index, ChannelItem* item) {
    if (index < 0 || index >= Count() || _rows[static_cast<size_t>(index)].item == item) return;
    _rows[static_cast<size_t>(index)].item = item;
    const QModelIndex at = this->index(index);
    Q_EMIT dataChanged(at, at, {ItemRole});
}

void ChannelListModel::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count() || _rows[static_cast<size_t>(index)].selected == selected) return;
    _rows[static_cast<size_t>(index)].selected = selected;
    const QModelIndex at = this->index(index);
    Q_EMIT dataChanged(at, at, {SelectedRole});
}

}  // namespace com::fendo::quib::tv
