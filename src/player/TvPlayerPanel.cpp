#include "player/TvPlayerPanel.h"

#include <algorithm>

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "input/KeyCodes.h"
#include "platform/Utils.h"
#include "platform/VideoPlayers.h"
#include "player/InputChannelPosition.h"
#include "player/PlayerEpgItem.h"
#include "player/TvPlayerEpgManager.h"
#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/StringConstants.h"
#include "session/QuibApiManager.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

namespace {
const QString kFooterHide = QStringLiteral("footer-hide");
const QString kOpenChannelsListDelay = QStringLiteral("open-channels-list-delay");
constexpr const char* kTag = "Player";
}  // namespace

TvPlayerPanel::TvPlayerPanel(QObject* parent)
    : UiLayer(parent),
      _tvPlayerEpgManager(new TvPlayerEpgManager(this)),
      _inputChannelPosition(new InputChannelPosition(this)),
      _logoImage(new PictureElement(this)) {
    setObjectName(QStringLiteral("TvPlayerPanel"));
    SetActive(false);
}

TvPlayerPanel::~TvPlayerPanel() {
    Utils::AbortRequest(_loadChannelUrlRequest);
    Utils::AbortRequest(_loadLogoRequest);
}

QObject* TvPlayerPanel::LogoImageObject() const { return _logoImage; }
QObject* TvPlayerPanel::EpgManagerObject() const { return _tvPlayerEpgManager; }
QObject* TvPlayerPanel::InputChannelPositionObject() const { return _inputChannelPosition; }
QObject* TvPlayerPanel::MediaPlayerObject() const { return _mediaPlayer.data(); }
QObject* TvPlayerPanel::DataManagerObject() const { return QuibApiManager::Instance(); }

void TvPlayerPanel::SetMediaPlayer(VideoPlayer* player) {
    if (_mediaPlayer == player) return;
    _mediaPlayer = player;
    Q_EMIT mediaPlayerChanged();
}

VideoPlayer* TvPlayerPanel::Player() {
    if (!_mediaPlayer) SetMediaPlayer(VideoPlayers::Shared());
    return _mediaPlayer;
}

// Casting is not part of this build yet: never connected to a receiver.
bool TvPlayerPanel::IsCastConnected() { return false; }

// The channel list overlay is not part of this build yet: never open.
bool TvPlayerPanel::IsChannelListOpen() const { return false; }

// ---- Lifecycle -------------------------------------------------------------

void TvPlayerPanel::OnEnable() {
    RequestFocusAtEndOfFrame(QString::fromLatin1(VIDEO_SURFACE));
    // The key that opened the screen (OK on watch now) is not this screen's.
    _enabledFrame = Loop().FrameCount();
    _reopenedAfterError = false;
    if (_isStarted) {
        if (ChannelPrefs::GetChannelUpdate() != _currentChannelsUpdateTime || _channelList.empty()) ReadChannelList();
        _activeChannelPosition = FindChannelPositionById(ChannelPrefs::GetActiveChannelId());
        UpdateFooter();
    }
    ResumePlayback();
}

void TvPlayerPanel::Start() {
    if (VideoPlayer* player = Player()) {
        connect(player, &VideoPlayer::firstFrameReady, this, &TvPlayerPanel::OnFirstFrameReady);
        connect(player, &VideoPlayer::playbackError, this, &TvPlayerPanel::OnPlaybackError);
    }
    if (QuibApiManager* manager = QuibApiManager::Instance()) {
        _dataManager = manager;
        connect(manager, &QuibApiManager::OnDataLoadCallback, this, &TvPlayerPanel::OnDataLoadCallback,
                Qt::UniqueConnection);
    } else {
        Log::Warning(kTag, QStringLiteral("No data manager in the main group"));
    }
    _inputChannelPosition->AddListener([this](int channelId) { OnChannelSelect(channelId); });
    ReadChannelList();
    _activeChannelPosition = FindChannelPositionById(ChannelPrefs::GetActiveChannelId());
    _isStarted = true;
    UpdateFooter();
    ResumePlayback();
}

