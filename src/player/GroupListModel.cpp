/*
 * Exposes a flat vector of group objects to Qt views: data() reads name and id live from the
 * objects, and Reset swaps the whole vector inside a model reset.
 */
#include "player/GroupListModel.h"

#include "player/GroupItem.h"

namespace com::fendo::quib::tv {

GroupListModel::GroupListModel(QObject* parent) : QAbstractListModel(parent) {}

int GroupListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant GroupListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // The pointer is used unchecked, so each entry handed to Reset must be non-null and stay alive
    // until the next Reset.
    GroupItem* item = _items[static_cast<size_t>(index.row())];
    switch (role) {
        case ItemRole:
            return QVariant::fromValue<QObject*>(item);
        case Qt::DisplayRole:
        case NameRole:
            return item->Name();
        case GroupIdRole:
            return item->GetGroupModel().Id;
        default:
            return {};
    }
}

QHash<int, QByteArray> GroupListModel::roleNames() const {
    return {{Qt::DisplayRole, "display"}, {ItemRole, "item"}, {NameRole, "name"}, {GroupIdRole, "groupId"}};
}

void GroupListModel::Reset(std::vector<GroupItem*> items) {
    beginResetModel();
    _items = std::move(items);
    endResetModel();
    // Sent even when the new count equals the old one.
    Q_EMIT countChanged();
}

}  // namespace com::fendo::quib::tv
