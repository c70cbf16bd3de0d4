/*
 * Runs the channel list laid over the player: group headers and channel rows from the database,
 * one highlighted row with its name, programme and still picture, and favourite edits. The
 * highlight is an index into the model; moving it updates the window of recycled ChannelItem
 * objects, then restarts preview and programme. Opening reuses the rows unless changed channel
 * data or a favourite edit stored since calls for a rebuild. Favourite edits change the rows at
 * once, collect in two pending lists and are written in the background at closing. Code that
 * inserts or removes rows must renumber the objects and shift the highlight.
 */
#include "player/TvPlayerChannelList.h"

#include <QPointer>
#include <algorithm>
#include <cstdlib>

#include "device/UtilsMessage.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "platform/VideoPlayer.h"
#include "player/ChannelItem.h"
#include "player/ChannelListModel.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/TvPlayerEpgManager.h"
#include "player/TvPlayerGroupList.h"
#include "player/TvPlayerPanel.h"
#include "storage/AppConstants.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "storage/FavoriteChannelId.h"
#include "storage/PictureElement.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
const QString kLongPress = QStringLiteral("channel-list-long-press");
constexpr const char* kTag = "Channels";

// A favourite is a copy of a channel with the id negated: channel 42 has the copy -42, so the sign
// alone tells them apart. Zero counts as a favourite id too.
bool IsFavoriteId(int id) { return id <= 0; }

// True when the list held an entry with that id.
bool DropById(std::vector<ChannelModel>& list, int id) {
    const auto end = std::remove_if(list.begin(), list.end(), [id](const ChannelModel& c) { return c.Id == id; });
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}
}  // namespace

TvPlayerChannelList::TvPlayerChannelList(TvPlayerPanel* panel, QObject* parent)
    : UiLayer(parent ? parent : panel),
      _tvPlayerPanel(panel),
      _playerDisplay(new PictureElement(this)),
      _model(new ChannelListModel(this)),
      _tvPlayerGroupList(nullptr),
      _playerEpgManager(new TvPlayerEpgManager(this)) {
    setObjectName(QStringLiteral("TvPlayerChannelList"));
    // Over the player, which takes no keys while the list is open. While the
    // group list is open (a layer above this one), Back and Left close it.
    SetLayerKind(LayerKind::Overlay);
    SetBlocksBelow(true);
    // Condition of the row keys: off while the group list is open, and off with touch support,
    // where rows are chosen by tap and swipe. It also keeps the two Left entries from applying at
    // the same time.
    const auto rows = [this] { return !_isGroupListOpen && !AppInputWrapper::IsTouchSupported(); };
    SetKeymap({
        {UiAction::Back,
         [this] {
             if (_isGroupListOpen) {
                 OnOpenGroupList(false);
             } else {
                 CloseChannelList();
             }
         }},
        {UiAction::Left, [this] { OnOpenGroupList(false); }, [this] { return _isGroupListOpen; }},
        {UiAction::Up, [this] { NextChannelRow(); }, rows},
        {UiAction::Down, [this] { PreviousChannelRow(); }, rows},
        {UiAction::Left, [this] { OnOpenGroupList(true); }, rows},
        {UiAction::Right, [this] { ChooseHighlighted(); }, rows},
        {UiAction::Submit, [this] { OnOkDown(); }, rows},
        {UiAction::SubmitUp, [this] { OnOkUp(); }, rows},
    });
    SetActive(false);
    _tvPlayerGroupList = new TvPlayerGroupList(this, this);
}

TvPlayerChannelList::~TvPlayerChannelList() {
    // Gone while open (the group torn down, the app quitting): the edits are
    // kept, also those waiting for a write on its way (queued behind it).
    SendPendingFavorites();
    for (auto& item : _items) item->AbortRequest();
}

ChannelListModel* TvPlayerChannelList::ModelObject() const { return _model; }
TvPlayerEpgManager* TvPlayerChannelList::EpgManagerObject() const { return _playerEpgManager; }
PictureElement* TvPlayerChannelList::PlayerDisplayObject() const { return _playerDisplay; }
TvPlayerGroupList* TvPlayerChannelList::GroupListObject() const { return _tvPlayerGroupList; }

