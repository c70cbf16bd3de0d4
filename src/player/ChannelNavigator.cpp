/*
 * Keeps the ordered channel list, the active position and a bounded history of channels left. The
 * calls that switch channel go through Activate, which holds the new id in memory;
 * StoreActiveChannel later writes it to ChannelPrefs, at the latest on destruction. While an id is
 * held it takes precedence over the stored one. Refresh rereads the list when its update time has
 * changed and then finds the position again from the id, since positions can shift between reads.
 */
#include "player/ChannelNavigator.h"

#include <algorithm>

#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

ChannelNavigator::ChannelNavigator(QObject* parent) : QObject(parent) {}

ChannelNavigator::~ChannelNavigator() { StoreActiveChannel(); }

void ChannelNavigator::ReadChannelList() {
    // The time is read before the list, so an update landing between the two leaves a differing
    // time and the next Refresh rereads.
    _currentChannelsUpdateTime = ChannelPrefs::GetChannelUpdate();
    _channelList = DbHelper::GetInstance().GetAllChannels();
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when its
    // bounds cross.
    _activePosition = std::clamp(_activePosition, 0, std::max(0, Count() - 1));
    Q_EMIT channelListChanged();
}

bool ChannelNavigator::Refresh() {
    const bool reread = _channelList.empty() || ChannelPrefs::GetChannelUpdate() != _currentChannelsUpdateTime;
    if (reread) ReadChannelList();
    SyncToActiveChannel();
    return reread;
}

int ChannelNavigator::IndexOfChannel(int channelId) const {
    for (size_t i = 0; i < _channelList.size(); ++i)
        if (_channelList[i].Id == channelId) return static_cast<int>(i);
    return -1;
}

int ChannelNavigator::FindChannelPositionById(int channelId) const {
    const int index = IndexOfChannel(channelId);
    // An unknown id falls back to the first entry. Code that must tell the difference uses
    // IndexOfChannel, which gives -1.
    return index < 0 ? 0 : index;
}

std::optional<ChannelModel> ChannelNavigator::ActiveChannel() const {
    if (_channelList.empty()) return std::nullopt;
    return _channelList[static_cast<size_t>(std::clamp(_activePosition, 0, Count() - 1))];
}

int ChannelNavigator::ActiveChannelId() const {
    return _heldActiveId ? *_heldActiveId : ChannelPrefs::GetActiveChannelId();
}

void ChannelNavigator::SyncToActiveChannel() {
    const int position = FindChannelPositionById(ActiveChannelId());
    if (position == _activePosition) return;
    _activePosition = position;
    Q_EMIT activeChannelChanged();
}

void ChannelNavigator::Remember(int channelId) {
    // 0 stands for no channel, as in PreviousChannelId; negative ids are kept.
    if (channelId == 0) return;
    // Only a repeat of the newest entry is dropped, so an id can occur several times further back.
    if (!_history.empty() && _history.back() == channelId) return;
    _history.push_back(channelId);
    while (static_cast<int>(_history.size()) > HISTORY_SIZE) _history.pop_front();
}

void ChannelNavigator::Activate(int position, bool remember) {
    if (_channelList.empty()) return;
    position = std::clamp(position, 0, Count() - 1);
    // Must be read before _heldActiveId is overwritten below, or the channel being left would be
    // lost to the history.
    const int before = ActiveChannelId();
    _activePosition = position;
    const int id = _channelList[static_cast<size_t>(position)].Id;
    if (remember && before != id) Remember(before);
    _heldActiveId = id;
    Q_EMIT activeChannelChanged();
}

bool ChannelNavigator::MoveNext() {
    // The ends do not wrap around: at the last entry nothing moves.
    if (_activePosition + 1 >= Count()) return false;
    Activate(_activePosition + 1, true);
    return true;
}

bool ChannelNavigator::MovePrevious() {
    if (_activePosition - 1 < 0 || _channelList.empty()) return false;
    Activate(_activePosition - 1, true);
    return true;
}

bool ChannelNavigator::MoveTo(int position) {
    if (_channelList.empty()) return false;
    position = std::clamp(position, 0, Count() - 1);
    // Worked out before Activate changes both values. The ids are compared as well because the
    // same position can hold another channel than the active id names.
    const bool changed = position != _activePosition || _channelList[size_t(position)].Id != ActiveChannelId();
    Activate(position, true);
    return changed;
}

bool ChannelNavigator::SelectChannelById(int channelId) {
    if (channelId == ActiveChannelId() || _channelList.empty()) return false;
    Activate(FindChannelPositionById(channelId), true);
    return true;
}

int ChannelNavigator::PreviousChannelId() const {
    const int active = ActiveChannelId();
    // Searches from the newest entry, passing over the active channel and ids no longer in the
    // list. With history 3, 5, 7 and 7 active the result is 5, or 3 once channel 5 is gone.
    for (auto it = _history.rbegin(); it != _history.rend(); ++it)
        if (*it != active && IndexOfChannel(*it) >= 0) return *it;
    return 0;
}

bool ChannelNavigator::SelectPreviousChannel() {
    const int previous = PreviousChannelId();
    if (previous == 0) return false;
    // Going back swaps the two: the channel left now is the next "previous".
    const int index = IndexOfChannel(previous);
    Activate(index, true);
    return true;
}

void ChannelNavigator::StoreActiveChannel() {
    if (!_heldActiveId) return;
    const int id = *_heldActiveId;
    // From here on ActiveChannelId reads the preferences again, so the id is copied first and
    // written below if it differs.
    _heldActiveId.reset();
    if (ChannelPrefs::GetActiveChannelId() != id) ChannelPrefs::SetActiveChannelId(id);
}

void ChannelNavigator::AddFavoriteChannel(int position, const ChannelModel& channelModel) {
    position = std::clamp(position, 0, Count());
    _channelList.insert(_channelList.begin() + position, channelModel);
    // An insertion at or before the active entry pushes it down by one: active 4 with an insertion
    // at 4 becomes 5, still the same channel. In a list that was empty the new entry itself sits
    // at position 0, so nothing shifts.
    if (position <= _activePosition && _channelList.size() > 1) ++_activePosition;
    Q_EMIT channelListChanged();
}

bool ChannelNavigator::RemoveFavoriteChannel(int id) {
    const int index = IndexOfChannel(id);
    if (index < 0) return false;  // not in the order: nothing removed
    bool changed = false;
    if (index == _activePosition) {
        if (index == 0) {
            // The next entry plays; after the removal it is the first.
            if (Count() > 1) {
                Activate(1, true);
                changed = true;
            }
            // Activate set the position to 1, and the erase below moves that entry to 0. For a
            // sole entry the max keeps the position at 0 instead of -1.
            _activePosition = std::max(0, _activePosition - 1);
        } else {
            // The entry before the removed one keeps its index through the erase, so no correction
            // follows.
            Activate(index - 1, true);
            changed = true;
        }
    } else if (index < _activePosition) {
        // With 5 active, removing entry 2 leaves the same channel at 4.
        --_activePosition;
    }
    // Erasing comes last because the indexes above refer to the list with the entry still in it.
    _channelList.erase(_channelList.begin() + index);
    Q_EMIT channelListChanged();
    // Activate already emitted this while the removed entry was in the list; it is repeated now
    // that list and position agree.
    if (changed) Q_EMIT activeChannelChanged();
    return changed;
}

}  // namespace com::fendo::quib::tv
