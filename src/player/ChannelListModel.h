#pragma once
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

#include "storage/ChannelModel.h"
#include "storage/GroupModel.h"

namespace com::fendo::quib::tv {

class ChannelItem;

// One row of a grouped channel list: a group header, or a channel of the
// group above it. `item` is the row object while the row lies in the
// list's window (null outside it).
struct ChannelListRow {
    std::optional<GroupModel> header;
    ChannelModel channel;
    ChannelItem* item = nullptr;
    bool selected = false;

    bool IsHeader() const { return header.has_value(); }
};

// The rows of a channel list as a Qt item model, so that a view creates
// delegates only for what it shows. The owner changes the rows through the
// calls below, which report every change to the views.
class ChannelListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
    // The last group (its name, whether it has no channel).
    Q_PROPERTY(QString lastGroupName READ LastGroupName NOTIFY countChanged)
    Q_PROPERTY(bool lastGroupEmpty READ IsLastGroupEmpty NOTIFY countChanged)
    Q_PROPERTY(int lastGroupId READ LastGroupId NOTIFY countChanged)

public:
    enum Role {
        IsHeaderRole = Qt::UserRole + 1,
        NumberRole,
        NameRole,
        GroupNameRole,
        InitialsRole,
        ItemRole,
        SelectedRole,
        ChannelIdRole,
        FavoriteRole,
        // For a header row: the group that ends right before it (its name,
        // and whether it has no channel). A list drawn from the bottom up
        // shows that name above that group's rows.
        PreviousGroupNameRole,
        PreviousGroupEmptyRole,
        PreviousGroupIdRole,
    };

    explicit ChannelListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void Reset(std::vector<ChannelListRow> rows);
    void Insert(int index, ChannelListRow row);
    void Remove(int index);
    void SetItem(int index, ChannelItem* item);
    void SetSelected(int index, bool selected);

    const std::vector<ChannelListRow>& Rows() const { return _rows; }
    const ChannelListRow& At(int index) const { return _rows[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(_rows.size()); }
    bool IsChannelRow(int index) const { return index >= 0 && index < Count() && !At(index).IsHeader(); }
    // The nearest header at or before `index`, -1 when none.
    int HeaderAtOrBefore(int index) const;
    QString LastGroupName() const;
    bool IsLastGroupEmpty() const;
    int LastGroupId() const;

Q_SIGNALS:
    void countChanged();

private:
    void HeadersChanged();

    std::vector<ChannelListRow> _rows;
};

}  // namespace com::fendo::quib::tv
