/*
 * Runs the player screen: keys, typed digits and touch ask the channel navigator for another
 * channel, and a successful move tunes the playback and then refreshes the footer. Guide lines and
 * the storing of the active channel are held back until the first frame or a failure, so that they
 * do not delay the picture. The navigator and the playback can be set from outside or are made on
 * first use. Start reads the line-up and connects the data, cast and digit sources; until it has
 * run, enabling the panel shows the playback but resumes no channel.
 */
#include "player/TvPlayerPanel.h"

#include <algorithm>

#include "cast/CastController.h"
#include "cast/CastDeviceDialog.h"
#include "cast/CastSession.h"
#include "device/FooterColor.h"
#include "device/UtilsMessage.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "input/KeyCodes.h"
#include "platform/Utils.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/InputChannelPosition.h"
#include "player/PlayerEpgItem.h"
#include "player/PointerIdle.h"
#include "player/StreamInfoOverlay.h"
#include "player/TvPlayerChannelList.h"
#include "player/TvPlayerEpgManager.h"
#include "session/QuibApiManager.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"
#include "ui/MainNavigator.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
const QString kFooterHide = QStringLiteral("footer-hide");
const QString kOpenChannelsListDelay = QStringLiteral("open-channels-list-delay");
constexpr const char* kTag = "Player";
}  // namespace

TvPlayerPanel::TvPlayerPanel(QObject* parent)
    : UiLayer(parent),
      _tvPlayerChannelList(nullptr),
      _tvPlayerEpgManager(new TvPlayerEpgManager(this)),
      _footerColor(new FooterColor(this)),
      _inputChannelPosition(new InputChannelPosition(this)),
      _logoImage(new PictureElement(this)),
      _streamInfo(new StreamInfoOverlay(this)),
      _pointer(new PointerIdle(this)) {
    setObjectName(QStringLiteral("TvPlayerPanel"));
    SetActive(false);
    // A child layer: it lies above the screen on the layer stack.
    _tvPlayerChannelList = new TvPlayerChannelList(this, this);
    // Whether the channel list counts as open is read from its active state, so a change of that
    // state is passed on as this panel's own signal.
    connect(_tvPlayerChannelList, &Component::activeChanged, this, &TvPlayerPanel::channelListOpenChanged);
    // In touch mode only Back: the rest comes from the touch controls.
    const auto keys = [] { return !AppInputWrapper::IsTouchSupported(); };
    // Back has no condition and works in touch mode too; the other entries need a remote or
    // keyboard. The computed key lies 8 above KeyCodes::A, since 'i' - 'a' is 8.
    SetKeymap({
        {UiAction::Back, [this] { OnBackClick(); }},
        {UiAction::Up, [this] { NextChannel(); }, keys},
        {UiAction::Down, [this] { PreviousChannel(); }, keys},
        {UiAction::Left, [this] { OpenChannelListMenu(); }, keys},
        {UiAction::Submit, [this] { ShowHideFooter(); }, keys},
        {UiAction::Menu, [this] { OpenTvGuideIfAvailable(); }, keys},
        {UiAction::Right, [this] { OpenTvGuideIfAvailable(); }, keys},
        {UiAction::Red, [this] { OpenTvGuideIfAvailable(); }, keys},
        {Trigger::Key(KeyCodes::Info), [this] { ToggleStreamInfo(); }, keys},
        {Trigger::Key(KeyCodes::A + ('i' - 'a')), [this] { ToggleStreamInfo(); }, keys},
        {Trigger::Key(KeyCodes::LastChannel), [this] { OnPreviousChannelClick(); }, keys},
        // Typed digits count only while the app takes keys (AnyKeyDown is gated).
        {UiAction::Digits, [this] { _inputChannelPosition->HandlePressedNumber(AppInputWrapper::GetNumberKeyDown()); },
         [keys] {
             AppInputWrapper* input = AppInputWrapper::Instance();
             return keys() && input && input->AnyKeyDown();
         }},
    });
}

TvPlayerPanel::~TvPlayerPanel() {
    Utils::AbortRequest(_loadLogoRequest);
    // The playback may belong to someone else and outlive this panel, so it is told that this user
    // is gone.
    if (_playback) _playback->Hide(this);
}