VideoPlayer* TvPlayerChannelList::PreviewPlayer() {
    ChannelPlayback* playback = Playback();
    return playback ? playback->StillsPlayer() : nullptr;
}

// ---- Opening and closing -----------------------------------------------------

void TvPlayerChannelList::OpenChannelList() {
    SetActive(true);
    SetShowChannels(true);
}

void TvPlayerChannelList::CloseChannelList() {
    SetShowChannels(false);
    SetActive(false);
}

void TvPlayerChannelList::OnEnable() {
    _okPressed = false;
    _keyDownHeld = false;
    // True while an edit is not stored yet. Reading the database then would miss it again, so rows
    // known to lack an edit are rebuilt for that reason only once nothing is pending.
    const bool edited = _favoritesInFlight || !_addFavoriteChannelList.empty() || !_removeFavoriteChannelList.empty();
    if (!_isStarted || ChannelPrefs::GetChannelUpdate() != _currentChannelsUpdateTime || (_rowsMissWrite && !edited)) {
        BuildRows();
        _isStarted = true;
    } else {
        // The rows are still good, but the active channel may have changed while the list was
        // hidden, and OnDisable released the row objects. The old mark is removed, the row is
        // searched again, and UpdateWindow supplies objects before the new mark is set.
        Highlight(_activeChannelPosition, false);
        SetActivePosition(FindHighlightedRow());
        UpdateWindow();
        Highlight(_activeChannelPosition, true);
    }
    RefreshHighlighted();
    _tvPlayerGroupList->UpdateActiveGroupPosition();
}

void TvPlayerChannelList::OnDisable() {
    StopRoutine(kLongPress);
    // A release of OK that comes after the closing then chooses nothing.
    _okPressed = false;
    if (_isGroupListOpen) {
        _isGroupListOpen = false;
        Q_EMIT groupListOpenChanged();
    }
    _tvPlayerGroupList->HideNow();
    StopPreview();
    // Hidden rows hold no logos; the window comes back at the next opening.
    ReleaseAllItems();
    WritePendingFavorites();
    SetShowChannels(false);
}

void TvPlayerChannelList::WritePendingFavorites() {
    // One write at a time: edits made meanwhile wait for its answer, so that
    // a failed write given back never overtakes a later edit of the same row.
    if (!_favoritesInFlight) SendPendingFavorites();
}

void TvPlayerChannelList::SendPendingFavorites() {
    if (_addFavoriteChannelList.empty() && _removeFavoriteChannelList.empty()) return;
    std::vector<ChannelModel> additions = std::move(_addFavoriteChannelList);
    std::vector<ChannelModel> removals = std::move(_removeFavoriteChannelList);
    // A moved-from vector has no guaranteed content, so both are emptied explicitly before new
    // edits go in.
    _addFavoriteChannelList.clear();
    _removeFavoriteChannelList.clear();
    _favoritesInFlight = true;
    // Written off the main thread: a guide store may hold the database's
    // write lock for its whole download. The edits stay here until stored.
    QPointer<TvPlayerChannelList> self(this);
    DbHelper::GetInstance().StoreFavoriteChangesInBackground(
        additions, removals, [self, additions, removals](bool stored) {
            // The callback holds its own copies of both lists, so a failed write can hand them
            // back; with the list gone a failure is only logged.
            if (self) {
                self->OnFavoritesWritten(stored, additions, removals);
            } else if (!stored) {
                Log::Warning(kTag, QStringLiteral("Favourites could not be stored"));
            }
        });
}

void TvPlayerChannelList::OnFavoritesWritten(bool stored, const std::vector<ChannelModel>& additions,
                                             const std::vector<ChannelModel>& removals) {
    // Cleared first, because the last line here may send the next batch and set it again.
    _favoritesInFlight = false;
    if (!stored) {
        // Back among the pending edits, netted against what the viewer did
        // since; tried again at the next closing.
        Log::Warning(kTag, QStringLiteral("Favourites could not be stored; they are tried again"));
        // Example: adding -42 failed and the viewer removed it in the meantime, so -42 waits in
        // the removals. Dropping it there cancels both, and nothing is written for it. Without
        // such an opposite edit the copy goes back to its pending list.
        for (const ChannelModel& copy : additions)
            if (!DropById(_removeFavoriteChannelList, copy.Id)) _addFavoriteChannelList.push_back(copy);
        for (const ChannelModel& copy : removals)
            if (!DropById(_addFavoriteChannelList, copy.Id)) _removeFavoriteChannelList.push_back(copy);
        return;
    }
    // Edits of an opening that closed while this write was on its way.
    if (!IsActiveSelf()) SendPendingFavorites();
}

