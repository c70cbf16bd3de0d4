#include "screens/HomePanel.h"

#include <memory>
#include <optional>

#include "device/UtilsMessage.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "input/AppInputWrapper.h"
#include "platform/ScreenSaverInhibitor.h"
#include "platform/VideoPlayer.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/PointerIdle.h"
#include "screens/UpdateAppDialog.h"
#include "session/QuibApiManager.h"
#include "session/UtilsSession.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/DataLoadingDialog.h"
#include "ui/MainNavigator.h"
#include "ui/ScreenInput.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
const QString kAllowExit = QStringLiteral("allow-exit");
const QString kCloseWithDelay = QStringLiteral("close-with-delay");
constexpr const char* kTag = "Home";
}  // namespace

HomePanel::HomePanel(QObject* parent)
    : UiLayer(parent),
      _updateAppDialog(new UpdateAppDialog(this)),
      _loadingIconDialog(new UiLayer(this)),
      _pointer(new PointerIdle(this)),
      _screenAwake(new ScreenSaverInhibitor(QStringLiteral("Playing live TV"), this)) {
    setObjectName(QStringLiteral("HomePanel"));
    _updateAppDialog->SetLayerKind(LayerKind::Dialog);
    // Back over the update dialog cancels it; it must not also quit from home.
    connect(_updateAppDialog, &Component::activeChanged, this, [this] {
        if (_updateAppDialog->IsActiveSelf()) {
            StopRoutine(kAllowExit);
            ScreenInput::SetAllowExitToHome(false);
        } else if (IsActiveInHierarchy() && IsInteractable()) {
            AllowExitNextFrame();
        }
    });
    _loadingIconDialog->setObjectName(QStringLiteral("HomeLoadingIconDialog"));
    _loadingIconDialog->SetLayerKind(LayerKind::Dialog);
    _loadingIconDialog->SetActive(false);
    SetKeymap({
        {UiAction::Left, [this] { OpenMenu(); }},
        {UiAction::Submit, [this] { OnWatchNowClick(); }},
    });
    UpdateLogo();
}

HomePanel::~HomePanel() {
    if (_playback) _playback->Hide(this);
}

UpdateAppDialog* HomePanel::UpdateAppDialogObject() const { return _updateAppDialog; }
UiLayer* HomePanel::LoadingIconDialogObject() const { return _loadingIconDialog; }
PointerIdle* HomePanel::PointerObject() const { return _pointer; }
// Never makes the shared player: the view binds to it once a tune made it
// (mediaPlayerChanged).
VideoPlayer* HomePanel::MediaPlayerObject() const {
    return _playback ? _playback->CurrentPlayer() : static_cast<VideoPlayer*>(_pendingPlayer.data());
}
QuibApiManager* HomePanel::DataManagerObject() const { return QuibApiManager::Instance(); }

void HomePanel::SetChannelNavigator(ChannelNavigator* navigator) { _navigator = navigator; }

ChannelNavigator* HomePanel::Navigator() {
    if (!_navigator) _navigator = new ChannelNavigator(this);
    return _navigator;
}

void HomePanel::SetPlayback(ChannelPlayback* playback) {
    if (_playback == playback) return;
    if (_playback) disconnect(_playback, nullptr, this, nullptr);
    _playback = playback;
    if (!playback) return;
    if (_pendingPlayer) playback->SetPlayer(_pendingPlayer);
    connect(playback, &ChannelPlayback::stateChanged, this, &HomePanel::loadingIconVisibleChanged);
    connect(playback, &ChannelPlayback::playerChanged, this, &HomePanel::mediaPlayerChanged);
    Q_EMIT mediaPlayerChanged();
}

ChannelPlayback* HomePanel::Playback() {
    if (!_playback) SetPlayback(new ChannelPlayback(this));
    return _playback;
}

VideoPlayer* HomePanel::MediaPlayer() const { return _playback ? _playback->Player() : _pendingPlayer.data(); }

void HomePanel::SetMediaPlayer(VideoPlayer* player) {
    _pendingPlayer = player;
    Playback()->SetPlayer(player);
}

bool HomePanel::IsLoadingIconVisible() const {
    return _playback && _playback->IsShownBy(this) && _playback->IsLoading();
}

