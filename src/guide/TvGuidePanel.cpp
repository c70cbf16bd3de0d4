/*
 * Runs the guide screen: a list of channels, a sliding time window and one selected channel and
 * cell, kept in step with the details, the now line and the preview. The window and the channel
 * list are set first, then the rows are refilled, then the channel is selected, since selection
 * looks for a row bound to it. Rows and cells report back through HandleChannelSelection() and
 * OnEpgSelected(). A selected channel whose id differs from the stored active one is stored and
 * tuned.
 */
#include "guide/TvGuidePanel.h"

#include <QCoreApplication>
#include <QDateTime>

#include "engine/FrameLoop.h"
#include "guide/ChannelEpgItem.h"
#include "guide/EpgItem.h"
#include "guide/EpgTimePeriodList.h"
#include "guide/GuideRowList.h"
#include "guide/TvGuideGroupDialog.h"
#include "guide/TvGuideSearch.h"
#include "input/AppInputWrapper.h"
#include "platform/VideoPlayers.h"
#include "player/ChannelPlayback.h"
#include "player/InputChannelPosition.h"
#include "session/QuibApiManager.h"
#include "storage/AppConstants.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/MainNavigator.h"
#include "ui/TextCase.h"

namespace com::fendo::quib::tv {

namespace {
const QString kScroll = QStringLiteral("guide-scroll");
const QString kHideGroupDialog = QStringLiteral("hide-group-dialog");

// Remainder in 0 to divisor - 1 for a positive divisor, also for a negative value: -10 with 1800
// gives 1790, where % gives -10.
qint64 FloorMod(qint64 value, qint64 divisor) {
    const qint64 r = value % divisor;
    return r < 0 ? r + divisor : r;
}
}  // namespace

TvGuidePanel::TvGuidePanel(QObject* parent)
    : UiLayer(parent),
      _rows(new GuideRowList(this, this)),
      _timeHeader(new EpgTimePeriodList(this)),
      _groupDialog(new TvGuideGroupDialog(this)),
      _search(new TvGuideSearch(this)),
      _inputChannelPosition(new InputChannelPosition(this)) {
    setObjectName(QStringLiteral("TvGuidePanel"));
    _timeHeader->SetLabelSpacing(_hourWidth / 2);
    // A key that a view acted on already (OK on a search result) is dropped.
    const auto key = [this](std::function<void()> command) {
        return [this, command = std::move(command)] {
            if (Loop().FrameCount() > _ignoreKeysUntilFrame) command();
        };
    };
    SetKeymap({
        {UiAction::Back, key([] {
             if (auto* navigation = MainNavigator::Current()) navigation->OpenHomePanel();
         })},
        {UiAction::Right, key([this] { SelectNextEpg(); })},
        {UiAction::Left, key([this] { SelectPreviousEpg(); })},
        {UiAction::Up, key([this] { SelectPreviousChannel(); })},
        {UiAction::Down, key([this] { SelectNextChannel(); })},
        {UiAction::Submit, key([this] { HandleChannelEpgSubmit(); })},
        {UiAction::Menu, key([this] { ShowGroupDialog(); })},
        {UiAction::Digits,
         key([this] { _inputChannelPosition->HandlePressedNumber(AppInputWrapper::GetNumberKeyDown()); })},
    });
    SetActive(false);
}

TvGuidePanel::~TvGuidePanel() = default;

ChannelEpgItem* TvGuidePanel::SelectedRow() const { return _lastSelectedChannelItem.data(); }
EpgItem* TvGuidePanel::SelectedCell() const { return _lastSelectedEpgItem.data(); }

GuideRowList* TvGuidePanel::RowsObject() const { return _rows; }
EpgTimePeriodList* TvGuidePanel::TimeHeaderObject() const { return _timeHeader; }
TvGuideGroupDialog* TvGuidePanel::GroupDialogObject() const { return _groupDialog; }
TvGuideSearch* TvGuidePanel::SearchObject() const { return _search; }
InputChannelPosition* TvGuidePanel::InputChannelPositionObject() const { return _inputChannelPosition; }
// Never makes the shared player: the view binds to it once a tune made it
// (mediaPlayerChanged).
VideoPlayer* TvGuidePanel::MediaPlayerObject() const {
    return _playback ? _playback->CurrentPlayer() : static_cast<VideoPlayer*>(_pendingPlayer.data());
}

void TvGuidePanel::SetPlayback(ChannelPlayback* playback) {
    if (_playback == playback) return;
    // Cuts the connections to the former playback, whose signals would otherwise still reach this
    // screen.
    if (_playback) disconnect(_playback, nullptr, this, nullptr);
    _playback = playback;
    if (!playback) return;
    if (_pendingPlayer) playback->SetPlayer(_pendingPlayer);
    connect(playback, &ChannelPlayback::stateChanged, this, &TvGuidePanel::loadingIconVisibleChanged);
    connect(playback, &ChannelPlayback::playerChanged, this, &TvGuidePanel::mediaPlayerChanged);
    Q_EMIT mediaPlayerChanged();
}

ChannelPlayback* TvGuidePanel::Playback() {
    // Made when first needed; going through SetPlayback() also connects its signals and hands over
    // a player set earlier.
    if (!_playback) SetPlayback(new ChannelPlayback(this));
    return _playback;
}

VideoPlayer* TvGuidePanel::MediaPlayer() const { return _playback ? _playback->Player() : _pendingPlayer.data(); }

void TvGuidePanel::SetMediaPlayer(VideoPlayer* player) {
    // Remembered as well, so that a playback set later gets the same player.
    _pendingPlayer = player;
    Playback()->SetPlayer(player);
}

bool TvGuidePanel::IsLoadingIconVisible() const {
    return _playback && _playback->IsShownBy(this) && _playback->IsLoading();
}

qint64 TvGuidePanel::NowUnixSeconds() const { return DateUtils::GetCurrentUnixTime(); }

void TvGuidePanel::SetGridGeometry(double rowHeight, double viewportHeight, double programmeAreaWidth) {
    // The area spans two hours: 1200 units give 600 an hour and labels 300 apart.
    const double hourWidth = programmeAreaWidth > 0 ? programmeAreaWidth / 2 : DEFAULT_HOUR_WIDTH;
    const bool rowsChanged = rowHeight != _rows->RowHeight() || viewportHeight != _rows->ViewportHeight();
    const bool widthChanged = hourWidth != _hourWidth;
    if (!rowsChanged && !widthChanged) return;
    _hourWidth = hourWidth;
    _timeHeader->SetLabelSpacing(_hourWidth / 2);
    _rows->SetGeometry(rowHeight, viewportHeight);
    Q_EMIT geometryChanged();
    if (!_isStarted) return;
    if (rowsChanged) {
        // The number of row objects follows the viewport: bind them anew and
        // keep the selected channel in view.
        const int selected = _selectedChannelPosition;
        UpdateList();
        if (!_channelModelList.empty()) {
            // UpdateList() put the first row back to 0 and dropped the selected row, so the
            // position is worked out again; the refill follows whether or not it moved.
            FindCellPositionForChannel(selected);
            _rows->Refill(_selectedCellPosition);
            SetActiveChannelAtPosition(selected);
        }
    } else {
        UpdateChannelEpgs();
    }
    // The now line's x depends on the hour width, so it is worked out again even within the same
    // second.
    RefreshNow(true);
}

// ---- Lifecycle -------------------------------------------------------------

void TvGuidePanel::Start() {
    HandleTouchButtonVisibility();
    // Until this is set, OnEnable() and SetGridGeometry() do not load or refill rows, so the first
    // load happens here.
    _isStarted = true;
    _inputChannelPosition->AddListener([this](int channelId) { SelectChannelById(channelId); });
    // A typed number names a channel of the group shown (the first row with
    // that number: the favourite copy in the list of all channels).
    _inputChannelPosition->SetChannelLookup([this](int number) -> std::optional<int> {
        for (const ChannelModel& channel : _channelModelList)
            if (channel.Position == number) return channel.Id;
        return std::nullopt;
    });
    // The window comes first, because UpdateChannels() ends by updating the header and the rows
    // for it.
    CalculateEpgPeriod();
    UpdateChannels();
}

void TvGuidePanel::OnEnable() {
    if (!IsGroupDialogVisible()) RequestFocusAtEndOfFrame(QString::fromLatin1(GRID));
    if (_isStarted) {
        // A new showing goes back to the current half hour and to the list of all channels,
        // whatever window or group was open before.
        CalculateEpgPeriod();
        UpdateChannels();
    }
    // The preview continues what is open when it is the active channel, or
    // plays the active channel.
    Playback()->Show(this);
    // UpdateChannels() selects the stored active channel, whose id has not changed, so
    // UpdateChannel() does not tune; the preview depends on this call.
    if (const auto channel = DbHelper::GetInstance().GetChannelById(ChannelPrefs::GetActiveChannelId()))
        Playback()->Resume(*channel);
}

void TvGuidePanel::OnDisable() {
    StopRoutine(kScroll);
    // _playback is used directly, since Playback() would make one just to hide it.
    if (_playback) _playback->Hide(this);
    _groupDialog->SetActive(false);
    _search->SetActive(false);
    Q_EMIT groupDialogVisibleChanged();
    Q_EMIT searchVisibleChanged();
    HandleTouchButtonVisibility();
    for (ChannelEpgItem* row : _rows->Rows()) row->ReleaseLogo();
}

void TvGuidePanel::Update() { RefreshNow(false); }

void TvGuidePanel::RefreshNow(bool force) {
    const qint64 now = NowUnixSeconds();
    // Unforced calls within the same second end here, which keeps frequent calls of Update()
    // cheap.
    if (!force && now == _nowSeconds) return;
    _nowSeconds = now;
    const qint64 offset = now - _windowBegin;
    // With 600 units an hour, 1800 seconds into the window gives x = 300; -1 stands for a time
    // outside the window.
    const double x = offset >= 0 && offset < WINDOW_SECONDS ? _hourWidth * static_cast<double>(offset) / 3600.0 : -1;
    if (x != _nowLineX) {
        _nowLineX = x;
        Q_EMIT nowLineXChanged();
    }
    const qint64 minute = now / 60;
    if (force || minute != _nowMinute) {
        _nowMinute = minute;
        for (ChannelEpgItem* row : _rows->Rows()) row->RefreshTimeFlags(now);
    }
}

// ---- Group dialog ----------------------------------------------------------

bool TvGuidePanel::IsGroupDialogVisible() const { return _groupDialog->IsActiveSelf(); }

void TvGuidePanel::ShowGroupDialog() {
    if (IsGroupDialogVisible()) return;
    _groupDialog->SetActive(true);
    Q_EMIT groupDialogVisibleChanged();
    HandleTouchButtonVisibility();
}

void TvGuidePanel::HideGroupDialog() {
    // Stops a pending delayed hide first, even when the dialog is closed already, so that it
    // cannot close a dialog opened again later.
    StopRoutine(kHideGroupDialog);
    if (!IsGroupDialogVisible()) return;
    _groupDialog->SetActive(false);
    Q_EMIT groupDialogVisibleChanged();
    HandleTouchButtonVisibility();
    // The focus returns to the grid only while the guide itself is on show; a hidden guide does
    // not ask for it.
    if (IsActiveInHierarchy()) RequestFocus(QString::fromLatin1(GRID));
}

void TvGuidePanel::OnGroupSelected(const QString& groupName, int id) {
    _groupName = groupName;
    _channelModelList = id == AppConstants::ALL_GROUP_ID ? DbHelper::GetInstance().GetAllChannels()
                                                         : DbHelper::GetInstance().GetChannelsByGroupId(id);
    UpdateList();
    if (!_channelModelList.empty()) {
        // Selecting the first channel also tunes it when it is not the active one, so choosing a
        // group can change what plays.
        SetActiveChannelAtPosition(0);
    } else {
        DeselectEpgItem();
        if (_lastSelectedChannelItem) _lastSelectedChannelItem->DeselectChannel();
        _lastSelectedChannelItem = nullptr;
        // An empty group has no channel to name, so ChannelLabel() falls back to the group name
        // alone.
        _channelName.clear();
        _channelNumber.clear();
    }
    Q_EMIT detailsChanged();
    Delay(kHideGroupDialog, HIDE_GROUP_DIALOG_DELAY, [this] { HideGroupDialog(); });
}

// ---- Programme search ------------------------------------------------------

bool TvGuidePanel::IsSearchVisible() const { return _search->IsActiveSelf(); }

void TvGuidePanel::ShowSearch() {
    if (IsSearchVisible()) return;
    StopRoutine(kHideGroupDialog);
    // The dialog is closed directly, because HideGroupDialog() would ask for the focus on the grid
    // while the search is opening.
    _groupDialog->SetActive(false);
    Q_EMIT groupDialogVisibleChanged();
    _search->SetActive(true);
    Q_EMIT searchVisibleChanged();
    HandleTouchButtonVisibility();
}

void TvGuidePanel::HideSearch() {
    if (!IsSearchVisible()) return;
    _search->SetActive(false);
    Q_EMIT searchVisibleChanged();
    HandleTouchButtonVisibility();
    if (IsActiveInHierarchy()) RequestFocus(QString::fromLatin1(GRID));
}

// Called in frame 100 it stores 101, and a key command runs when the frame count is greater, so
// frames 100 and 101 drop keys and 102 takes them again.
void TvGuidePanel::IgnoreKeysOfNextFrame() { _ignoreKeysUntilFrame = Loop().FrameCount() + 1; }

void TvGuidePanel::ShowProgramme(const ChannelModel& channel, const EpgModel& programme) {
    const auto indexOf = [this, &channel] {
        for (int i = 0; i < static_cast<int>(_channelModelList.size()); ++i)
            if (_channelModelList[static_cast<size_t>(i)].ChannelId == channel.ChannelId) return i;
        return -1;
    };
    int index = indexOf();
    if (index < 0) {
        // The channel may lie outside the group shown, so the list of all channels is loaded and
        // searched once more.
        LoadChannelsByChannelId();
        index = indexOf();
    }
    if (index < 0) return;
    // The window starts at the last hh:00 or hh:30 before the programme.
    const qint64 ticks = DateUtils::ToLocalTicks(QDateTime::fromSecsSinceEpoch(programme.Begin, Qt::UTC));
    // A programme that begins at 20:47 local time is 17 minutes into its half hour, so 1020
    // seconds are taken off and the window starts at 20:30.
    SetWindowBegin(programme.Begin - FloorMod(ticks, 30 * DateUtils::TICKS_PER_MINUTE) / DateUtils::TICKS_PER_SECOND);
    _lastSelectedEpgBegin = programme.Begin;
    DeselectEpgItem();
    UpdateChannelEpgs();
    StopRoutine(kScroll);
    // The rows must hold the channel before it is selected, as SetActiveChannelAtPosition() looks
    // for a bound row.
    if (FindCellPositionForChannel(index)) _rows->Refill(_selectedCellPosition);
    SetActiveChannelAtPosition(index);
}

void TvGuidePanel::HandleTouchButtonVisibility() {
    if (!AppInputWrapper::IsTouchSupported()) return;
    const bool dialog = IsGroupDialogVisible() || IsSearchVisible();
    if (_homeButtonVisible == !dialog && _categoryButtonVisible == !dialog && _closeCategoryButtonVisible == dialog)
        return;
    _homeButtonVisible = !dialog;
    _categoryButtonVisible = !dialog;
    _closeCategoryButtonVisible = dialog;
    Q_EMIT touchButtonsChanged();
}

// ---- Window ----------------------------------------------------------------

void TvGuidePanel::SetWindowBegin(qint64 unixSeconds) {
    // _windowBegin and _beginTimeTicks are the same instant, as unix seconds and as local ticks,
    // so they are set together. Nothing is redrawn here: callers follow with UpdateChannelEpgs()
    // or UpdateChannels().
    _windowBegin = unixSeconds;
    _beginTimeTicks = DateUtils::ToLocalTicks(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC));
}