void TvPlayerChannelList::UpdateChannelList() {
    BuildRows();
    _isStarted = true;
    RefreshHighlighted();
}

// ---- Rows --------------------------------------------------------------------

void TvPlayerChannelList::BuildRows() {
    // Objects go back to the spares first: Reset replaces the rows holding the pointers, and
    // objects still in them could no longer be found for reuse.
    ReleaseAllItems();
    DbHelper& db = DbHelper::GetInstance();
    std::vector<ChannelListRow> rows;
    // Taken before the rows are read: a change marked during the reading leaves an older time
    // here, so the next opening reads again.
    _currentChannelsUpdateTime = ChannelPrefs::GetChannelUpdate();
    // Rows read while favourite edits are on their way (or given back by a
    // failed write) lack them: read again at an opening once they are stored.
    _rowsMissWrite = _favoritesInFlight || !_addFavoriteChannelList.empty() || !_removeFavoriteChannelList.empty();
    for (const GroupModel& group : db.GetAllGroups()) {
        ChannelListRow header;
        header.header = group;
        rows.push_back(std::move(header));
        for (ChannelModel& channel : db.GetChannelsByGroupId(group.Id)) {
            ChannelListRow row;
            row.channel = std::move(channel);
            rows.push_back(std::move(row));
        }
    }
    _model->Reset(std::move(rows));
    // Set without a signal, so that SetActivePosition sees a change even when the new rows put the
    // highlight on the same index as before.
    _activeChannelPosition = -1;
    SetActivePosition(FindHighlightedRow());
    UpdateWindow();
    Highlight(_activeChannelPosition, true);
}

int TvPlayerChannelList::FirstChannelRow() const {
    for (int i = 0; i < _model->Count(); ++i)
        if (!_model->At(i).IsHeader()) return i;
    return -1;
}

int TvPlayerChannelList::FindHighlightedRow() const {
    const int activeId =
        _tvPlayerPanel ? _tvPlayerPanel->Navigator()->ActiveChannelId() : ChannelPrefs::GetActiveChannelId();
    const auto active = DbHelper::GetInstance().GetChannelById(activeId);
    if (active) {
        // Set at the header of the channel's group and not reset, so a row with the same id that
        // stands before that header is passed over.
        bool inGroup = false;
        for (int i = 0; i < _model->Count(); ++i) {
            const ChannelListRow& row = _model->At(i);
            if (row.IsHeader()) {
                if (row.header->Id == active->GroupId) inGroup = true;
                continue;
            }
            if (inGroup && row.channel.Id == activeId) return i;
        }
    }
    // Not in the database or not among the rows: the first channel row.
    return FirstChannelRow();
}

void TvPlayerChannelList::SetActivePosition(int position) {
    if (_activeChannelPosition == position) return;
    _activeChannelPosition = position;
    Q_EMIT activeChannelPositionChanged();
}

void TvPlayerChannelList::Highlight(int position, bool on) {
    if (!_model->IsChannelRow(position)) return;
    // Marked in the model and on the object: the model's mark outlives the object's stay in the
    // row, and UpdateWindow copies it to the object that takes the row later.
    _model->SetSelected(position, on);
    if (ChannelItem* item = _model->At(position).item) item->SetSelected(on);
}

ChannelItem* TvPlayerChannelList::ItemAt(int position) const {
    return position >= 0 && position < _model->Count() ? _model->At(position).item : nullptr;
}

int TvPlayerChannelList::ActiveItemCount() const {
    return static_cast<int>(
        std::count_if(_items.begin(), _items.end(), [](const auto& item) { return item->IsActive(); }));
}

ChannelItem* TvPlayerChannelList::TakeItem() {
    // A spare is reused before a new object is made. The handlers are set once per object and work
    // on a row position, so that position must be kept current on reuse and after rows shift.
    if (!_spareItems.empty()) {
        ChannelItem* item = _spareItems.back();
        _spareItems.pop_back();
        return item;
    }
    auto item = std::make_unique<ChannelItem>(this);
    item->SetClickHandlers([this](int position) { SelectChannelOnClick(position); },
                           [this](int position) { OnChannelLongClick(position); });
    _items.push_back(std::move(item));
    return _items.back().get();
}