void TvPlayerPanel::OnDisable() {
    AbortRequest();
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
    _awaitingFirstFrame = false;
    if (_mediaPlayer) _mediaPlayer->Stop();
    SetLoadingIconVisible(false);
    SetFooterVisible(false);
    _allowToCloseChannelMenu = true;
}

void TvPlayerPanel::Update() {
    RefreshProgress();
    // The data manager's dialogs are modal over every arrangement.
    if (_dataManager && _dataManager->IsDialogVisible()) return;
    if (IsChannelListOpen() || Loop().FrameCount() == _enabledFrame) return;
    if (ScreenInput::Back()) {
        OnBackClick();
        return;
    }
    if (AppInputWrapper::IsTouchSupported()) return;
    AppInputWrapper* input = AppInputWrapper::Instance();
    if (ScreenInput::UpArrow()) {
        NextChannel();
    } else if (ScreenInput::DownArrow()) {
        PreviousChannel();
    } else if (ScreenInput::LeftArrow()) {
        OpenChannelListMenu();
    } else if (ScreenInput::SubmitDown()) {
        ShowHideFooter();
    } else if (ScreenInput::Menu() || ScreenInput::RightArrow() ||
               (input && (input->GetKeyDown(KeyCodes::RightControl) || input->IsProgRedPressed()))) {
        OpenTvGuideIfAvailable();
    } else if (input && input->AnyKeyDown()) {
        const QString number = AppInputWrapper::GetNumberKeyDown();
        if (!number.isEmpty()) _inputChannelPosition->HandlePressedNumber(number);
    }
}

// ---- Zapping order ---------------------------------------------------------

void TvPlayerPanel::ReadChannelList() {
    _currentChannelsUpdateTime = ChannelPrefs::GetChannelUpdate();
    _channelList = DbHelper::GetInstance().GetAllChannels();
}

int TvPlayerPanel::IndexOfChannel(int channelId) const {
    for (size_t i = 0; i < _channelList.size(); ++i)
        if (_channelList[i].Id == channelId) return static_cast<int>(i);
    return -1;
}

int TvPlayerPanel::FindChannelPositionById(int channelId) const {
    const int index = IndexOfChannel(channelId);
    return index < 0 ? 0 : index;
}

void TvPlayerPanel::OnChannelSelect(int channelId) {
    if (channelId == ChannelPrefs::GetActiveChannelId()) return;
    _activeChannelPosition = FindChannelPositionById(channelId);
    UpdateChannel();
}

void TvPlayerPanel::NextChannel() {
    if (_activeChannelPosition + 1 >= static_cast<int>(_channelList.size())) return;
    ++_activeChannelPosition;
    UpdateChannel();
}

void TvPlayerPanel::PreviousChannel() {
    if (_activeChannelPosition - 1 < 0) return;
    --_activeChannelPosition;
    UpdateChannel();
}

void TvPlayerPanel::AddFavoriteChannel(int position, const ChannelModel& channelModel) {
    position = std::clamp(position, 0, static_cast<int>(_channelList.size()));
    _channelList.insert(_channelList.begin() + position, channelModel);
    if (position <= _activeChannelPosition && _channelList.size() > 1) ++_activeChannelPosition;
}

void TvPlayerPanel::RemoveFavoriteChannel(int id) {
    // An id that is not in the order removes nothing (the first entry stays).
    const int index = IndexOfChannel(id);
    if (index < 0) return;
    if (index == _activeChannelPosition) {
        if (index == 0) {
            NextChannel();
            _activeChannelPosition = std::max(0, _activeChannelPosition - 1);
        } else {
            _activeChannelPosition = index - 1;
            UpdateChannel();
        }
    } else if (index < _activeChannelPosition) {
        --_activeChannelPosition;
    }
    _channelList.erase(_channelList.begin() + index);
}

