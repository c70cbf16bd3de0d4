#pragma once
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

class VideoPlayer;

// The player's stream information card for support: resolution, codec,
// frame rate, bitrate, buffered seconds and dropped frames of the playing
// stream, as the decoder reports them, refreshed once a second while shown.
// The Info key (or "I") toggles it; it goes with the player screen. The
// figures are preformatted for a monospaced column; "—" when unknown.
class StreamInfoOverlay : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(bool shown READ IsShown NOTIFY shownChanged)
    Q_PROPERTY(QString resolution READ Resolution NOTIFY figuresChanged)
    Q_PROPERTY(QString codec READ Codec NOTIFY figuresChanged)
    Q_PROPERTY(QString frameRate READ FrameRate NOTIFY figuresChanged)
    Q_PROPERTY(QString bitrate READ Bitrate NOTIFY figuresChanged)
    Q_PROPERTY(QString buffered READ Buffered NOTIFY figuresChanged)
    Q_PROPERTY(QString droppedFrames READ DroppedFrames NOTIFY figuresChanged)

public:
    // Seconds between two refreshes of the figures.
    static constexpr double REFRESH_INTERVAL = 1.0;

    explicit StreamInfoOverlay(QObject* parent = nullptr);

    void SetPlayer(VideoPlayer* player);
    Q_INVOKABLE void Toggle();
    Q_INVOKABLE void Show();
    Q_INVOKABLE void Hide();
    bool IsShown() const { return _shown; }

    QString Resolution() const { return _resolution; }
    QString Codec() const { return _codec; }
    QString FrameRate() const { return _frameRate; }
    QString Bitrate() const { return _bitrate; }
    QString Buffered() const { return _buffered; }
    QString DroppedFrames() const { return _droppedFrames; }
    // Reads the player's figures now (the refresh step).
    void Refresh();

Q_SIGNALS:
    void shownChanged();
    void figuresChanged();

protected:
    void OnDisable() override;

private:
    void ScheduleRefresh();

    QPointer<VideoPlayer> _player;
    bool _shown = false;
    QString _resolution, _codec, _frameRate, _bitrate, _buffered, _droppedFrames;
};

}  // namespace com::fendo::quib::tv