void TvGuidePanel::CalculateEpgPeriod() {
    // The last instant at which the local clock showed hh:00 or hh:30.
    const QDateTime now = DateUtils::Now();
    const qint64 nowTicks = DateUtils::ToLocalTicks(now);
    // Measured on the local clock, because a zone's offset need not be a multiple of 30 minutes:
    // at UTC+5:45, 05:00 UTC is 10:45, so 15 minutes are taken off and the window starts at 10:30
    // local time.
    const qint64 intoHalfHour = FloorMod(nowTicks, 30 * DateUtils::TICKS_PER_MINUTE);
    const qint64 nowUnixTicks = now.toMSecsSinceEpoch() * 10000;
    SetWindowBegin((nowUnixTicks - intoHalfHour) / DateUtils::TICKS_PER_SECOND);
    auto& db = DbHelper::GetInstance();
    _minimalBegin = db.GetEpgMinimalBegin();
    _maximalEnd = db.GetEpgMaximalEnd();
}

void TvGuidePanel::ShowNextEpgPeriod() {
    if (_windowBegin + WINDOW_SECONDS >= _maximalEnd) return;
    SetWindowBegin(_windowBegin + WINDOW_SECONDS);
    UpdateChannelEpgs();
}

void TvGuidePanel::ShowPreviousEpgPeriod() {
    // Steps have a fixed length and are not cut short, so the window may come to start before the
    // earliest programme; after that it goes back no further.
    if (_windowBegin <= _minimalBegin) return;
    SetWindowBegin(_windowBegin - WINDOW_SECONDS);
    UpdateChannelEpgs();
}

