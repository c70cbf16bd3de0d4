/*
 * Runs one channel from its row to a moving picture as a state machine driven by callbacks. Tune
 * clears what belonged to the last channel and calls Resolve; the answer passes through OnUrl to
 * OpenUrl, and the player's signals then arrive in OnFirstFrameReady or OnPlaybackError. An error
 * leads, by state and screen options, to one retry through Resolve or to the loop of
 * ScheduleReconnect and ReconnectAttempt. A serial ties an answer to its request, so the old
 * request has to be aborted before the serial for a new one is taken. The still preview keeps its
 * own request, serial and player, so neither side cancels the other.
 */
#include "player/ChannelPlayback.h"

#include <algorithm>

#include "api/ChannelUrlResponse.h"
#include "api/QuibAPI.h"
#include "cast/CastSession.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/Utils.h"
#include "platform/VideoPlayers.h"
#include "session/QuibApiManager.h"
#include "storage/ChannelPrefs.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
const QString kReconnect = QStringLiteral("reconnect");
constexpr const char* kTag = "Playback";
}  // namespace

ChannelPlayback::ChannelPlayback(QObject* parent) : Component(parent) {
    setObjectName(QStringLiteral("ChannelPlayback"));
    connect(CastSession::Instance(), &CastSession::connectionChanged, this, &ChannelPlayback::OnCastConnectionChanged);
}

ChannelPlayback::~ChannelPlayback() {
    Utils::AbortRequest(_request);
    Utils::AbortRequest(_stillRequest);
}

// ---- Players ---------------------------------------------------------------

VideoPlayer* ChannelPlayback::Player() {
    if (!_player) SetPlayer(VideoPlayers::Shared());
    return _player;
}

// The old player's connections go first; otherwise its late frames and errors would still drive
// the state of the new one.
void ChannelPlayback::SetPlayer(VideoPlayer* player) {
    if (_player == player) return;
    disconnect(_firstFrameConn);
    disconnect(_errorConn);
    _player = player;
    Connect(player);
    Q_EMIT playerChanged();
}

void ChannelPlayback::Connect(VideoPlayer* player) {
    if (!player) return;
    _firstFrameConn = connect(player, &VideoPlayer::firstFrameReady, this, &ChannelPlayback::OnFirstFrameReady);
    _errorConn = connect(player, &VideoPlayer::playbackError, this, &ChannelPlayback::OnPlaybackError);
}

VideoPlayer* ChannelPlayback::StillsPlayer() {
    if (!_stillsPlayer) SetStillsPlayer(VideoPlayers::Stills());
    return _stillsPlayer;
}

void ChannelPlayback::SetStillsPlayer(VideoPlayer* player) {
    if (_stillsPlayer == player) return;
    disconnect(_stillConn);
    _stillsPlayer = player;
    if (player)
        _stillConn = connect(player, &VideoPlayer::firstFrameReady, this, [this] {
            // A first frame counts only while a still is awaited. Loading is ended before
            // stillReady is emitted, so its listeners already read the new state.
            if (!_stillLoading) return;
            if (_stillsPlayer) _stillsPlayer->Pause();
            SetStillState(false, QString());
            Q_EMIT stillReady();
        });
    Q_EMIT playerChanged();
}

// ---- State -----------------------------------------------------------------

void ChannelPlayback::SetState(State state) {
    if (_state == state) return;
    _state = state;
    Q_EMIT stateChanged();
}

bool ChannelPlayback::IsLoading() const {
    return _state == State::Resolving || _state == State::Opening || _state == State::Reconnecting;
}

bool ChannelPlayback::IsOnChannel(int channelId) const {
    // Id 0 stands for no channel and would otherwise match an untuned _channel. Reconnecting is
    // not accepted below, so a channel that is being reopened answers false.
    if (channelId == 0 || _channel.Id != channelId) return false;
    if (_state == State::Resolving) return _request && _request->IsPending();
    return _state == State::Opening || _state == State::Playing;
}

bool ChannelPlayback::IsPictureHeld() const { return _state == State::Resolving || _state == State::Opening; }

