#include "cast/CastController.h"

#include <QImage>

#include "cast/CastButtonStateHandler.h"
#include "cast/CastDeviceDialog.h"
#include "cast/CastSender.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "input/TouchDetector.h"
#include "platform/VideoPlayer.h"
#include "platform/VideoPlayers.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Cast";
QPointer<CastController>& Registered() {
    static QPointer<CastController> controller;
    return controller;
}

// The programme on now (Begin < now < End, as the footer's now line picks it).
QString ProgrammeNow(const ChannelModel& channel) {
    if (!channel.IsHasEpg) return {};
    const qint64 now = DateUtils::GetCurrentUnixTime();
    for (const EpgModel& epg : DbHelper::GetInstance().GetEpgsByChannelId(channel.ChannelId)) {
        if (epg.Begin < now && now < epg.End) return epg.Title;
        if (now < epg.Begin) break;
    }
    return {};
}
}  // namespace

CastController::CastController(QObject* parent)
    : CastSession(parent),
      _sender(new CastSender(this)),
      _dialog(new CastDeviceDialog(this)),
      _castButtonStateHandler(new CastButtonStateHandler(this)) {
    setObjectName(QStringLiteral("CastController"));
    _sender->SetDialog(_dialog);
    connect(_sender, &CastSender::connectionStateChanged, this, &CastSession::connectionStateChanged);
    // Registered at once: the playback components connect to the instance when they are made.
    Registered() = this;
    CastSession::SetInstance(this);
}

CastController::~CastController() {
    if (Registered() == this) Registered() = nullptr;
}

CastController* CastController::Instance() { return Registered(); }

CastButtonStateHandler* CastController::CastButtonStateHandlerObject() const { return _castButtonStateHandler; }
CastDeviceDialog* CastController::DialogObject() const { return _dialog; }
TouchDetector* CastController::TouchDetectorObject() const { return _touchDetector.data(); }

void CastController::SetTouchDetectorObject(QObject* detector) {
    SetTouchDetector(qobject_cast<TouchDetector*>(detector));
}

void CastController::SetTouchDetector(TouchDetector* detector) {
    if (_touchDetector == detector) return;
    _touchDetector = detector;
    if (detector) detector->SetShouldReactToTaps(!_isConnected);
    Q_EMIT touchDetectorChanged();
}

void CastController::SetPlayer(VideoPlayer* player) { _player = player; }

VideoPlayer* CastController::Player() const { return _player ? _player.data() : VideoPlayers::Shared(); }

CastSession::ConnectionState CastController::GetConnectionState() const {
    switch (_sender->Connection()->GetState()) {
        case CastConnection::State::Connecting:
        case CastConnection::State::Launching:
            return ConnectionState::Connecting;
        case CastConnection::State::Connected:
            return _isConnected ? ConnectionState::Connected : ConnectionState::Connecting;
        default:
            return ConnectionState::Disconnected;
    }
}

QString CastController::DeviceName() const { return _isConnected ? _sender->DeviceName() : QString(); }

QString CastController::CurrentChannelName() {
    const auto channel = DbHelper::GetInstance().GetChannelById(ChannelPrefs::GetActiveChannelId());
    return channel ? channel->Name : QString();
}

// ---- The cast button -------------------------------------------------------

void CastController::OnStartCastActivityButtonClicked() {
    if (!AppInputWrapper::IsTouchSupported()) return;
    Initialize();
    const QString title =
        _isConnected ? StringConstants::CAST_TITLE_ACTIVE_SESSION() : StringConstants::CAST_TITLE_INACTIVE_SESSION();
    // The still: the picture at the player's current position, as libmpv's
    // screenshot of the frame shown (so no seek is needed and the frame is
    // within one frame of the position); at most STILL_TIMEOUT_MS of waiting.
    const quint64 request = ++_stillRequest;
    QPointer<CastController> self(this);
    auto show = [self, request, title](const QImage& picture) {
        if (!self || request != self->_stillRequest) return;  // a later press took over
        self->_sender->ShowCastDialog(title, picture);
    };
    VideoPlayer* player = Player();
    if (!player || !player->IsMediaOpen()) {
        show(QImage());
        return;
    }
    player->CapturePicture(show, STILL_TIMEOUT_MS);
}