PictureElement* TvPlayerPanel::LogoImageObject() const { return _logoImage; }
TvPlayerEpgManager* TvPlayerPanel::EpgManagerObject() const { return _tvPlayerEpgManager; }
InputChannelPosition* TvPlayerPanel::InputChannelPositionObject() const { return _inputChannelPosition; }
// Never makes the shared player: the view binds to it once a tune made it
// (mediaPlayerChanged).
VideoPlayer* TvPlayerPanel::MediaPlayerObject() const {
    return _playback ? _playback->CurrentPlayer() : static_cast<VideoPlayer*>(_pendingPlayer.data());
}
ChannelPlayback* TvPlayerPanel::PlaybackObject() const { return _playback.data(); }
StreamInfoOverlay* TvPlayerPanel::StreamInfoObject() const { return _streamInfo; }
PointerIdle* TvPlayerPanel::PointerObject() const { return _pointer; }

void TvPlayerPanel::ToggleStreamInfo() {
    // The overlay gets the player at each toggle, because the player may have been set or replaced
    // since the last one.
    _streamInfo->SetPlayer(MediaPlayer());
    _streamInfo->Toggle();
}
QuibApiManager* TvPlayerPanel::DataManagerObject() const { return QuibApiManager::Instance(); }
TvPlayerChannelList* TvPlayerPanel::ChannelListObject() const { return _tvPlayerChannelList; }
FooterColor* TvPlayerPanel::FooterColorObject() const { return _footerColor; }

void TvPlayerPanel::SetChannelNavigator(ChannelNavigator* navigator) { _navigator = navigator; }

// Makes the navigator on first use. The const getters below do not make one; they answer with an
// empty list or 0 while there is none.
ChannelNavigator* TvPlayerPanel::Navigator() {
    if (!_navigator) _navigator = new ChannelNavigator(this);
    return _navigator;
}

void TvPlayerPanel::SetPlayback(ChannelPlayback* playback) {
    if (_playback == playback) return;
    // Signals of the former playback must not reach this panel any more, or its frames and
    // failures would release lines held back for the new one.
    if (_playback) disconnect(_playback, nullptr, this, nullptr);
    _playback = playback;
    if (!playback) return;
    // A player set earlier is handed over before playerChanged is connected, so the signal at the
    // end of this method is what tells the view about it.
    if (_pendingPlayer) playback->SetPlayer(_pendingPlayer);
    connect(playback, &ChannelPlayback::stateChanged, this, &TvPlayerPanel::loadingIconVisibleChanged);
    connect(playback, &ChannelPlayback::playerChanged, this, [this] {
        _streamInfo->SetPlayer(MediaPlayer());
        Q_EMIT mediaPlayerChanged();
    });
    connect(playback, &ChannelPlayback::firstFrame, this, &TvPlayerPanel::OnPictureUp);
    connect(playback, &ChannelPlayback::failed, this, &TvPlayerPanel::OnPictureUp);
    Q_EMIT mediaPlayerChanged();
}

ChannelPlayback* TvPlayerPanel::Playback() {
    if (!_playback) SetPlayback(new ChannelPlayback(this));
    return _playback;
}

VideoPlayer* TvPlayerPanel::MediaPlayer() const {
    if (_playback) return _playback->Player();
    return _pendingPlayer;
}

void TvPlayerPanel::SetMediaPlayer(VideoPlayer* player) {
    // Remembered as well as passed on, so that a playback set later also receives this player.
    _pendingPlayer = player;
    Playback()->SetPlayer(player);
}

const std::vector<ChannelModel>& TvPlayerPanel::ChannelList() const {
    // The method returns a reference, so the empty answer must be an object that outlives the
    // call.
    static const std::vector<ChannelModel> none;
    return _navigator ? _navigator->ChannelList() : none;
}

int TvPlayerPanel::ActiveChannelPosition() const { return _navigator ? _navigator->ActivePosition() : 0; }

qint64 TvPlayerPanel::CurrentChannelsUpdateTime() const {
    return _navigator ? _navigator->CurrentChannelsUpdateTime() : 0;
}

bool TvPlayerPanel::IsLoadingIconVisible() const {
    // The playback can be shown by another user, so its loading state counts here only while this
    // panel is the one showing it.
    return _playback && _playback->IsShownBy(this) && _playback->IsLoading();
}

bool TvPlayerPanel::IsReconnecting() const {
    return _playback && _playback->IsShownBy(this) && _playback->IsReconnecting();
}

bool TvPlayerPanel::IsCastConnected() { return CastSession::Instance()->IsConnected(); }

// The list pointer is null until the constructor body has made the list, hence the test.
bool TvPlayerPanel::IsChannelListOpen() const { return _tvPlayerChannelList && _tvPlayerChannelList->IsActiveSelf(); }

// ---- Lifecycle -------------------------------------------------------------

