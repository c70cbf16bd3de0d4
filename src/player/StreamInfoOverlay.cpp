/*
 * Polls the player's stream statistics into ready-made texts while the card is shown. Show tells
 * the player that statistics are wanted, refreshes once and starts a delayed step that re-arms
 * itself; Hide stops the step and withdraws the request. The _shown flag makes a repeated Show or
 * Hide do nothing. Refresh signals only when a text has changed.
 */
#include "player/StreamInfoOverlay.h"

#include "platform/VideoPlayer.h"

namespace com::fendo::quib::tv {

namespace {
const QString kRefresh = QStringLiteral("stream-info-refresh");
const QString kUnknown = QStringLiteral("—");
}  // namespace

StreamInfoOverlay::StreamInfoOverlay(QObject* parent) : Component(parent) {
    setObjectName(QStringLiteral("StreamInfoOverlay"));
    Refresh();
}

void StreamInfoOverlay::SetPlayer(VideoPlayer* player) {
    if (_player == player) return;
    // The request moves with the player: while shown, the old one is released before the new one
    // is asked. With the card hidden neither call is made.
    if (_player && _shown) _player->SetStatsWanted(false);
    _player = player;
    if (_player && _shown) _player->SetStatsWanted(true);
}

void StreamInfoOverlay::Toggle() {
    if (_shown)
        Hide();
    else
        Show();
}

void StreamInfoOverlay::Show() {
    if (_shown) return;
    _shown = true;
    if (_player) _player->SetStatsWanted(true);
    Refresh();
    ScheduleRefresh();
    Q_EMIT shownChanged();
}

void StreamInfoOverlay::Hide() {
    if (!_shown) return;
    _shown = false;
    StopRoutine(kRefresh);
    if (_player) _player->SetStatsWanted(false);
    Q_EMIT shownChanged();
}

void StreamInfoOverlay::OnDisable() { Hide(); }

void StreamInfoOverlay::ScheduleRefresh() {
    Delay(kRefresh, REFRESH_INTERVAL, [this] {
        Refresh();
        // Checked after Refresh, since a figuresChanged handler may have hidden the card;
        // re-arming then would keep polling for a hidden card.
        if (_shown) ScheduleRefresh();
    });
}

void StreamInfoOverlay::Refresh() {
    const StreamStats s = _player ? _player->Stats() : StreamStats();
    QString resolution = kUnknown, codec = kUnknown, frameRate = kUnknown, bitrate = kUnknown, buffered = kUnknown,
            dropped = kUnknown;
    if (s.valid) {
        if (s.width > 0 && s.height > 0) resolution = QStringLiteral("%1×%2").arg(s.width).arg(s.height);
        if (!s.codec.isEmpty()) codec = s.codec;
        if (s.fps > 0) frameRate = QStringLiteral("%1 fps").arg(s.fps, 0, 'f', 2);
        // 4500000 gives "4.50 Mbit/s" and 128000 gives "128 kbit/s"; zero or less stays unknown.
        if (s.bitrate > 0)
            bitrate = s.bitrate >= 1e6 ? QStringLiteral("%1 Mbit/s").arg(s.bitrate / 1e6, 0, 'f', 2)
                                       : QStringLiteral("%1 kbit/s").arg(s.bitrate / 1e3, 0, 'f', 0);
        // Shown even at zero, unlike the figures above.
        buffered = QStringLiteral("%1 s").arg(s.bufferedSeconds, 0, 'f', 1);
        dropped = QString::number(s.droppedFrames);
    }
    if (resolution == _resolution && codec == _codec && frameRate == _frameRate && bitrate == _bitrate &&
        buffered == _buffered && dropped == _droppedFrames)
        return;
    _resolution = resolution;
    _codec = codec;
    _frameRate = frameRate;
    _bitrate = bitrate;
    _buffered = buffered;
    _droppedFrames = dropped;
    Q_EMIT figuresChanged();
}

}  // namespace com::fendo::quib::tv