void CastController::Initialize() {
    if (_isInitialized || !AppInputWrapper::IsTouchSupported()) return;
    QPointer<CastController> self(this);
    CastSender::Callbacks callbacks;
    callbacks.connected = [self] {
        if (!self) return;
        self->HandleConnection(true);
        self->SetText(self->_sender->DeviceName());
    };
    callbacks.disconnected = [self](const QString&) {
        // The error is not shown here: the controller just returns to the disconnected state.
        if (self) self->HandleConnection(false);
    };
    callbacks.stateChanged = [](int state) {
        Log::Info(kTag, QStringLiteral("New cast connection state: %1").arg(state));
    };
    _sender->Initialise(std::move(callbacks));
    _isInitialized = true;
}

// ---- Connection ------------------------------------------------------------

void CastController::HandleConnection(bool connected) {
    const bool changed = _isConnected != connected;
    _isConnected = connected;
    // Also on disconnection: the package drops media sent without a receiver.
    StreamCurrentChannel();
    if (_blockingPanelVisible != connected) {
        _blockingPanelVisible = connected;
        Q_EMIT blockingPanelVisibleChanged();
    }
    // The player refreshes its footer on this (white buttons and kept up while
    // connected, the accent colour and the hide timer otherwise) and the
    // playback component pauses or resumes the local video.
    if (changed) Q_EMIT connectionChanged(connected);
    _castButtonStateHandler->HandleStateChange(connected);
    if (_touchDetector) _touchDetector->SetShouldReactToTaps(!connected);
    if (!connected) {
        _statusText.clear();
        Q_EMIT statusTextChanged();
    }
}

void CastController::SetText(const QString& deviceName) {
    const QString name = deviceName.isEmpty() ? QStringLiteral("Cast ") + StringConstants::CAST_DEVICE() : deviceName;
    const QString text = StringConstants::CAST_CASTING_ON() + QLatin1Char(' ') + name + QLatin1Char('.');
    if (text == _statusText) return;
    _statusText = text;
    Q_EMIT statusTextChanged();
}

// ---- Sending the channel ---------------------------------------------------

void CastController::HandleChannelChange(const QString& url, const ChannelModel& channel) {
    // Kept for a connection made later: the preferences may not hold the
    // channel that opened last yet (the active channel is stored off the zap's path).
    _lastUrl = url;
    _lastChannel = channel;
    if (!_isInitialized || !_isConnected || !AppInputWrapper::IsTouchSupported()) return;
    const Media media = MediaFor(url, channel);
    _sender->PlayMedia(CastMedia{media.url, media.title, media.subtitle, media.imageUrl});
}

void CastController::StreamCurrentChannel() {
    const Media media = _lastChannel
                            ? MediaFor(_lastUrl, _lastChannel)
                            : MediaFor(ChannelPrefs::GetCurrentChannelUrl(),
                                       DbHelper::GetInstance().GetChannelById(ChannelPrefs::GetActiveChannelId()));
    _sender->PlayMedia(CastMedia{media.url, media.title, media.subtitle, media.imageUrl});
}

CastController::Media CastController::MediaFor(const QString& url, const std::optional<ChannelModel>& channel) {
    Media media;
    media.url = url;
    const QString programme = channel ? ProgrammeNow(*channel) : QString();
    const QString logo = channel ? channel->GetLogo() : QString();
    // A channel without a logo sends no picture (rather than the bare server address).
    if (!logo.isEmpty()) media.imageUrl = AppPrefs::GetMediaServer() + logo;
    const QString name = channel ? channel->Name : QString();
    if (!programme.isEmpty()) {
        media.title = name;
        media.subtitle = programme;
    } else {
        media.title = QString::fromLatin1(BRAND_NAME);
        media.subtitle = name;
    }
    return media;
}

}  // namespace com::fendo::quib::tv