void TvPlayerPanel::OnEnable() {
    RequestFocusAtEndOfFrame(QString::fromLatin1(VIDEO_SURFACE));
    // The panel registers as the playback's user before ResumePlayback below asks for a stream;
    // IsLoadingIconVisible depends on that registration.
    Playback()->Show(this, {.isLog = true, .reconnect = true});
    Q_EMIT loadingIconVisibleChanged();
    // Before Start has run there is no line-up to refresh. Start fills the footer and resumes
    // playback itself, so a first enabling loses nothing.
    if (_isStarted) {
        Navigator()->Refresh();
        UpdateFooter();
    }
    ResumePlayback();
}

void TvPlayerPanel::Start() {
    if (QuibApiManager* manager = QuibApiManager::Instance()) {
        _dataManager = manager;
        // Qt::UniqueConnection keeps a repeated connect from delivering one load twice, which
        // would tune the channel twice.
        connect(manager, &QuibApiManager::OnDataLoadCallback, this, &TvPlayerPanel::OnDataLoadCallback,
                Qt::UniqueConnection);
        connect(manager, &QuibApiManager::OnStoredDataFallback, this, &TvPlayerPanel::OnStoredDataFallback,
                Qt::UniqueConnection);
    } else {
        Log::Warning(kTag, QStringLiteral("No data manager in the main group"));
    }
    connect(CastSession::Instance(), &CastSession::connectionChanged, this, [this] {
        if (IsActiveInHierarchy()) UpdateFooter();
    });
    _inputChannelPosition->AddListener([this](int channelId) { OnChannelSelect(channelId); });
    // Maps a typed number to the id of the channel at that position; the listener above then
    // receives an id, not the number.
    _inputChannelPosition->SetChannelLookup([](int number) -> std::optional<int> {
        if (const auto channel = DbHelper::GetInstance().GetChannelByPosition(number)) return channel->Id;
        return std::nullopt;
    });
    // A lone "0" names no channel: back to the one watched before.
    _inputChannelPosition->SetNoMatchListener([this](const QString& typed) {
        if (typed == QLatin1String("0")) OnPreviousChannelClick();
    });
    // The list must be read before the navigator can find the active channel in it, and _isStarted
    // must be set before ResumePlayback, which returns at once without it.
    Navigator()->ReadChannelList();
    Navigator()->SyncToActiveChannel();
    _isStarted = true;
    UpdateFooter();
    ResumePlayback();
}

void TvPlayerPanel::OnDisable() {
    // Leaving the player closes the overlay (its favourite edits are written).
    _tvPlayerChannelList->CloseChannelList();
    Utils::AbortRequest(_loadLogoRequest);
    // Dropping the handle as well as aborting keeps a later abort from acting on a finished
    // request.
    _loadLogoRequest.reset();
    if (_playback) _playback->Hide(this);
    // Stored here without waiting for the picture or the delayed store, so the last channel is
    // kept when the viewer leaves early.
    if (_navigator) _navigator->StoreActiveChannel();
    // With the playback hidden, the frame that would release the guide lines may not come, so they
    // are filled now.
    if (_epgPending) FillEpg();
    Q_EMIT loadingIconVisibleChanged();
    SetFooterVisible(false);
    // Clears a lock left by an opening just before the panel was left, so the next overlay can be
    // closed.
    _allowToCloseChannelMenu = true;
}

void TvPlayerPanel::Update() { RefreshProgress(); }

// ---- Zapping order ---------------------------------------------------------

int TvPlayerPanel::FindChannelPositionById(int channelId) const {
    return _navigator ? _navigator->FindChannelPositionById(channelId) : 0;
}

void TvPlayerPanel::OnChannelSelect(int channelId) {
    // When the navigator answers false, neither the stream nor the footer is touched; the other
    // zapping methods follow the same rule.
    if (Navigator()->SelectChannelById(channelId)) UpdateChannel();
}

void TvPlayerPanel::NextChannel() {
    if (Navigator()->MoveNext()) UpdateChannel();
}

void TvPlayerPanel::PreviousChannel() {
    if (Navigator()->MovePrevious()) UpdateChannel();
}

void TvPlayerPanel::OnPreviousChannelClick() {
    if (Navigator()->SelectPreviousChannel()) UpdateChannel();
}

void TvPlayerPanel::AddFavoriteChannel(int position, const ChannelModel& channelModel) {
    Navigator()->AddFavoriteChannel(position, channelModel);
}

void TvPlayerPanel::RemoveFavoriteChannel(int id) {
    // Retunes only if the navigator reports that the removal calls for it; otherwise the running
    // picture goes on.
    if (Navigator()->RemoveFavoriteChannel(id)) UpdateChannel();
}

