/*
 * Builds the group rows from the database and keeps one of them highlighted, passing each move on
 * to the channel list so that its highlight follows. Opening stores the wanted group id and
 * enables the layer; enabling rebuilds the rows if the stored channel update stamp has changed,
 * then puts the highlight on that group. A change of row by key, click or swipe goes through
 * MoveTo. Closing only starts the slide-out, and a delayed step hides the layer afterwards.
 */
#include "player/TvPlayerGroupList.h"

#include <algorithm>

#include "engine/FrameLoop.h"
#include "input/AppInputWrapper.h"
#include "player/GroupItem.h"
#include "player/GroupListModel.h"
#include "player/TvPlayerChannelList.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

namespace {
const QString kHide = QStringLiteral("group-list-hide");
}  // namespace

TvPlayerGroupList::TvPlayerGroupList(TvPlayerChannelList* channelList, QObject* parent)
    : UiLayer(parent), _tvPlayerChannelList(channelList), _model(new GroupListModel(this)) {
    setObjectName(QStringLiteral("TvPlayerGroupList"));
    // Keys only while the channel list counts this list as open (not while
    // it slides out); Back and Left are the channel list's.
    SetLayerKind(LayerKind::Overlay);
    const auto open = [this] {
        return _tvPlayerChannelList->IsGroupListOpen() && !AppInputWrapper::IsTouchSupported();
    };
    const auto close = [this] { _tvPlayerChannelList->OnOpenGroupList(false); };
    SetKeymap({
        {UiAction::Up, [this] { NextGroup(); }, open},
        {UiAction::Down, [this] { PreviousGroup(); }, open},
        {UiAction::Submit, close, open},
        {UiAction::Right, close, open},
    });
    SetActive(false);
}

TvPlayerGroupList::~TvPlayerGroupList() {
    // The rows are children of this object and are deleted after this body has run, so their
    // requests are stopped while the rows still exist.
    for (GroupItem* item : _groupItemList) item->AbortRequest();
}

GroupListModel* TvPlayerGroupList::ModelObject() const { return _model; }

GroupItem* TvPlayerGroupList::ItemAt(int position) const {
    return position >= 0 && position < static_cast<int>(_groupItemList.size())
               ? _groupItemList[static_cast<size_t>(position)]
               : nullptr;
}

void TvPlayerGroupList::OpenGroupList(int groupId) {
    _channelGroupId = groupId;
    // Opening again while the last closing slides out keeps the list shown.
    StopRoutine(kHide);
    // During a slide-out the layer is still active, so OnEnable is called directly to take up the
    // new group id.
    if (IsActiveSelf())
        OnEnable();
    else
        SetActive(true);
    SetShowGroups(true);
}

void TvPlayerGroupList::CloseGroupList() {
    SetShowGroups(false);
    // The layer stays active for HIDE_DELAY so that the slide-out can be seen; OpenGroupList
    // cancels this step by the same name.
    Delay(kHide, HIDE_DELAY, [this] { SetActive(false); });
}

void TvPlayerGroupList::HideNow() {
    SetShowGroups(false);
    SetActive(false);
}

void TvPlayerGroupList::OnEnable() {
    // Reopening with an unchanged stamp reuses the rows and reads nothing from the database.
    if (!_isStarted || ChannelPrefs::GetChannelUpdate() != _currentChannelsUpdateTime) {
        BuildRows();
        _isStarted = true;
    }
    UpdateActiveGroupPosition();
}

void TvPlayerGroupList::OnDisable() {
    if (GroupItem* item = ItemAt(_activeGroupPosition)) item->OnDeselect();
    for (GroupItem* item : _groupItemList) item->Deactivate();
}