void TvPlayerChannelList::ReleaseAllItems() {
    for (int i = 0; i < _model->Count(); ++i) {
        if (ChannelItem* item = _model->At(i).item) {
            item->Deactivate();
            item->SetSelected(false);
            _model->SetItem(i, nullptr);
            _spareItems.push_back(item);
        }
    }
}

void TvPlayerChannelList::UpdateWindow() {
    const int count = _model->Count();
    const int half = AppInputWrapper::IsTouchSupported() ? TOUCH_WINDOW_HALF : WINDOW_HALF;
    const int centre = std::max(0, _activeChannelPosition);
    // The window surrounds the highlight and is widened, not narrowed, by the rows on screen. Were
    // half 10 and the highlight on row 4, it would be -6 to 14, which the clamps cut to 0 to 14 if
    // there are enough rows. An empty model gives high = -1, and no object is taken.
    int low = centre - half, high = centre + half;
    if (_visibleFirst >= 0 && _visibleLast >= _visibleFirst) {
        low = std::min(low, _visibleFirst - SPARE_ROWS);
        high = std::max(high, _visibleLast + SPARE_ROWS);
    }
    low = std::max(0, low);
    high = std::min(count - 1, high);
    const auto inWindow = [&](int i) { return i >= low && i <= high; };
    // Rows leaving the window give their objects back first, so the rows
    // coming in reuse them.
    for (int i = 0; i < count; ++i) {
        ChannelItem* item = _model->At(i).item;
        if (item && !inWindow(i)) {
            item->Deactivate();
            item->SetSelected(false);
            _model->SetItem(i, nullptr);
            _spareItems.push_back(item);
        }
    }
    for (int i = low; i <= high; ++i) {
        const ChannelListRow& row = _model->At(i);
        if (row.IsHeader() || row.item) continue;
        ChannelItem* item = TakeItem();
        item->SetPosition(i);
        item->SetSelected(row.selected);
        item->UpdateChannelModel(row.channel);
        item->Activate();
        _model->SetItem(i, item);
    }
}

void TvPlayerChannelList::RenumberItems(int from) {
    // Rows before `from` have not shifted. An object left with an old index would make a tap or
    // long press act on a neighbouring row.
    for (int i = std::max(0, from); i < _model->Count(); ++i)
        if (ChannelItem* item = _model->At(i).item) item->SetPosition(i);
}

void TvPlayerChannelList::SetVisibleRows(int first, int last) {
    if (first == _visibleFirst && last == _visibleLast) return;
    _visibleFirst = first;
    _visibleLast = last;
    if (IsActiveInHierarchy()) UpdateWindow();
}

// ---- Highlight ---------------------------------------------------------------

void TvPlayerChannelList::MoveHighlight(int position) {
    if (!_model->IsChannelRow(position)) return;
    // The old mark goes before the position changes, since afterwards the old index is lost.
    // UpdateWindow comes before the new mark so that the target row has an object, and StopPreview
    // before the refresh, which loads the new still.
    Highlight(_activeChannelPosition, false);
    SetActivePosition(position);
    UpdateWindow();
    Highlight(position, true);
    StopPreview();
    RefreshHighlighted();
}

void TvPlayerChannelList::NextChannelRow() {
    // Looks for the next channel row at a higher index, stepping over headers. On the last one it
    // finds nothing and the highlight stays; there is no wrap. The Up key comes here.
    for (int i = _activeChannelPosition + 1; i < _model->Count(); ++i) {
        if (_model->IsChannelRow(i)) {
            MoveHighlight(i);
            return;
        }
    }
}

void TvPlayerChannelList::PreviousChannelRow() {
    // The min keeps the start inside the model if the position lies past its end; a position of -1
    // skips the loop.
    for (int i = std::min(_activeChannelPosition, _model->Count()) - 1; i >= 0; --i) {
        if (_model->IsChannelRow(i)) {
            MoveHighlight(i);
            return;
        }
    }
    MoveHighlight(FirstChannelRow());
}