void TvPlayerPanel::UpdateChannel() {
    if (Navigator()->IsEmpty()) return;
    // The request goes out first; the footer's texts (and logo) follow while
    // it is on its way, its guide lines and the settings write once the new
    // picture is up (none of them may hold it back).
    TuneActiveChannel();
    UpdateFooter(true);
}

// ---- Stream ----------------------------------------------------------------

void TvPlayerPanel::AbortRequest() {
    if (_playback) _playback->AbortRequest();
}

void TvPlayerPanel::TuneActiveChannel() {
    const auto channel = Navigator()->ActiveChannel();
    if (!channel) return;
    Playback()->Tune(*channel);
    // No store waits longer than this for the first picture (a 401 re-signs in first).
    Delay(QStringLiteral("store-active"), 2.0, [this] {
        if (_navigator) _navigator->StoreActiveChannel();
    });
}

// The zap's picture is up (or it failed): what was held back follows.
void TvPlayerPanel::OnPictureUp() {
    // Reached from both firstFrame and failed: a channel that never shows a picture still gets
    // stored and still gets its guide lines.
    if (_navigator) _navigator->StoreActiveChannel();
    if (_epgPending) FillEpg();
}

void TvPlayerPanel::ResumePlayback() {
    if (!_isStarted) return;  // the set-up comes here again
    const auto channel = Navigator()->ActiveChannel();
    if (!channel) return;
    if (IsCastConnected()) return;  // the receiver plays; local playback stays paused
    Playback()->Resume(*channel);
}

void TvPlayerPanel::OnDataLoadCallback() {
    if (!IsActiveInHierarchy() || !_isStarted) return;
    // An existing line-up stays as it is here; only an empty navigator reads the stored channels.
    // The tune below follows in both cases, whereas OnStoredDataFallback merely resumes.
    if (Navigator()->IsEmpty()) {
        Navigator()->ReadChannelList();
        Navigator()->SyncToActiveChannel();
        UpdateFooter();
    }
    TuneActiveChannel();
}

// A refresh failed with a line-up stored: what plays goes on, and a player
// left without a channel takes the stored one.
void TvPlayerPanel::OnStoredDataFallback() {
    if (!IsActiveInHierarchy() || !_isStarted) return;
    if (Navigator()->IsEmpty()) {
        Navigator()->ReadChannelList();
        Navigator()->SyncToActiveChannel();
        UpdateFooter();
    }
    ResumePlayback();
}

// ---- Footer ----------------------------------------------------------------

void TvPlayerPanel::UpdateFooter() { UpdateFooter(false); }

// Fills the footer for the active channel, or empties and hides it when there is none. With
// deferEpg the name, number and logo appear at once while the guide lines wait for OnPictureUp.
void TvPlayerPanel::UpdateFooter(bool deferEpg) {
    _tvPlayerEpgManager->ClearEpg();
    // A logo still loading for the former channel must not arrive in the picture element after the
    // new channel has taken it over.
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
    _logoImage->Clear();
    // A wait left from an earlier zap ends here; the choice below decides afresh whether this
    // channel's lines are held back.
    _epgPending = false;
    const auto channel = _navigator ? _navigator->ActiveChannel() : std::nullopt;
    if (!channel) {
        SetFooterTexts(QString(), QString());
        SetFooterVisible(false);
        RefreshProgress();
        return;
    }
    SetFooterTexts(QString::number(channel->Position), channel->Name);
    if (!channel->GetLogo().isEmpty()) _loadLogoRequest = ImageLoader::LoadLogo(channel->GetLogo(), _logoImage);
    // While a receiver plays no local picture comes to release held-back lines.
    if (deferEpg && !IsCastConnected())
        _epgPending = true;
    else
        FillEpg();
    // Under the open channel list the contents are kept up to date, but the footer is not brought
    // up.
    if (IsChannelListOpen()) return;
    SetFooterVisible(true);
    // Each refresh restarts the countdown, so quick zapping does not hide the footer under the
    // viewer. During casting no countdown starts and the footer stays up.
    StopRoutine(kFooterHide);
    _footerColor->SetButtonColors(IsCastConnected());
    if (!IsCastConnected()) Delay(kFooterHide, _showFooterTime, [this] { SetFooterVisible(false); });
}

void TvPlayerPanel::FillEpg() {
    _epgPending = false;
    // Cleared first because UpdateChannelEpg can leave a line as it was, for instance when all
    // programmes have ended; the former channel's programme would then stay on screen. The active
    // channel is read again here, so lines released late belong to the channel shown now.
    _tvPlayerEpgManager->ClearEpg();
    if (const auto channel = _navigator ? _navigator->ActiveChannel() : std::nullopt)
        _tvPlayerEpgManager->UpdateChannelEpg(*channel);
    RefreshProgress();
}

