/*
 * Declares a list model over borrowed group pointers, with three custom roles and a count that QML
 * can bind to; Reset is the one way its rows change.
 */
#pragma once
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace com::fendo::quib::tv {

class GroupItem;

// The group list's rows (GroupItem objects, owned elsewhere) as a Qt item model.
class GroupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(int count READ Count NOTIFY countChanged)

public:
    // Starts above Qt::UserRole, so the values are 257, 258 and 259 and do not collide with Qt's
    // own roles.
    enum Role { ItemRole = Qt::UserRole + 1, NameRole, GroupIdRole };

    explicit GroupListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void Reset(std::vector<GroupItem*> items);
    int Count() const { return static_cast<int>(_items.size()); }

Q_SIGNALS:
    void countChanged();

private:
    std::vector<GroupItem*> _items;
};

}  // namespace com::fendo::quib::tv