void TvPlayerChannelList::RefreshHighlighted() {
    _playerEpgManager->ClearEpg();
    if (!_model->IsChannelRow(_activeChannelPosition)) {
        if (!_channelNameText.isEmpty() || !_channelNumberText.isEmpty()) {
            _channelNameText.clear();
            _channelNumberText.clear();
            Q_EMIT channelNameTextChanged();
        }
        StopPreview();
        return;
    }
    const ChannelModel& channel = _model->At(_activeChannelPosition).channel;
    _channelNameText = channel.Name;
    _channelNumberText = QString::number(channel.Position);
    Q_EMIT channelNameTextChanged();
    LoadPreview();
    _playerEpgManager->UpdateChannelEpg(channel);
}

void TvPlayerChannelList::OnGroupSelected(int groupId) {
    for (int i = 0; i < _model->Count(); ++i) {
        const ChannelListRow& row = _model->At(i);
        if (row.IsHeader() && row.header->Id == groupId) {
            // The row after the header is the group's first channel. In an empty group that is
            // another header or the end, and the highlight stays.
            if (_model->IsChannelRow(i + 1)) MoveHighlight(i + 1);
            return;
        }
    }
}

// ---- Choosing ----------------------------------------------------------------

void TvPlayerChannelList::ChooseHighlighted() {
    if (!_model->IsChannelRow(_activeChannelPosition)) return;
    const int id = _model->At(_activeChannelPosition).channel.Id;
    // Closed first, so that the player's footer shows the new channel.
    CloseChannelList();
    if (_tvPlayerPanel) _tvPlayerPanel->OnChannelSelect(id);
}

void TvPlayerChannelList::SelectChannelOnClick(int position) {
    if (!_model->IsChannelRow(position)) return;
    // A copy, because MoveHighlight changes the model's rows before the id is used. This method
    // does not close the list itself, unlike ChooseHighlighted.
    const ChannelModel channel = _model->At(position).channel;
    Log::Info(kTag, QStringLiteral("Tap on %1").arg(channel.Name));
    if (position != _activeChannelPosition) MoveHighlight(position);
    if (_tvPlayerPanel) _tvPlayerPanel->OnChannelSelect(channel.Id);
}

void TvPlayerChannelList::OnChannelLongClick(int position) { ToggleFavorite(position); }

void TvPlayerChannelList::OnSnapSettled(int position) {
    if (!_model->IsChannelRow(position) || position == _activeChannelPosition) return;
    MoveHighlight(position);
}

void TvPlayerChannelList::OnLeftSwipe() {
    if (_isGroupListOpen)
        OnOpenGroupList(false);
    else
        CloseChannelList();
}

void TvPlayerChannelList::OnRightSwipe() {
    if (!_isGroupListOpen) OnOpenGroupList(true);
}

// ---- Group list --------------------------------------------------------------

void TvPlayerChannelList::OnOpenGroupList(bool isOpen) {
    if (_isGroupListOpen != isOpen) {
        _isGroupListOpen = isOpen;
        Q_EMIT groupListOpenChanged();
    }
    if (isOpen) {
        // The group list opens on the highlighted channel's group. A favourite copy is recognised
        // by its id, not by its GroupId, and without a highlighted channel row the favourites
        // group is taken.
        int groupId = AppConstants::FAVORITES_GROUP_ID;
        if (_model->IsChannelRow(_activeChannelPosition)) {
            const ChannelModel& channel = _model->At(_activeChannelPosition).channel;
            groupId = IsFavoriteId(channel.Id) ? AppConstants::FAVORITES_GROUP_ID : channel.GroupId;
        }
        _tvPlayerGroupList->OpenGroupList(groupId);
    } else {
        _tvPlayerGroupList->CloseGroupList();
    }
}

void TvPlayerChannelList::CloseGroupList() {
    if (_isGroupListOpen) OnOpenGroupList(false);
}

// ---- Favourites --------------------------------------------------------------

