#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace com::fendo::quib::tv {

// A video player as the screens drive it. All calls and all signals are on
// the main thread; no call waits for the decoder or the network.
//
//  - Open(address, autoPlay): opens a stream or file by absolute address
//    (http, https or file URL, or an absolute local path) and replaces what
//    was open. With autoPlay false the first picture is still decoded and
//    shown, then playback waits for Play(). An address of any other kind is
//    refused with playbackError.
//  - Play(): plays the open media (again). A live stream that was paused or
//    stopped for a while rejoins at the live edge instead of playing what was
//    buffered.
//  - Pause(): holds the picture; Play() continues where it stopped.
//  - Stop(): halts playback and keeps the media open; Play() continues a live
//    stream and starts a file from its beginning.
//  - Close(): closes the media; the surface goes blank. IsMediaOpen() false.
//  - Blank(): what Close() shows (the surface goes black at once, no picture
//    of that media is drawn again, IsMediaOpen() false, no more events for
//    it), but the decoder and the video output are kept for the Open that
//    follows (a channel change). Without an Open soon after, the media is
//    closed for real.
//
// Events (only for the media of the latest Open):
//  - firstFrameReady: the first picture is decoded and handed to the output.
//  - finishedPlaying: a file played to its end (the media is then closed).
//  - playbackError(message): the media could not be opened, a stream ended
//    or dropped, or no new picture arrived for a while although playing (a
//    stalled stream). A dropped or failed media is closed; a stall is only
//    reported (playback may recover by itself).
// What the decoder reports of the open stream (support figures).
struct StreamStats {
    bool valid = false;  // media open and at least its format known
    int width = 0, height = 0;
    QString codec;               // video codec name ("h264")
    double fps = 0;              // frames per second as displayed (estimated), else the container's
    double bitrate = 0;          // video bits per second (0: unknown)
    double bufferedSeconds = 0;  // read ahead of the playing position
    qint64 droppedFrames = 0;    // dropped by the output and the decoder since the media opened
};

class VideoPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Players come from VideoPlayers")
    Q_PROPERTY(bool mediaOpen READ IsMediaOpen NOTIFY mediaOpenChanged)
    Q_PROPERTY(bool playing READ IsPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool firstFrameShown READ IsFirstFrameReady NOTIFY firstFrameReadyChanged)
    Q_PROPERTY(QString address READ Address NOTIFY mediaOpenChanged)

public:
    explicit VideoPlayer(QObject* parent = nullptr) : QObject(parent) {}
    ~VideoPlayer() override = default;

    virtual void Open(const QString& address, bool autoPlay) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    virtual void Blank() { Close(); }

    virtual bool IsMediaOpen() const = 0;
    // Playing (not paused, not stopped) with media open.
    virtual bool IsPlaying() const = 0;
    // The first picture of the open media has been reported.
    virtual bool IsFirstFrameReady() const = 0;
    // The address of the open media ("" when closed).
    virtual QString Address() const = 0;

    // The current picture as far as it is known without asking the decoder:
    // the last picture drawn by the software output, or the still taken at
    // the first frame by a stills player. Null when there is none.
    virtual QImage CurrentPicture() const = 0;
    // Takes the picture at the current position from the decoder; `done`
    // runs on the main thread with the picture, or a null image when none
    // can be taken within `timeoutMs`. Never runs after the player is gone.
    virtual void CapturePicture(std::function<void(QImage)> done, int timeoutMs = 1000) = 0;

    // Support figures: while wanted the player follows them (it costs a few
    // property reports per second); Stats() is the latest known, never waits.
    virtual void SetStatsWanted(bool wanted) { Q_UNUSED(wanted); }
    virtual StreamStats Stats() const { return {}; }

Q_SIGNALS:
    void firstFrameReady();
    void finishedPlaying();
    void playbackError(const QString& message);
    void mediaOpenChanged();
    void playingChanged();
    void firstFrameReadyChanged();
};

}  // namespace com::fendo::quib::tv