void TvGuidePanel::UpdateChannelEpgs() {
    _timeHeader->UpdateTime(_windowBegin);
    for (ChannelEpgItem* row : _rows->Rows())
        if (row->IsBound()) row->UpdateActiveEpgList();
    // Comes after the rows have taken the new window, so that the selected row picks a cell from
    // that window.
    if (_lastSelectedChannelItem) _lastSelectedChannelItem->SelectNearEpgItem();
    // Forced, because moving the window shifts the now line even within the same second.
    RefreshNow(true);
}

// ---- Channels --------------------------------------------------------------

void TvGuidePanel::UpdateChannels() {
    const int activeId = ChannelPrefs::GetActiveChannelId();
    LoadChannelsByChannelId();
    SelectChannelById(activeId);
    UpdateChannelEpgs();
}

QString TvGuidePanel::ChannelLabel() const {
    const QString group = TextCase::Capitals(_groupName);
    if (_channelName.isEmpty()) return group;
    // The three texts go in through one arg() call, so a % sign in a group or channel name is not
    // taken for a place marker.
    return QStringLiteral("%1  \u00b7  %2  %3").arg(group, _channelNumber, TextCase::Capitals(_channelName));
}

void TvGuidePanel::LoadChannelsByChannelId() {
    _groupName = QCoreApplication::translate("Ui", "ALL");
    _channelModelList = DbHelper::GetInstance().GetAllChannels();
    Q_EMIT detailsChanged();
    UpdateList();
}