void TvPlayerChannelList::ToggleFavorite(int position) {
    if (!_model->IsChannelRow(position)) return;
    const ChannelModel& channel = _model->At(position).channel;
    if (IsFavoriteId(channel.Id)) {
        RemoveFavorite(position);
        return;
    }
    // Relies on the favourite rows coming first: the search ends at the first ordinary channel.
    // For channel 42, a row -42 means the copy exists and the long press does nothing.
    for (int i = 0; i < _model->Count(); ++i) {
        const ChannelListRow& row = _model->At(i);
        if (row.IsHeader()) continue;
        if (!IsFavoriteId(row.channel.Id)) break;
        if (row.channel.Id == -channel.Id) return;  // already a favourite
    }
    AddFavorite(position);
}

void TvPlayerChannelList::AddFavorite(int position) {
    const ChannelModel source = _model->At(position).channel;
    const ChannelModel copy = FavoriteChannelId::CreateFavoriteChannelModel(source);
    // Finds the last favourite whose number is not above the copy's; 0, the row of the leading
    // header, stands if there is none. With favourites 3 and 7 in rows 1 and 2, a copy numbered 5
    // gives a = 1 and is inserted at row 2. Equal numbers go after those present.
    int a = 0;
    for (int i = 0; i < _model->Count(); ++i) {
        const ChannelListRow& row = _model->At(i);
        if (row.IsHeader()) continue;
        if (!IsFavoriteId(row.channel.Id) || row.channel.Position > copy.Position) break;
        a = i;
    }
    const int at = a + 1;
    ChannelListRow row;
    row.channel = copy;
    _model->Insert(at, row);
    // The inserted row pushes the highlighted channel down by one; its index follows and the mark
    // stays with the row.
    if (at <= _activeChannelPosition) SetActivePosition(_activeChannelPosition + 1);
    RenumberItems(at);
    UpdateWindow();
    // The panel gets a, not the insert index. With one header in row 0, a is also the number of
    // favourites standing before the copy.
    if (_tvPlayerPanel) _tvPlayerPanel->AddFavoriteChannel(a, copy);
    // Edits net out: a copy removed and added again while the list is open
    // is still stored (storing it again would fail the whole batch).
    if (!DropById(_removeFavoriteChannelList, copy.Id)) _addFavoriteChannelList.push_back(copy);
    Utils::ShowMessage(source.Name + QLatin1Char(' ') + StringConstants::CHANNEL_WAS_SELECTED_FAVORITE());
}

void TvPlayerChannelList::RemoveFavorite(int position) {
    const ChannelModel copy = _model->At(position).channel;
    // The object leaves its row before the row is removed; otherwise the pointer would go with the
    // row and the object would not return to the spares.
    if (ChannelItem* item = _model->At(position).item) {
        item->Deactivate();
        item->SetSelected(false);
        _model->SetItem(position, nullptr);
        _spareItems.push_back(item);
    }
    const bool wasHighlighted = position == _activeChannelPosition;
    _model->Remove(position);
    RenumberItems(position);
    if (wasHighlighted) {
        // The highlight goes to the channel row before the removed one.
        _activeChannelPosition = position;
        PreviousChannelRow();
        // No channel row was left to move to, so nothing is highlighted.
        if (_activeChannelPosition == position && !_model->IsChannelRow(position)) SetActivePosition(-1);
        // Sent by hand because the index can stay the same while the row changes: removing row 1
        // of two favourites moves the second into row 1, and SetActivePosition sees no difference.
        Q_EMIT activeChannelPositionChanged();
    } else {
        if (position < _activeChannelPosition) SetActivePosition(_activeChannelPosition - 1);
        UpdateWindow();
    }
    if (_tvPlayerPanel) _tvPlayerPanel->RemoveFavoriteChannel(copy.Id);
    // An addition still pending is cancelled instead of being followed by a removal.
    if (!DropById(_addFavoriteChannelList, copy.Id)) _removeFavoriteChannelList.push_back(copy);
}

// ---- Preview -----------------------------------------------------------------

// The still comes from the group's playback component: it resolves the
// address (stored as the current one, the receiver told) and opens it on the
// stills player, which pauses on its first picture.
void TvPlayerChannelList::LoadPreview() {
    SetUrlLoadErrorText(QString());
    ChannelPlayback* playback = Playback();
    if (AppInputWrapper::IsTouchSupported() || !playback) return;
    if (!_model->IsChannelRow(_activeChannelPosition)) return;
    ConnectPlayback();
    // Set before LoadStill, because OnStillChanged and OnPreviewFirstFrame ignore the still while
    // it is false. The direct OnStillChanged call afterwards takes over the current state even if
    // no signal came.
    _previewAwaitingFrame = true;
    playback->LoadStill(_model->At(_activeChannelPosition).channel);
    OnStillChanged();
}