bool HomePanel::IsPlayerStarted() const { return _playback && _playback->HasStarted(); }

void HomePanel::ShowPanel() { SetActive(true); }

void HomePanel::SetDataManagerDialogs(DataLoadingDialog* dataLoadingDialog, ShowMessageDialog* showMessageDialog) {
    _dataLoadingDialog = dataLoadingDialog;
    _showMessageDialog = showMessageDialog;
}

// ---- Logo ------------------------------------------------------------------

bool HomePanel::IsLogoVisibleFor(double width, double height) {
    if (!(width > 0) || !(height > 0)) return false;
    return width / height < LOGO_MAX_ASPECT;
}

void HomePanel::SetScreenSize(const QSizeF& size) {
    if (size == _screenSize) return;
    _screenSize = size;
    UpdateLogo();
    Q_EMIT logoVisibleChanged();
}

void HomePanel::UpdateLogo() {
    const bool visible = IsLogoVisibleFor(_screenSize.width(), _screenSize.height());
    if (visible == _logoVisible) return;
    _logoVisible = visible;
    Q_EMIT logoVisibleChanged();
}

// ---- Lifecycle -------------------------------------------------------------

void HomePanel::Start() {
    _isPanelStarted = true;
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) {
        Log::Warning(kTag, QStringLiteral("No data manager in the main group"));
        return;
    }
    connect(manager, &QuibApiManager::OnDataLoadCallback, this, &HomePanel::OnDataLoadCallback, Qt::UniqueConnection);
    connect(manager, &QuibApiManager::OnStoredDataFallback, this, &HomePanel::OnStoredDataFallback,
            Qt::UniqueConnection);
    connect(manager, &QuibApiManager::OnChannelsLoaded, this, &HomePanel::OnChannelsLoaded, Qt::UniqueConnection);
    // Not the preview's address request, which showing the screen has just
    // sent with a fresh stored line-up: cutting it would make the first
    // picture wait for a second round trip.
    manager->AbortDataRequests();
    manager->LoadChannelList();
}

void HomePanel::OnEnable() {
    StartTrace::MarkOnce("home-enable");
    StopRoutine(kCloseWithDelay);
    if (IsInteractable()) RequestFocusAtEndOfFrame(QString::fromLatin1(WATCH_NOW_BUTTON));
    Playback()->Show(this);
    Q_EMIT loadingIconVisibleChanged();
    if (Utils::IsChannelsLoaded() && Utils::IsEpgActual()) {
        // Resumes the open preview of the active channel, or opens it.
        Navigator()->Refresh();
        if (const auto channel = Navigator()->ActiveChannel()) Playback()->Resume(*channel);
    } else if (_isPanelStarted) {
        CloseMedia();
        ReloadData();
    }
    UpdateNowPlaying();
    if (IsInteractable()) AllowExitNextFrame();
}

// One frame later, so the Back press that led here does not quit at once.
void HomePanel::AllowExitNextFrame() {
    auto skipped = std::make_shared<bool>(false);  // routines run on copies: keep state outside
    StartRoutine(kAllowExit, [skipped](double) {
        if (!*skipped) {
            *skipped = true;
            return false;
        }
        ScreenInput::SetAllowExitToHome(true);
        return true;
    });
}

void HomePanel::SetInteractable(bool isInteractable) {
    if (isInteractable == IsInteractable()) return;
    UiLayer::SetInteractable(isInteractable);
    if (!IsActiveInHierarchy()) return;
    if (isInteractable) {
        RequestFocusAtEndOfFrame(QString::fromLatin1(WATCH_NOW_BUTTON));
        AllowExitNextFrame();
    } else {
        StopRoutine(kAllowExit);
        ScreenInput::SetAllowExitToHome(false);
    }
}

// The display stays on while the preview plays here (and only then).
void HomePanel::Update() {
    VideoPlayer* player = MediaPlayer();
    _screenAwake->SetHeld(player && player->IsPlaying());
    if (_nowPlayingUntil > 0 && DateUtils::GetCurrentUnixTime() >= _nowPlayingUntil) UpdateNowPlaying();
}

void HomePanel::OnDisable() {
    _screenAwake->SetHeld(false);
    if (_playback) _playback->Hide(this);
    StopRoutine(kAllowExit);
    ScreenInput::SetAllowExitToHome(false);
    Q_EMIT loadingIconVisibleChanged();
}