void TvPlayerPanel::ShowHideFooter() {
    if (IsChannelListOpen()) return;
    // A countdown still running would hide a footer that the viewer has just opened. None is
    // started here, so a footer opened with OK stays until something else hides it.
    StopRoutine(kFooterHide);
    SetFooterVisible(!_footerVisible);
    // Picks now and next again for the present time, and also releases lines that were still
    // waiting for a picture.
    FillEpg();
}

void TvPlayerPanel::OpenChannelListMenu() {
    // For OPEN_CHANNELS_LIST_DELAY the hide click is ignored, so that the touch which opened the
    // list cannot close it again at once. Only OnHideChannelListClick obeys this lock; leaving the
    // player closes the list regardless.
    _allowToCloseChannelMenu = false;
    Delay(kOpenChannelsListDelay, OPEN_CHANNELS_LIST_DELAY, [this] { _allowToCloseChannelMenu = true; });
    _tvPlayerChannelList->OpenChannelList();
    if (!IsCastConnected()) {
        StopRoutine(kFooterHide);
        SetFooterVisible(false);
    }
}

void TvPlayerPanel::SetFooterVisible(bool visible) {
    if (_footerVisible == visible) return;
    _footerVisible = visible;
    Q_EMIT footerVisibleChanged();
}

void TvPlayerPanel::SetFooterTexts(const QString& position, const QString& name) {
    // Both texts share one signal, which is sent only if at least one of them differs.
    if (position == _positionText && name == _channelNameText) return;
    _positionText = position;
    _channelNameText = name;
    Q_EMIT footerChanged();
}

void TvPlayerPanel::RefreshProgress() {
    // -1 stands for no running programme. Otherwise the value is the elapsed share: Begin 1000,
    // End 4600 and now 1900 give 900 / 3600 = 0.25. Requiring End > Begin rules out a division by
    // zero.
    double progress = -1;
    const auto& epg = _tvPlayerEpgManager->Now()->ChannelEpg();
    if (epg && epg->End > epg->Begin) {
        const qint64 now = DateUtils::GetCurrentUnixTime();
        if (epg->Begin < now && now < epg->End)
            progress = static_cast<double>(now - epg->Begin) / static_cast<double>(epg->End - epg->Begin);
    }
    // Called on every Update, so tiny steps are not signalled. The comparison is with the last
    // value sent, so they add up: in a 4-hour programme one second is about 0.00007 and two
    // seconds about 0.00014, which passes.
    if (qAbs(progress - _nowProgress) < 1e-4) return;
    _nowProgress = progress;
    Q_EMIT nowProgressChanged();
}

// ---- Actions ---------------------------------------------------------------

void TvPlayerPanel::OpenTvGuideIfAvailable() {
    // With no programme stored the guide would be empty, so the viewer gets a message and stays in
    // the player.
    if (DbHelper::GetInstance().GetEpgCount() > 0) {
        OpenTvGuide();
        return;
    }
    Utils::ShowMessage(StringConstants::ERROR_TV_GUIDE_UNAVAILABLE());
}

void TvPlayerPanel::OnBackClick() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenHomePanel();
}

void TvPlayerPanel::OpenTvGuide() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenTvGuidePanel(false);
}

void TvPlayerPanel::OnSwipeUp() {
    // Touch calls do not pass through the keymap, so the swipe, back and guide handlers test for
    // the open channel list themselves.
    if (!IsChannelListOpen()) NextChannel();
}

void TvPlayerPanel::OnSwipeDown() {
    if (!IsChannelListOpen()) PreviousChannel();
}

void TvPlayerPanel::OnSwipeRight() {
    if (!IsChannelListOpen()) OpenChannelListMenu();
}

void TvPlayerPanel::OnBackButtonClick() {
    if (!IsChannelListOpen()) OnBackClick();
}

void TvPlayerPanel::OnTvGuideClick() {
    if (!IsChannelListOpen()) OpenTvGuide();
}

void TvPlayerPanel::OnHideChannelListClick() {
    // Ignored while the lock set by OpenChannelListMenu holds, and when the list is already
    // closed.
    if (!_allowToCloseChannelMenu || !IsChannelListOpen()) return;
    _tvPlayerChannelList->CloseGroupList();
    _tvPlayerChannelList->CloseChannelList();
}

void TvPlayerPanel::OnCastClick() {
    if (CastController* cast = CastController::Instance()) cast->OnStartCastActivityButtonClicked();
}

}  // namespace com::fendo::quib::tv
