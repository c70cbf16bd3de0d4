#pragma once
#include <QObject>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <optional>
#include <vector>

#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

// The zapping order and where the viewer is in it, shared by the player, the
// channel list overlay and the guide of one main group.
//
// The order is every channel row as the database orders it: the favourite
// copies (group position -1) first, then the groups in their order, so a
// favourite channel comes twice. The active entry is the playing channel;
// moves never wrap at the ends. Each change of the active channel keeps the
// one before in a short history (the remote's "last channel" and a typed
// "0" go back to it).
//
// The active channel id is also the stored one (ChannelPrefs), but the
// write is held until StoreActiveChannel(): a zap's settings write would
// otherwise sit on the way to the new channel's first picture. Reads of the
// active channel through the navigator see the new id at once.
class ChannelNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(int activeChannelId READ ActiveChannelId NOTIFY activeChannelChanged)
    Q_PROPERTY(int activePosition READ ActivePosition NOTIFY activeChannelChanged)
    Q_PROPERTY(int count READ Count NOTIFY channelListChanged)

public:
    // Entries of the zap history kept (most recent last).
    static constexpr int HISTORY_SIZE = 10;

    explicit ChannelNavigator(QObject* parent = nullptr);
    ~ChannelNavigator() override;  // stores a held active channel

    // ---- The order ----
    // Reads the order from the database (and the data stamp it belongs to).
    void ReadChannelList();
    // Reads it again only when the channel data changed since (or it is
    // empty); then finds the active channel in it. True when it was re-read.
    bool Refresh();
    const std::vector<ChannelModel>& ChannelList() const { return _channelList; }
    int Count() const { return static_cast<int>(_channelList.size()); }
    bool IsEmpty() const { return _channelList.empty(); }
    // The channel-data stamp (ChannelPrefs::GetChannelUpdate) the order was read at.
    qint64 CurrentChannelsUpdateTime() const { return _currentChannelsUpdateTime; }
    // Index of the first entry with that id; 0 when there is none.
    int FindChannelPositionById(int channelId) const;
    // Index of the first entry with that id; -1 when there is none.
    int IndexOfChannel(int channelId) const;

    // ---- The active channel ----
    int ActivePosition() const { return _activePosition; }
    // The active entry; none when the order is empty.
    std::optional<ChannelModel> ActiveChannel() const;
    // The active channel's id: the held one, else the stored one.
    int ActiveChannelId() const;
    // Finds the active channel id in the order (position 0 when absent).
    void SyncToActiveChannel();

    // Moves (no wrap-around); true when the active entry changed.
    bool MoveNext();
    bool MovePrevious();
    // Makes the entry at `position` active (clamped into the order); true
    // when it is another entry than before.
    bool MoveTo(int position);
    // Makes the first entry with that id active; false when it is the active
    // channel already (nothing changes), true otherwise (an unknown id
    // selects the first entry).
    bool SelectChannelById(int channelId);
    // Back to the channel watched before the active one; false when there is
    // none (or it is no longer in the order).
    bool SelectPreviousChannel();
    // The channel watched before the active one (0: none).
    int PreviousChannelId() const;
    // Ids of the channels watched before the active one, most recent last.
    const std::deque<int>& History() const { return _history; }

    // Writes a held active channel id to the settings (no-op when none is held).
    void StoreActiveChannel();
    bool IsActiveChannelHeld() const { return _heldActiveId.has_value(); }

    // ---- Favourite bookkeeping (channel list overlay) ----
    // Inserts a favourite copy at `position`; the active position follows the
    // playing entry.
    void AddFavoriteChannel(int position, const ChannelModel& channelModel);
    // Removes the first entry with that id. When it is the playing entry the
    // neighbour becomes active (the next one for the first entry, else the
    // one before) and true is returned: the caller tunes it.
    bool RemoveFavoriteChannel(int id);

Q_SIGNALS:
    void activeChannelChanged();
    void channelListChanged();

private:
    void Activate(int position, bool remember);
    void Remember(int channelId);

    std::vector<ChannelModel> _channelList;
    qint64 _currentChannelsUpdateTime = 0;
    int _activePosition = 0;
    std::optional<int> _heldActiveId;
    std::deque<int> _history;
};

}  // namespace com::fendo::quib::tv
