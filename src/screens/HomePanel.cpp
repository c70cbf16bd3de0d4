#include "screens/HomePanel.h"

#include <memory>

#include "device/AppManager.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "platform/Utils.h"
#include "platform/VideoPlayer.h"
#include "platform/VideoPlayers.h"
#include "screens/DataLoadingDialog.h"
#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/ShowMessageDialog.h"
#include "screens/StringConstants.h"
#include "session/QuibApiManager.h"

namespace com::fendo::quib::tv {

namespace {
const QString kAllowExit = QStringLiteral("allow-exit");
const QString kCloseWithDelay = QStringLiteral("close-with-delay");
constexpr const char* kTag = "Home";
}  // namespace

HomePanel::HomePanel(QObject* parent)
    : UiLayer(parent), _updateAppDialog(new UiLayer(this)), _loadingIconDialog(new UiLayer(this)) {
    setObjectName(QStringLiteral("HomePanel"));
    _updateAppDialog->setObjectName(QStringLiteral("HomeUpdateAppDialog"));
    _updateAppDialog->SetActive(false);
    _loadingIconDialog->setObjectName(QStringLiteral("HomeLoadingIconDialog"));
    _loadingIconDialog->SetActive(false);
    // The display stays awake while the app runs: a desktop window does not
    // hold the screen saver off by itself, so there is nothing to set here.
    UpdateLogo();
}

HomePanel::~HomePanel() { Utils::AbortRequest(_loadChannelUrlRequest); }

QObject* HomePanel::LoadingIconDialogObject() const { return _loadingIconDialog; }
QObject* HomePanel::MediaPlayerObject() const { return _mediaPlayer.data(); }
QObject* HomePanel::DataManagerObject() const { return QuibApiManager::Instance(); }

void HomePanel::SetMediaPlayer(VideoPlayer* player) {
    if (_mediaPlayer == player) return;
    _mediaPlayer = player;
    Q_EMIT mediaPlayerChanged();
}

VideoPlayer* HomePanel::Player() {
    if (!_mediaPlayer) SetMediaPlayer(VideoPlayers::Shared());
    return _mediaPlayer;
}

// Casting is not part of this build yet: never connected to a receiver.
bool HomePanel::IsCastConnected() { return false; }

void HomePanel::ShowPanel() { SetActive(true); }

void HomePanel::SetDataManagerDialogs(DataLoadingDialog* dataLoadingDialog, ShowMessageDialog* showMessageDialog) {
    _dataLoadingDialog = dataLoadingDialog;
    _showMessageDialog = showMessageDialog;
}

bool HomePanel::IsDialogVisible() const {
    AppManager* app = AppManager::Instance();
    return (_dataLoadingDialog && _dataLoadingDialog->IsActiveInHierarchy()) ||
           _updateAppDialog->IsActiveInHierarchy() ||
           (_showMessageDialog && _showMessageDialog->IsActiveInHierarchy()) ||
           _loadingIconDialog->IsActiveInHierarchy() || (app && app->IsLoadingOverlayVisible());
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
    if (VideoPlayer* player = Player()) {
        connect(player, &VideoPlayer::firstFrameReady, this, &HomePanel::OnPreviewFirstFrame);
        connect(player, &VideoPlayer::playbackError, this, &HomePanel::OnPreviewError);
    }
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) {
        Log::Warning(kTag, QStringLiteral("No data manager in the main group"));
        return;
    }
    connect(manager, &QuibApiManager::OnDataLoadCallback, this, &HomePanel::OnDataLoadCallback, Qt::UniqueConnection);
    manager->AbortRequests();
    manager->LoadChannelList();
}

