#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"
#include "platform/RequestHandle.h"
#include "platform/VideoPlayer.h"
#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

class CastSession;

// How a screen shows the channel (ChannelPlayback::Show).
struct PlaybackShowOptions {
    bool isLog = false;      // "channel_url" with log=1 (the player)
    bool reconnect = false;  // drops and stalls reconnect with back-off
};

// The one use of the shared video player by whichever screen shows it now
// (home preview, player, guide preview), and the channel list's stills
// player beside it. Screens say which channel to play; this component runs
// the sequence and owns its state:
//
//   tune: the old picture goes at once (the surface holds the channel's name
//   and logo, or black, until the new channel's first frame) -> the stream
//   address is resolved through the data manager (abortable; an answer for
//   an older request is dropped by its serial) -> the cast session hears of
//   the channel -> the address opens, playing unless a receiver plays it or
//   no screen shows it -> first frame: loading ends.
//
// A failure before the first frame, or a drop while a screen without
// reconnecting shows it (home), is tried once more with a fresh address; a
// second failure in a row ends the loading state and shows the error label.
// A screen that asks for reconnecting (the player) gets it after the stream
// played: a drop or stall shows "reconnecting" and reopens the channel at
// its live edge after 1, 2, 4 ... up to 30 s, first the same address, then
// each time a fresh one, until a picture comes or the channel changes.
// A rejected token (401) keeps the loading state: the data manager signs in
// again and its data-loaded notification makes the screen tune again.
//
// Show/Hide tell which screen's surface is up: a hidden screen's media is
// stopped (kept open, so its return resumes it) and its pending address
// request aborted. Only the screen shown is served; a Hide of another one is
// ignored (screens swap in either order).
class ChannelPlayback : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(VideoPlayer* player READ PlayerObject NOTIFY playerChanged)
    Q_PROPERTY(VideoPlayer* stillsPlayer READ StillsPlayerObject NOTIFY playerChanged)
    Q_PROPERTY(bool loading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool reconnecting READ IsReconnecting NOTIFY stateChanged)
    Q_PROPERTY(bool pictureHeld READ IsPictureHeld NOTIFY stateChanged)
    Q_PROPERTY(QString channelName READ ChannelName NOTIFY channelChanged)
    Q_PROPERTY(QString channelNumber READ ChannelNumber NOTIFY channelChanged)
    Q_PROPERTY(bool stillLoading READ IsStillLoading NOTIFY stillChanged)
    Q_PROPERTY(QString stillErrorText READ StillErrorText NOTIFY stillChanged)

public:
    enum class State {
        Idle,          // nothing tuned, or closed
        Resolving,     // waiting for the stream address
        Opening,       // opened, waiting for the first frame
        Playing,       // the first frame came
        Reconnecting,  // dropped or stalled after playing: reopening with back-off
        Failed         // gave up (address error, or a failure after the retry)
    };
    Q_ENUM(State)

    using ShowOptions = PlaybackShowOptions;

    // Back-off of reconnecting: 1, 2, 4 ... seconds, at most this.
    static constexpr double RECONNECT_MAX_DELAY = 30.0;

    explicit ChannelPlayback(QObject* parent = nullptr);
    ~ChannelPlayback() override;

    // The shared player (VideoPlayers::Shared() unless set before first use).
    VideoPlayer* Player();
    // The player set or made so far; makes none (for property getters: a
    // getter that makes the player emits playerChanged while it is read).
    VideoPlayer* CurrentPlayer() const { return _player.data(); }
    void SetPlayer(VideoPlayer* player);
    VideoPlayer* StillsPlayer();
    void SetStillsPlayer(VideoPlayer* player);

    // ---- Who shows the video ----
    void Show(QObject* screen, ShowOptions options = {});
    void Hide(QObject* screen);
    QObject* ShownBy() const { return _shownBy; }
    bool IsShownBy(const QObject* screen) const { return screen && _shownBy == screen; }

    // ---- Channel ----
    // Plays `channel` from its address (even when it is the tuned one).
    void Tune(const ChannelModel& channel);
    // Continues what is open when it is `channel` (or was opened outside this
    // component), waiting for its first frame if it has not come; otherwise
    // tunes `channel`.
    void Resume(const ChannelModel& channel);
    // Closes the media: the surface goes black, nothing is tuned.
    void Close();
    // Aborts a pending address request (a late answer is dropped).
    void AbortRequest();

    State GetState() const { return _state; }
    bool IsLoading() const;
    bool IsReconnecting() const { return _state == State::Reconnecting; }
    // From a tune until its first frame: the surface shows no picture of the open media.
    bool IsPictureHeld() const;
    // The tuned channel (Id 0: none).
    const ChannelModel& Channel() const { return _channel; }
    QString ChannelName() const { return _channel.Name; }
    QString ChannelNumber() const { return _channel.Id ? QString::number(_channel.Position) : QString(); }
    // The first frame came since the channel was tuned (and it was not closed).
    bool HasStarted() const { return _started; }
    // `channelId` is tuned and on its way or shown: its address request is in
    // flight, or its media is opening or playing. (A request that ended
    // without an address, e.g. on a rejected token, does not count.)
    bool IsOnChannel(int channelId) const;
    // The address being played (empty before the answer).
    QString Url() const { return _url; }
    int ReconnectAttempts() const { return _attempt; }

    // ---- Still preview (channel list, remote mode) ----
    // Resolves `channel`'s address and opens it on the stills player, which
    // keeps its first picture; a new call replaces the old one.
    void LoadStill(const ChannelModel& channel);
    // Stops the still preview: request aborted, stills media closed.
    void StopStill();
    bool IsStillLoading() const { return _stillLoading; }
    QString StillErrorText() const { return _stillErrorText; }

Q_SIGNALS:
    void stateChanged();
    void channelChanged();
    void playerChanged();
    // The tuned channel's first frame (also after a reconnect).
    void firstFrame();
    // A tune gave up: the address failed or the media failed after its retry.
    void failed();
    void stillChanged();
    void stillReady();

private:
    VideoPlayer* PlayerObject() const { return _player.data(); }
    VideoPlayer* StillsPlayerObject() const { return _stillsPlayer.data(); }
    void Connect(VideoPlayer* player);
    void SetState(State state);
    void Resolve();
    void OnUrl(const QString& url);
    void OpenUrl(const QString& url);
    void OnFirstFrameReady();
    void OnPlaybackError(const QString& message);
    void StartReconnect();
    void ScheduleReconnect();
    void ReconnectAttempt();
    void GiveUp();
    void OnCastConnectionChanged(bool connected);
    bool ShouldPlay() const;
    void SetStillState(bool loading, const QString& error);

    QPointer<VideoPlayer> _player;
    QPointer<VideoPlayer> _stillsPlayer;
    QMetaObject::Connection _firstFrameConn, _errorConn;
    QPointer<QObject> _shownBy;
    ShowOptions _options;
    State _state = State::Idle;
    ChannelModel _channel;
    QString _url;
    RequestHandlePtr _request;
    quint64 _serial = 0;  // grows with each request and each tune: older answers are dropped
    bool _started = false;
    bool _retried = false;
    int _attempt = 0;
    // Media this component opened (false: what is open came from elsewhere).
    bool _ownsMedia = false;

    RequestHandlePtr _stillRequest;
    quint64 _stillSerial = 0;
    QMetaObject::Connection _stillConn;
    bool _stillLoading = false;
    QString _stillErrorText;
};

}  // namespace com::fendo::quib::tv