void HomePanel::OpenMenu() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenSettingListPanel();
}

// ---- Data and preview ------------------------------------------------------

void HomePanel::ReloadData() {
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) return;
    manager->AbortRequests();
    manager->LoadChannelList();
}

void HomePanel::OnDataLoadCallback() {
    if (!IsActiveInHierarchy()) return;
    PlayActiveChannel();
    UpdateNowPlaying();
    // After each load that completes while home shows: a newer version?
    if (QuibApiManager* manager = QuibApiManager::Instance()) manager->CheckAppVersion();
}

// The refresh failed but a line-up is stored: the preview plays from it
// rather than leaving the surface black.
void HomePanel::OnStoredDataFallback() {
    if (!IsActiveInHierarchy()) return;
    Navigator()->Refresh();
    if (const auto channel = Navigator()->ActiveChannel()) Playback()->Resume(*channel);
    UpdateNowPlaying();
}

void HomePanel::UpdateNowPlaying() {
    QString number, name, time, title;
    _nowPlayingUntil = 0;
    if (const auto channel = Navigator()->ActiveChannel()) {
        number = QString::number(channel->Position);
        name = channel->Name;
        const qint64 now = DateUtils::GetCurrentUnixTime();
        // Read again a minute on when nothing runs (a gap, or guide data to come).
        _nowPlayingUntil = now + 60;
        if (channel->IsHasEpg)
            for (const EpgModel& epg :
                 DbHelper::GetInstance().GetEpgsPeriodByChannelId(channel->ChannelId, now, now + 1))
                if (epg.Begin < now && now < epg.End) {
                    time = QStringLiteral("%1 \u2013 %2")
                               .arg(DateUtils::GetLocalUnixHourMinute(epg.Begin),
                                    DateUtils::GetLocalUnixHourMinute(epg.End));
                    title = epg.Title;
                    // A second on, the next programme has begun (both times are strict).
                    _nowPlayingUntil = epg.End + 1;
                    break;
                }
    }
    if (number == _nowChannelNumber && name == _nowChannelName && time == _nowProgrammeTime &&
        title == _nowProgrammeTitle)
        return;
    _nowChannelNumber = number;
    _nowChannelName = name;
    _nowProgrammeTime = time;
    _nowProgrammeTitle = title;
    Q_EMIT nowPlayingChanged();
}

// The preview need not wait for the guide: it starts as soon as the line-up
// is stored and the active channel known, while the guide loads behind the
// (modal, dimmed) loading dialog.
void HomePanel::OnChannelsLoaded() {
    if (!IsActiveInHierarchy()) return;
    PlayActiveChannel();
    UpdateNowPlaying();
}

// The preview of the active channel: one already on its way to it or
// playing it (started when the line-up came, or on showing the screen) goes
// on, so the guide's arrival does not cut it for a second stream-address
// request; otherwise (another channel, nothing open, a failure, a request
// that a rejected token ended) the address is asked afresh.
void HomePanel::PlayActiveChannel() {
    Navigator()->Refresh();
    const auto channel = Navigator()->ActiveChannel();
    if (!channel) return;
    if (!Playback()->IsOnChannel(channel->Id)) Playback()->Tune(*channel);
}

void HomePanel::CloseMedia() { Playback()->Close(); }

// ---- Actions ---------------------------------------------------------------

void HomePanel::OnWatchNowClick() {
    AppInputWrapper::UpdateTouchSupported(false);
    if (Utils::IsChannelsLoaded()) {
        if (auto* navigation = MainNavigator::Current()) navigation->OpenTvPlayerPanel();
        return;
    }
    ReloadData();
    Utils::ShowMessage(StringConstants::ERROR_TV_PLAYER_UNAVAILABLE());
}

void HomePanel::OpenMenuOnTouch() {
    if (IsCovered()) return;
    AppInputWrapper::SetTouchSupported(true);
    OpenMenu();
}

void HomePanel::CloseWithDelay(double delay) {
    if (VideoPlayer* player = MediaPlayer()) player->Stop();
    Delay(kCloseWithDelay, delay, [this] { SetActive(false); });
}

}  // namespace com::fendo::quib::tv