void TvGuidePanel::UpdateList() {
    StopRoutine(kScroll);
    // The cells of the old rows go with them.
    DeselectEpgItem();
    _lastSelectedChannelItem = nullptr;
    // Set before Refill(), which unbinds the row objects at or beyond this count.
    _rows->SetItemCount(static_cast<int>(_channelModelList.size()));
    _rows->Refill(0);
    _selectedCellPosition = 0;
    // Read after Refill(), which makes the row objects; it includes the spare, so it is 8 when 7
    // rows fit.
    _visibleItemsCount = _rows->Count();
}

ChannelModel TvGuidePanel::GetChannelAtPosition(int position) const {
    if (position < 0 || position >= static_cast<int>(_channelModelList.size())) return {};
    return _channelModelList[static_cast<size_t>(position)];
}

void TvGuidePanel::SelectChannelById(int channelId) {
    for (int i = 0; i < static_cast<int>(_channelModelList.size()); ++i) {
        if (_channelModelList[static_cast<size_t>(i)].Id != channelId) continue;
        if (FindCellPositionForChannel(i)) {
            StopRoutine(kScroll);
            _rows->Refill(_selectedCellPosition);
        }
        SetActiveChannelAtPosition(i);
    }
}

void TvGuidePanel::SetActiveChannelAtPosition(int position) {
    DeselectEpgItem();
    if (_lastSelectedChannelItem) _lastSelectedChannelItem->DeselectChannel();
    _lastSelectedChannelItem = nullptr;
    _selectedChannelPosition = position;
    // When no row holds the position, the selected row stays null until HandleChannelSelection()
    // is given a row bound to it, for example once a scroll has brought the channel in.
    for (ChannelEpgItem* row : _rows->Rows()) {
        if (row->IsBound() && row->Position() == position) {
            _lastSelectedChannelItem = row;
            row->SelectChannelEpg();
            break;
        }
    }
    UpdateChannel();
}