// _shownBy is a QPointer, so a screen destroyed without calling Hide counts as not shown.
bool ChannelPlayback::ShouldPlay() const { return _shownBy && !CastSession::Instance()->IsConnected(); }

// ---- Screens ---------------------------------------------------------------

void ChannelPlayback::Show(QObject* screen, ShowOptions options) {
    // Nothing starts here; Tune or Resume does that. A newly shown screen gets its own retry, even
    // if the one before had used it up.
    _shownBy = screen;
    _options = options;
    _retried = false;
}

void ChannelPlayback::Hide(QObject* screen) {
    if (!screen || _shownBy != screen) return;
    _shownBy = nullptr;
    // The request and the waiting reconnect end before the player stops, so neither can reopen the
    // media behind a hidden screen. Opening is left as it is: a first frame that still comes is
    // then stopped in OnFirstFrameReady. _player is read directly so that hiding makes no player.
    AbortRequest();
    StopRoutine(kReconnect);
    if (VideoPlayer* player = _player) player->Stop();
    // Waiting ends with the screen; its return resumes or tunes again.
    if (_state == State::Resolving || _state == State::Reconnecting) SetState(_started ? State::Playing : State::Idle);
}

// ---- Channel ---------------------------------------------------------------

void ChannelPlayback::Tune(const ChannelModel& channel) {
    StopRoutine(kReconnect);
    // Compared before _channel is overwritten; tuning the same row again restarts it without
    // channelChanged.
    const bool changed = !(channel == _channel);
    _channel = channel;
    _url.clear();
    _started = false;
    _attempt = 0;
    _ownsMedia = true;
    // The old channel's picture goes now; the decoder and the output stay for the next open.
    if (VideoPlayer* player = Player()) player->Blank();
    if (changed) Q_EMIT channelChanged();
    // Set before Resolve, which leaves Reconnecting untouched: a tune during a reconnect would
    // otherwise have its address error handled as one more reconnect attempt.
    SetState(State::Resolving);
    StartTrace::MarkOnce("preview-tune");
    Resolve();
}

void ChannelPlayback::Resume(const ChannelModel& channel) {
    VideoPlayer* player = Player();
    if (!player) return;
    // Media opened elsewhere is taken over whatever its channel. With own media of channel 5,
    // resuming 5 continues it and resuming 7 tunes 7.
    const bool same = !_ownsMedia || _channel.Id == 0 || _channel.Id == channel.Id;
    if (!player->IsMediaOpen() || !same) {
        Tune(channel);
        return;
    }
    if (!_ownsMedia && !(channel == _channel)) {
        _channel = channel;
        Q_EMIT channelChanged();
    }
    if (!player->IsFirstFrameReady()) {
        // Opened and still starting: the screen waits for it too.
        SetState(State::Opening);
    } else {
        _started = true;
        SetState(State::Playing);
    }
    if (ShouldPlay()) player->Play();
}

// _channel keeps the last row; it is the Idle state that makes IsOnChannel answer false
// afterwards.
void ChannelPlayback::Close() {
    AbortRequest();
    StopRoutine(kReconnect);
    _started = false;
    _url.clear();
    _ownsMedia = true;
    if (VideoPlayer* player = _player) player->Close();
    SetState(State::Idle);
}

void ChannelPlayback::AbortRequest() {
    Utils::AbortRequest(_request);
    _request.reset();
    // Raised even when no request is pending. A request made at serial 4 finds 5 after an abort,
    // so its answer is dropped even if it was already on its way.
    ++_serial;
}