void TvPlayerPanel::UpdateChannel() {
    if (_channelList.empty()) return;
    _activeChannelPosition = std::clamp(_activeChannelPosition, 0, static_cast<int>(_channelList.size()) - 1);
    const ChannelModel channel = _channelList[static_cast<size_t>(_activeChannelPosition)];
    ChannelPrefs::SetActiveChannelId(channel.Id);
    _reopenedAfterError = false;
    UpdateFooter();
    CloseMedia();
    LoadActiveChannelUrl(channel);
}

// ---- Stream ----------------------------------------------------------------

void TvPlayerPanel::AbortRequest() {
    Utils::AbortRequest(_loadChannelUrlRequest);
    _loadChannelUrlRequest.reset();
    ++_urlRequestSerial;
}

void TvPlayerPanel::LoadActiveChannelUrl(const ChannelModel& channel) {
    SetLoadingIconVisible(true);
    AbortRequest();
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) {
        SetLoadingIconVisible(false);
        return;
    }
    const quint64 serial = _urlRequestSerial;
    QPointer<TvPlayerPanel> self(this);
    _loadChannelUrlRequest = manager->LoadChannelUrlById(
        channel.Id,
        [self, serial](const QString& url) {
            if (self && serial == self->_urlRequestSerial) self->SetSourcePath(url);
        },
        [self, serial](int, const QString&) {
            // The message shows in the error text the data manager fills.
            if (self && serial == self->_urlRequestSerial) self->SetLoadingIconVisible(false);
        },
        true);
}

void TvPlayerPanel::SetSourcePath(const QString& url) {
    _loadChannelUrlRequest.reset();
    // The cast receiver hears of the channel here once casting exists.
    VideoPlayer* player = Player();
    if (!player) {
        SetLoadingIconVisible(false);
        return;
    }
    _awaitingFirstFrame = true;
    player->Open(url, !IsCastConnected());
}

void TvPlayerPanel::OnFirstFrameReady() {
    if (!_awaitingFirstFrame) return;  // another screen's media on the shared player
    _awaitingFirstFrame = false;
    _reopenedAfterError = false;
    if (VideoPlayer* player = Player()) {
        if (!IsActiveInHierarchy() || IsCastConnected()) {
            player->Stop();
        } else if (!player->IsPlaying()) {
            player->Play();
        }
    }
    SetLoadingIconVisible(false);
}

void TvPlayerPanel::OnPlaybackError(const QString& message) {
    if (!IsActiveInHierarchy()) return;
    Log::Warning(kTag, Log::MaskSecrets(message));
    VideoPlayer* player = Player();
    // A dropped or failed stream is closed. It is asked for once more (a
    // fresh address); another failure before a picture leaves it there.
    if (player && !player->IsMediaOpen() && !_reopenedAfterError && !_channelList.empty() && !IsCastConnected()) {
        _reopenedAfterError = true;
        LoadActiveChannelUrl(_channelList[static_cast<size_t>(_activeChannelPosition)]);
        return;
    }
    // Otherwise the wait ends: no ring spinning forever.
    if (_awaitingFirstFrame) {
        _awaitingFirstFrame = false;
        SetLoadingIconVisible(false);
    }
}

void TvPlayerPanel::ResumePlayback() {
    if (IsCastConnected()) return;
    VideoPlayer* player = Player();
    if (!player) return;
    if (!player->IsMediaOpen()) {
        // Nothing left open by the screen before (its preview failed, never
        // ran, or the stream dropped): open the active channel rather than
        // stay black. Before the set-up the list is not read yet; the set-up
        // comes here again.
        if (_isStarted && !_channelList.empty())
            LoadActiveChannelUrl(_channelList[static_cast<size_t>(_activeChannelPosition)]);
        return;
    }
    if (!player->IsFirstFrameReady()) {
        // Opened elsewhere and still starting: this screen waits for it too.
        _awaitingFirstFrame = true;
        SetLoadingIconVisible(true);
    }
    player->Play();
}

void TvPlayerPanel::CloseMedia() {
    _awaitingFirstFrame = false;
    if (VideoPlayer* player = Player()) player->Close();
}