void HomePanel::OnEnable() {
    StopRoutine(kCloseWithDelay);
    _previewRetried = false;
    RequestFocusAtEndOfFrame(QString::fromLatin1(WATCH_NOW_BUTTON));
    if (Utils::IsChannelsLoaded() && Utils::IsEpgActual()) {
        VideoPlayer* player = _isPlayerStarted ? Player() : nullptr;
        if (player && player->IsMediaOpen()) {
            player->Play();
        } else {
            LoadActiveChannelUrl();
        }
    } else if (_isPanelStarted) {
        _isPlayerStarted = false;
        CloseMedia();
        ReloadData();
    }
    // One frame later, so the Back press that led here does not quit at once.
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

void HomePanel::OnDisable() {
    Utils::AbortRequest(_loadChannelUrlRequest);
    _loadChannelUrlRequest.reset();
    if (_isPlayerStarted && _mediaPlayer) _mediaPlayer->Stop();
    StopRoutine(kAllowExit);
    ScreenInput::SetAllowExitToHome(false);
    SetLoadingIconVisible(false);
}

void HomePanel::Update() {
    if (IsDialogVisible()) return;
    if (ScreenInput::LeftArrow()) {
        _isPlayerStarted = false;
        CloseMedia();
        if (auto* navigation = MainNavigation::Instance()) navigation->OpenSettingListPanel();
    } else if (ScreenInput::SubmitDown()) {
        OnWatchNowClick();
    }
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
    LoadActiveChannelUrl();
    // The application-update check follows the data load once update support exists.
}

void HomePanel::LoadActiveChannelUrl() {
    QuibApiManager* manager = QuibApiManager::Instance();
    Utils::AbortRequest(_loadChannelUrlRequest);
    _loadChannelUrlRequest.reset();
    if (!manager) return;
    SetLoadingIconVisible(true);
    QPointer<HomePanel> self(this);
    _loadChannelUrlRequest = manager->LoadActiveChannelUrl(
        false,
        [self](const QString& url) {
            if (self) self->SetSourcePath(url);
        },
        [self](int, const QString&) {
            // The message itself shows in the error label the data manager fills.
            if (self) self->SetLoadingIconVisible(false);
        });
    // No active channel stored: nothing to preview.
    if (!_loadChannelUrlRequest) SetLoadingIconVisible(false);
}

void HomePanel::SetSourcePath(const QString& url) {
    VideoPlayer* player = Player();
    if (!player) {
        SetLoadingIconVisible(false);
        return;
    }
    _awaitingFirstFrame = true;
    player->Open(url, !IsCastConnected());
}

void HomePanel::OnPreviewFirstFrame() {
    if (!_awaitingFirstFrame) return;  // another screen's media on the shared player
    _awaitingFirstFrame = false;
    _isPlayerStarted = true;
    _previewRetried = false;
    VideoPlayer* player = Player();
    if (player) {
        // Held unless this screen shows it (and no receiver plays it instead).
        if (!IsActiveInHierarchy() || IsCastConnected()) {
            player->Stop();
        } else if (!player->IsPlaying()) {
            player->Play();
        }
    }
    SetLoadingIconVisible(false);
}

// The preview's stream failed or dropped while the screen shows it: the
// loading state shows and the active channel is opened once more; a second
// failure in a row leaves the placeholder.
void HomePanel::OnPreviewError() {
    if (!IsActiveInHierarchy() || (!_awaitingFirstFrame && !_isPlayerStarted)) return;
    _awaitingFirstFrame = false;
    _isPlayerStarted = false;
    if (_previewRetried) {
        Log::Warning(kTag, QStringLiteral("The preview failed again: not retried"));
        SetLoadingIconVisible(false);
        return;
    }
    _previewRetried = true;
    LoadActiveChannelUrl();
}

void HomePanel::CloseMedia() {
    _awaitingFirstFrame = false;
    if (_mediaPlayer) _mediaPlayer->Close();
    SetLoadingIconVisible(false);
}

void HomePanel::SetLoadingIconVisible(bool visible) {
    if (_loadingIconVisible == visible) return;
    _loadingIconVisible = visible;
    Q_EMIT loadingIconVisibleChanged();
}

// ---- Actions ---------------------------------------------------------------

void HomePanel::OnWatchNowClick() {
    AppInputWrapper::UpdateTouchSupported(false);
    if (Utils::IsChannelsLoaded()) {
        if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvPlayerPanel();
        return;
    }
    ReloadData();
    Utils::ShowMessage(StringConstants::ERROR_TV_PLAYER_UNAVAILABLE());
}

void HomePanel::OpenMenuOnTouch() {
    if (IsDialogVisible()) return;
    AppInputWrapper::SetTouchSupported(true);
    _isPlayerStarted = false;
    CloseMedia();
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenSettingListPanel();
}

void HomePanel::CloseWithDelay(double delay) {
    if (_mediaPlayer) _mediaPlayer->Stop();
    Delay(kCloseWithDelay, delay, [this] { SetActive(false); });
}

}  // namespace com::fendo::quib::tv