void TvGuidePanel::UpdateChannel() {
    if (_selectedChannelPosition < 0 || _selectedChannelPosition >= static_cast<int>(_channelModelList.size())) return;
    const ChannelModel& channel = _channelModelList[static_cast<size_t>(_selectedChannelPosition)];
    _channelName = channel.Name;
    _channelNumber = QString::number(channel.Position);
    Q_EMIT detailsChanged();
    // Choosing the active channel again, as after a reload, does not restart its stream; a new id
    // is stored and tuned at once.
    if (channel.Id != ChannelPrefs::GetActiveChannelId()) {
        ChannelPrefs::SetActiveChannelId(channel.Id);
        LoadActiveChannelUrl();
    }
}

// Moves the first row, _selectedCellPosition, by the least amount that brings channel p into range
// and returns true when it moved; the caller then refills or scrolls. The range keeps k rows above
// p and k - 1 below it in the viewport, where the list has them. With n = 20, v = 8, k = 2 and p =
// 10, low is 5 and high is 8: c = 0 becomes 5, c = 12 becomes 8 and c = 6 stays.
bool TvGuidePanel::FindCellPositionForChannel(int p) {
    const int n = static_cast<int>(_channelModelList.size());
    const int v = _visibleItemsCount;
    const int k = _scrollItemOffset;
    int& c = _selectedCellPosition;
    // The last row object is the spare below the viewport: every channel is
    // in view only when there are fewer channels than row objects.
    if (n < v) return false;
    int low = p + k - v;
    // Near the end there are fewer rows left to keep below p: with n = 20, v = 8 and k = 2, both p
    // = 18 and p = 19 give 13, so rows 13 to 19 fill the viewport.
    if (p <= n - k) low += 1;
    if (c < low) {
        c = low;
        return true;
    }
    const int high = std::max(p - k, 0);
    if (c > high) {
        c = high;
        return true;
    }
    return false;
}