void ChannelPlayback::Resolve() {
    AbortRequest();
    if (_channel.Id == 0) {
        SetState(State::Idle);
        return;
    }
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) {
        SetState(State::Failed);
        return;
    }
    if (_state != State::Reconnecting) SetState(State::Resolving);
    // Taken after AbortRequest has raised the serial; a value read earlier would make this
    // request's own answer look outdated.
    const quint64 serial = _serial;
    // The callbacks can run after this object is gone, so they hold a guarded pointer and test it
    // before the serial.
    QPointer<ChannelPlayback> self(this);
    _request = manager->LoadChannelUrlById(
        _channel.Id,
        [self, serial](const QString& url) {
            if (self && serial == self->_serial) self->OnUrl(url);
        },
        [self, serial](int, const QString&) {
            // The message shows in the error labels the data manager fills.
            if (!self || serial != self->_serial) return;
            self->_request.reset();
            // While reconnecting, a failed address is just a failed attempt: the next delay starts
            // and failed() is not emitted.
            if (self->_state == State::Reconnecting) {
                self->ScheduleReconnect();
                return;
            }
            // For a tune an address error is final at once; the single retry is kept for media
            // errors.
            self->SetState(State::Failed);
            Q_EMIT self->failed();
        },
        _options.isLog);
}

void ChannelPlayback::OnUrl(const QString& url) {
    StartTrace::MarkOnce("preview-url");
    _request.reset();
    // The first reconnect attempt calls OpenUrl directly and so skips this: the address has not
    // changed.
    CastSession::Instance()->HandleChannelChange(url, _channel);
    OpenUrl(url);
}

void ChannelPlayback::OpenUrl(const QString& url) {
    VideoPlayer* player = Player();
    if (!player) {
        SetState(State::Failed);
        return;
    }
    _url = url;
    _ownsMedia = true;
    // Set before Open, because OnFirstFrameReady drops a frame that finds the state still at
    // Resolving.
    if (_state != State::Reconnecting) SetState(State::Opening);
    StartTrace::MarkOnce("preview-open");
    player->Open(url, ShouldPlay());
}

void ChannelPlayback::OnFirstFrameReady() {
    if (!_ownsMedia || (_state != State::Opening && _state != State::Reconnecting)) return;
    StopRoutine(kReconnect);
    _started = true;
    _retried = false;
    // Logged before _attempt is cleared, as the count is part of the message.
    if (_attempt > 0) Log::Info(kTag, QStringLiteral("Reconnected after %1 attempts").arg(_attempt));
    _attempt = 0;
    if (VideoPlayer* player = _player) {
        // Held unless a screen shows it and no receiver plays it instead.
        if (!ShouldPlay())
            player->Stop();
        else if (!player->IsPlaying())
            player->Play();
    }
    SetState(State::Playing);
    Q_EMIT firstFrame();
}

void ChannelPlayback::OnPlaybackError(const QString& message) {
    if (!_shownBy || CastSession::Instance()->IsConnected()) return;
    // While Resolving, an error can only concern the old media, as the new address is not open
    // yet. Past this line the state is Opening, Playing or Reconnecting.
    if (_state == State::Idle || _state == State::Failed || _state == State::Resolving) return;
    Log::Warning(kTag, Log::MaskSecrets(message));
    if (_state == State::Reconnecting) {
        ScheduleReconnect();
        return;
    }
    // Reconnecting needs a picture first: an error while Opening takes the single retry below,
    // even for a screen that asks for reconnecting.
    if (_options.reconnect && _state == State::Playing) {
        StartReconnect();
        return;
    }
    VideoPlayer* player = _player;
    const bool stalledOnly = player && player->IsMediaOpen() && _state == State::Playing;
    if (stalledOnly && !_options.reconnect) {
        // A stall without reconnecting: the stream may come back by itself.
        return;
    }
    // The first error while Opening sets _retried and resolves again; a second one before any
    // frame ends here. A first frame or a new Show clears the flag.
    if (_retried) {
        GiveUp();
        return;
    }
    // Once more with a fresh address.
    _retried = true;
    // Cleared so that a Hide during the retry falls back to Idle instead of Playing.
    _started = false;
    SetState(State::Resolving);
    Resolve();
}

void ChannelPlayback::GiveUp() {
    Log::Warning(kTag, QStringLiteral("%1 failed again: not retried").arg(_channel.Name));
    _started = false;
    SetState(State::Failed);
    // The label gets its text before failed() is emitted, so a listener finds the message in
    // place.
    if (QuibApiManager* manager = QuibApiManager::Instance())
        manager->SetUrlLoadErrorMessage(StringConstants::NOT_AVAILABLE_FOR_NOW());
    Q_EMIT failed();
}