void TvPlayerChannelList::OnStillChanged() {
    ChannelPlayback* playback = _connectedPlayback;
    if (!playback || !_previewAwaitingFrame) {
        SetLoadingIconVisible(false);
        return;
    }
    SetLoadingIconVisible(playback->IsStillLoading());
    // An error ends the wait, so a picture signalled later is not shown next to the message.
    if (!playback->IsStillLoading() && !playback->StillErrorText().isEmpty()) {
        _previewAwaitingFrame = false;
        SetUrlLoadErrorText(playback->StillErrorText());
    }
}

void TvPlayerChannelList::OnPreviewFirstFrame() {
    if (!_previewAwaitingFrame || !_connectedPlayback) return;
    _previewAwaitingFrame = false;
    SetLoadingIconVisible(false);
    VideoPlayer* player = _connectedPlayback->StillsPlayer();
    const QImage picture = player ? player->CurrentPicture() : QImage();
    if (!picture.isNull()) {
        _playerDisplay->SetImage(picture);
        SetPreviewShown(true);
    }
}

void TvPlayerChannelList::StopPreview() {
    // Cleared first, so signals sent while the still is being stopped find no wait and show
    // nothing. With touch support LoadPreview opens no still, so there is nothing more to undo.
    _previewAwaitingFrame = false;
    if (AppInputWrapper::IsTouchSupported()) return;
    if (_connectedPlayback) _connectedPlayback->StopStill();
    SetLoadingIconVisible(false);
    SetPreviewShown(false);
    _playerDisplay->Clear();
}

ChannelPlayback* TvPlayerChannelList::Playback() { return _tvPlayerPanel ? _tvPlayerPanel->Playback() : nullptr; }

void TvPlayerChannelList::ConnectPlayback() {
    ChannelPlayback* playback = Playback();
    if (playback == _connectedPlayback) return;
    // The old component's signals are cut before the new one is connected. The early return above
    // prevents a second connection to the same component, which would run each slot twice per
    // signal.
    if (_connectedPlayback) disconnect(_connectedPlayback, nullptr, this, nullptr);
    _connectedPlayback = playback;
    if (!playback) return;
    connect(playback, &ChannelPlayback::stillReady, this, &TvPlayerChannelList::OnPreviewFirstFrame);
    connect(playback, &ChannelPlayback::stillChanged, this, &TvPlayerChannelList::OnStillChanged);
}

void TvPlayerChannelList::SetPreviewShown(bool shown) {
    if (_previewShown == shown) return;
    _previewShown = shown;
    Q_EMIT previewShownChanged();
}

void TvPlayerChannelList::SetLoadingIconVisible(bool visible) {
    if (_loadingIconVisible == visible) return;
    _loadingIconVisible = visible;
    Q_EMIT loadingIconVisibleChanged();
}

void TvPlayerChannelList::SetUrlLoadErrorText(const QString& text) {
    if (_urlLoadErrorText == text) return;
    _urlLoadErrorText = text;
    Q_EMIT urlLoadErrorTextChanged();
}

void TvPlayerChannelList::SetShowChannels(bool show) {
    if (_showChannels == show) return;
    _showChannels = show;
    Q_EMIT showChannelsChanged();
}

// ---- Keys --------------------------------------------------------------------

void TvPlayerChannelList::OnOkDown() {
    _okPressed = true;
    _keyDownHeld = false;
    Delay(kLongPress, LONG_PRESS_TIME, [this] {
        // Marks the press as used up, so that the release does not also choose the channel.
        _keyDownHeld = true;
        ToggleFavorite(_activeChannelPosition);
    });
}

void TvPlayerChannelList::OnOkUp() {
    // A short press ends the wait before it can toggle the favourite; after a long one the toggle
    // has already happened.
    StopRoutine(kLongPress);
    // Only a press that went down here ends here (OK that closed the
    // group list is released over this list).
    const bool choose = _okPressed && !_keyDownHeld;
    _okPressed = false;
    if (choose) ChooseHighlighted();
}

}  // namespace com::fendo::quib::tv