void TvPlayerPanel::OnDataLoadCallback() {
    if (!IsActiveInHierarchy() || !_isStarted) return;
    if (_channelList.empty()) {
        ReadChannelList();
        _activeChannelPosition = FindChannelPositionById(ChannelPrefs::GetActiveChannelId());
        UpdateFooter();
    }
    if (_channelList.empty()) return;
    LoadActiveChannelUrl(_channelList[static_cast<size_t>(_activeChannelPosition)]);
}

// ---- Footer ----------------------------------------------------------------

void TvPlayerPanel::UpdateFooter() {
    AbortRequest();
    _tvPlayerEpgManager->ClearEpg();
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
    _logoImage->Clear();
    if (_channelList.empty()) {
        SetFooterTexts(QString(), QString());
        SetFooterVisible(false);
        RefreshProgress();
        return;
    }
    _activeChannelPosition = std::clamp(_activeChannelPosition, 0, static_cast<int>(_channelList.size()) - 1);
    const ChannelModel& channel = _channelList[static_cast<size_t>(_activeChannelPosition)];
    SetFooterTexts(QString::number(channel.Position), channel.Name);
    if (!channel.GetLogo().isEmpty()) _loadLogoRequest = ImageLoader::LoadLogo(channel.GetLogo(), _logoImage);
    _tvPlayerEpgManager->UpdateChannelEpg(channel);
    RefreshProgress();
    if (IsChannelListOpen()) return;
    SetFooterVisible(true);
    StopRoutine(kFooterHide);
    // The footer buttons take the cast colours here once casting exists.
    if (!IsCastConnected()) Delay(kFooterHide, _showFooterTime, [this] { SetFooterVisible(false); });
}

void TvPlayerPanel::ShowHideFooter() {
    if (IsChannelListOpen()) return;
    StopRoutine(kFooterHide);
    SetFooterVisible(!_footerVisible);
    _tvPlayerEpgManager->ClearEpg();
    if (!_channelList.empty())
        _tvPlayerEpgManager->UpdateChannelEpg(_channelList[static_cast<size_t>(_activeChannelPosition)]);
    RefreshProgress();
}

void TvPlayerPanel::OpenChannelListMenu() {
    _allowToCloseChannelMenu = false;
    Delay(kOpenChannelsListDelay, OPEN_CHANNELS_LIST_DELAY, [this] { _allowToCloseChannelMenu = true; });
    // The channel list overlay opens here once it exists.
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

void TvPlayerPanel::SetLoadingIconVisible(bool visible) {
    if (_loadingIconVisible == visible) return;
    _loadingIconVisible = visible;
    Q_EMIT loadingIconVisibleChanged();
}

void TvPlayerPanel::SetFooterTexts(const QString& position, const QString& name) {
    if (position == _positionText && name == _channelNameText) return;
    _positionText = position;
    _channelNameText = name;
    Q_EMIT footerChanged();
}

void TvPlayerPanel::RefreshProgress() {
    double progress = -1;
    const auto& epg = _tvPlayerEpgManager->Now()->ChannelEpg();
    if (epg && epg->End > epg->Begin) {
        const qint64 now = DateUtils::GetCurrentUnixTime();
        if (epg->Begin < now && now < epg->End)
            progress = static_cast<double>(now - epg->Begin) / static_cast<double>(epg->End - epg->Begin);
    }
    if (qAbs(progress - _nowProgress) < 1e-4) return;
    _nowProgress = progress;
    Q_EMIT nowProgressChanged();
}

// ---- Actions ---------------------------------------------------------------

void TvPlayerPanel::OpenTvGuideIfAvailable() {
    if (DbHelper::GetInstance().GetEpgCount() > 0) {
        OpenTvGuide();
        return;
    }
    Utils::ShowMessage(StringConstants::ERROR_TV_GUIDE_UNAVAILABLE());
}

void TvPlayerPanel::OnBackClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenHomePanel();
}

void TvPlayerPanel::OpenTvGuide() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvGuidePanel(false);
}

void TvPlayerPanel::OnSwipeUp() {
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
    if (!_allowToCloseChannelMenu || !IsChannelListOpen()) return;
    // The group list and the channel list close here once they exist.
}

}  // namespace com::fendo::quib::tv