void ChannelPlayback::StartReconnect() {
    Log::Warning(kTag, QStringLiteral("Reconnecting to %1").arg(_channel.Name));
    // _started stays true through a reconnect, so a Hide meanwhile returns the state to Playing
    // and the next Resume can continue.
    _attempt = 0;
    SetState(State::Reconnecting);
    ScheduleReconnect();
}

void ChannelPlayback::ScheduleReconnect() {
    AbortRequest();
    // Attempts 0 to 4 wait 1, 2, 4, 8 and 16 s; from 5 on the shift gives 32, cut to 30. Capping
    // the exponent at 5 also keeps the shift from overflowing after many attempts.
    const double delay = std::min(RECONNECT_MAX_DELAY, static_cast<double>(1 << std::min(_attempt, 5)));
    Delay(kReconnect, delay, [this] { ReconnectAttempt(); });
}

void ChannelPlayback::ReconnectAttempt() {
    // Resume can set Playing while the delay is still running; the late attempt then does nothing.
    if (_state != State::Reconnecting || !_shownBy) return;
    ++_attempt;
    Log::Info(kTag, QStringLiteral("Reconnect attempt %1").arg(_attempt));
    // The first reopen tries the same address; later ones ask for a fresh one.
    if (_attempt == 1 && !_url.isEmpty()) {
        // If this open fails, OnPlaybackError finds Reconnecting and schedules the next attempt.
        OpenUrl(_url);
        return;
    }
    Resolve();
}

void ChannelPlayback::OnCastConnectionChanged(bool connected) {
    VideoPlayer* player = _player;
    // Read through _player, so a cast change before first use makes no player.
    if (!player || !player->IsMediaOpen()) return;
    if (connected)
        player->Pause();
    else if (_shownBy)
        player->Play();
}

// ---- Still preview ---------------------------------------------------------

void ChannelPlayback::SetStillState(bool loading, const QString& error) {
    if (loading == _stillLoading && error == _stillErrorText) return;
    _stillLoading = loading;
    _stillErrorText = error;
    Q_EMIT stillChanged();
}

void ChannelPlayback::LoadStill(const ChannelModel& channel) {
    Utils::AbortRequest(_stillRequest);
    _stillRequest.reset();
    // Raised for each load, so an answer for the row selected before cannot open over the new one.
    const quint64 serial = ++_stillSerial;
    VideoPlayer* stills = StillsPlayer();
    if (stills) stills->Close();
    SetStillState(true, QString());
    QPointer<ChannelPlayback> self(this);
    const ChannelModel row = channel;
    // The request uses the id without its sign, so -12 asks for 12, while the cast session gets
    // the row unchanged.
    _stillRequest = QuibAPI::GetChannelUrl(
        std::abs(channel.Id), false,
        [self, serial, row](const ChannelUrlResponse& response) {
            if (!self || serial != self->_stillSerial) return;
            self->_stillRequest.reset();
            ChannelPrefs::SetCurrentChannelUrl(response.ChannelUrl);
            if (VideoPlayer* p = self->StillsPlayer()) p->Open(response.ChannelUrl, true);
            CastSession::Instance()->HandleChannelChange(response.ChannelUrl, row);
        },
        [self, serial](int, const QString& message) {
            if (!self || serial != self->_stillSerial) return;
            self->_stillRequest.reset();
            self->SetStillState(false, message);
        });
}

void ChannelPlayback::StopStill() {
    Utils::AbortRequest(_stillRequest);
    _stillRequest.reset();
    ++_stillSerial;
    if (_stillsPlayer) {
        _stillsPlayer->Stop();
        _stillsPlayer->Close();
    }
    // The last error text is kept when the preview stops; the next LoadStill clears it.
    SetStillState(false, _stillErrorText);
}

}  // namespace com::fendo::quib::tv