void TvGuidePanel::SelectNextChannel() {
    if (_channelModelList.empty()) return;
    if (_selectedChannelPosition + 1 >= static_cast<int>(_channelModelList.size())) return;
    SetActiveChannelAtPosition(_selectedChannelPosition + 1);
    ScrollToSelectedChannel();
}

void TvGuidePanel::SelectPreviousChannel() {
    if (_channelModelList.empty()) return;
    if (_selectedChannelPosition - 1 < 0) return;
    SetActiveChannelAtPosition(_selectedChannelPosition - 1);
    ScrollToSelectedChannel();
}

void TvGuidePanel::ScrollToSelectedChannel() {
    if (!FindCellPositionForChannel(_selectedChannelPosition)) return;
    // The scroll starts from wherever the list stands, so a key pressed during a scroll turns it
    // towards the new row without a jump.
    _rows->ScrollTo(_selectedCellPosition, _scrollSpeed);
    StartRoutine(kScroll, [this](double dt) { return _rows->Step(dt); });
}

void TvGuidePanel::SelectNextEpg() {
    if (_channelModelList.empty() || !_lastSelectedChannelItem) return;
    // When the row reports no further cell, the window moves on, and UpdateChannelEpgs() has the
    // row pick a cell there.
    if (!_lastSelectedChannelItem->SelectNextEpg()) ShowNextEpgPeriod();
}

void TvGuidePanel::SelectPreviousEpg() {
    if (_channelModelList.empty() || !_lastSelectedChannelItem) return;
    if (!_lastSelectedChannelItem->SelectPreviousEpg()) ShowPreviousEpgPeriod();
}

// ---- Rows and cells --------------------------------------------------------