void TvPlayerGroupList::BuildRows() {
    for (GroupItem* item : _groupItemList) item->AbortRequest();
    std::vector<GroupItem*> old = std::move(_groupItemList);
    _groupItemList.clear();
    // The stamp is taken before the groups are read: a change that lands in between leaves the
    // stamps different, and the next enabling builds again.
    _currentChannelsUpdateTime = ChannelPrefs::GetChannelUpdate();
    int position = 0;
    for (const GroupModel& group : DbHelper::GetInstance().GetAllGroups()) {
        auto* item = new GroupItem(position++, group, this);
        item->SetClickHandler([this](int row) { ScrollToRow(row); });
        _groupItemList.push_back(item);
    }
    _model->Reset(_groupItemList);
    // The old rows are deleted only after the model has been reset to the new ones, so it is not
    // left holding deleted rows.
    for (GroupItem* item : old) delete item;
    for (size_t i = 0; i < _groupItemList.size(); ++i) {
        if (_groupItemList[i]->GetGroupModel().Id == _channelGroupId) {
            SetActivePosition(static_cast<int>(i));
            break;
        }
    }
    // Keeps the highlight in range when the wanted group is gone: position 7 with 4 rows left
    // becomes 3, and an empty list gives 0.
    SetActivePosition(std::clamp(_activeGroupPosition, 0, std::max(0, _model->Count() - 1)));
    UpdateWindow();
}

// Selects the row without calling OnGroupSelected, so opening the list does not move the channel
// highlight. An unknown group id keeps the present position.
void TvPlayerGroupList::UpdateActiveGroupPosition() {
    if (_groupItemList.empty()) return;
    if (GroupItem* item = ItemAt(_activeGroupPosition)) item->OnDeselect();
    for (size_t i = 0; i < _groupItemList.size(); ++i) {
        if (_groupItemList[i]->GetGroupModel().Id == _channelGroupId) {
            SetActivePosition(static_cast<int>(i));
            break;
        }
    }
    if (IsActiveInHierarchy()) UpdateWindow();
    if (GroupItem* item = ItemAt(_activeGroupPosition)) item->OnSelect();
}

void TvPlayerGroupList::SetActivePosition(int position) {
    if (_activeGroupPosition == position) return;
    _activeGroupPosition = position;
    Q_EMIT activeGroupPositionChanged();
}

void TvPlayerGroupList::UpdateWindow() {
    if (!IsActiveInHierarchy()) return;
    // With a remote, a highlight on row 30 keeps rows 20 to 40 active; touch doubles the reach to
    // rows 10 to 50, as a swipe passes many rows at once.
    const int half = AppInputWrapper::IsTouchSupported() ? 2 * WINDOW_HALF : WINDOW_HALF;
    for (GroupItem* item : _groupItemList) {
        if (std::abs(item->GetPosition() - _activeGroupPosition) <= half)
            item->Activate();
        else
            item->Deactivate();
    }
}

// Callers check the range first. The new row is activated by the window before it is selected, and
// the channel list is told last, when this list is already consistent.
void TvPlayerGroupList::MoveTo(int position) {
    if (GroupItem* item = ItemAt(_activeGroupPosition)) item->OnDeselect();
    SetActivePosition(position);
    UpdateWindow();
    GroupItem* item = ItemAt(position);
    if (!item) return;
    item->OnSelect();
    _tvPlayerChannelList->OnGroupSelected(item->GetGroupModel().Id);
}

void TvPlayerGroupList::NextGroup() {
    if (_activeGroupPosition + 1 < _model->Count()) MoveTo(_activeGroupPosition + 1);
}

void TvPlayerGroupList::PreviousGroup() {
    if (_activeGroupPosition - 1 >= 0) MoveTo(_activeGroupPosition - 1);
}

void TvPlayerGroupList::OnSnapSettled(int position) {
    if (_groupItemList.empty() || !ItemAt(position)) return;
    // Settling on the same row only renews its selection; the channel list hears nothing, so its
    // highlight stays on the channel the viewer had reached.
    if (position == _activeGroupPosition) {
        if (GroupItem* item = ItemAt(position)) item->OnSelect();
        return;
    }
    MoveTo(position);
}

void TvPlayerGroupList::ScrollToRow(int position) { OnSnapSettled(position); }

void TvPlayerGroupList::SetShowGroups(bool show) {
    if (_showGroups == show) return;
    _showGroups = show;
    Q_EMIT showGroupsChanged();
}

}  // namespace com::fendo::quib::tv