void TvGuidePanel::HandleChannelSelection(ChannelEpgItem* row) {
    if (!row) return;
    // An object that showed selected channel 3 and is rebound to 11 loses the selection, while
    // _selectedChannelPosition stays 3, so that a row passed in later with position 3 is selected
    // again.
    if (row == _lastSelectedChannelItem && row->Position() != _selectedChannelPosition) {
        // The row object now shows another channel; its cells are gone.
        _lastSelectedChannelItem = nullptr;
        DeselectEpgItem();
    }
    if (row->Position() != _selectedChannelPosition) return;
    _lastSelectedChannelItem = row;
    row->SelectChannelEpg();
}

void TvGuidePanel::SelectChannelOnTouch(ChannelEpgItem* row) {
    if (!row || row == _lastSelectedChannelItem) return;
    if (_lastSelectedChannelItem) _lastSelectedChannelItem->DeselectChannel();
    DeselectEpgItem();
    _lastSelectedChannelItem = row;
    // Set before UpdateChannel(), which reads it to show and tune the channel. No cell is selected
    // here: EpgItem::OnEpgClick() does that next.
    _selectedChannelPosition = row->Position();
    UpdateChannel();
}

void TvGuidePanel::OnEpgSelected(EpgItem* cell) {
    if (!cell) return;
    if (_lastSelectedEpgItem && _lastSelectedEpgItem != cell) DeselectEpgItem();
    _lastSelectedEpgItem = cell;
    const EpgModel& programme = cell->Model();
    // This time outlives the cell's selection: DeselectEpgItem() clears the details but not this
    // value.
    _lastSelectedEpgBegin = programme.Begin;
    SetDetails(programme.Title,
               QStringLiteral("%1 - %2").arg(DateUtils::GetLocalUnixHourMinute(programme.Begin),
                                             DateUtils::GetLocalUnixHourMinute(programme.End)),
               programme.Description);
}

void TvGuidePanel::DeselectEpgItem() {
    if (_lastSelectedEpgItem) _lastSelectedEpgItem->OnDeselect();
    _lastSelectedEpgItem = nullptr;
    ClearEpgDescription();
}

void TvGuidePanel::ClearEpgDescription() { SetDetails({}, {}, {}); }

void TvGuidePanel::SetDetails(const QString& title, const QString& time, const QString& description) {
    // Deselecting when no details were shown ends here without a signal.
    if (title == _programmeTitle && time == _programmeTime && description == _programmeDescription) return;
    _programmeTitle = title;
    _programmeTime = time;
    _programmeDescription = description;
    Q_EMIT detailsChanged();
}

void TvGuidePanel::HandleChannelEpgSubmit() {
    // No tuning is needed here, since selecting a channel has already stored it as the active one
    // and tuned it if it was new.
    if (auto* navigation = MainNavigator::Current()) navigation->OpenTvPlayerPanel();
}

// ---- Touch -----------------------------------------------------------------

void TvGuidePanel::OnLeftSwipe() {
    // A swipe to the left brings in later programmes; while the group dialog is open it does
    // nothing.
    if (!IsGroupDialogVisible()) ShowNextEpgPeriod();
}

void TvGuidePanel::OnRightSwipe() {
    if (!IsGroupDialogVisible()) ShowPreviousEpgPeriod();
}

void TvGuidePanel::OnHomeButtonClick() {
    if (IsGroupDialogVisible()) return;
    if (auto* navigation = MainNavigator::Current()) navigation->OpenHomePanel();
}

void TvGuidePanel::OnCategoryButtonClick() {
    if (!IsGroupDialogVisible()) ShowGroupDialog();
}

void TvGuidePanel::OnCloseCategoryButtonClick() { HideGroupDialog(); }

// ---- Preview ---------------------------------------------------------------

void TvGuidePanel::LoadActiveChannelUrl() {
    // The position can outlast its list, for instance after an empty group was chosen, so it is
    // checked before it is used as an index.
    if (_selectedChannelPosition < 0 || _selectedChannelPosition >= static_cast<int>(_channelModelList.size())) return;
    Playback()->Tune(_channelModelList[static_cast<size_t>(_selectedChannelPosition)]);
}

}  // namespace com::fendo::quib::tv
