#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "cast/CastSession.h"
#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

class CastButtonStateHandler;
class CastDeviceDialog;
class CastSender;
class TouchDetector;
class VideoPlayer;

// Connects the app to the casting package and switches the player between
// local playback and playback on a receiver (touch devices only; on a TV the
// package is never started). The cast button shows the device dialog with a
// still of the shared player behind it; once a receiver is connected the
// active channel is sent to it, and again on every channel change that any
// screen makes. While connected the player shows the blocking panel with
// "Playing on <receiver>.", keeps its footer up with white buttons and
// ignores taps on the video, and the local video stays paused (the playback
// component pauses and resumes it on connectionChanged).
//
// The main group creates it before anything that listens to
// CastSession::Instance(), and it registers itself there at once.
class CastController : public CastSession {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("input/TouchDetector.h")
    Q_MOC_INCLUDE("cast/CastDeviceDialog.h")
    Q_MOC_INCLUDE("cast/CastButtonStateHandler.h")
    Q_PROPERTY(QString statusText READ StatusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool blockingPanelVisible READ IsBlockingPanelVisible NOTIFY blockingPanelVisibleChanged)
    Q_PROPERTY(CastButtonStateHandler* castButtonStateHandler READ CastButtonStateHandlerObject CONSTANT)
    Q_PROPERTY(CastDeviceDialog* dialog READ DialogObject CONSTANT)
    // The player's touch area (set by its view): taps are off while connected.
    Q_PROPERTY(
        TouchDetector* touchDetector READ TouchDetectorObject WRITE SetTouchDetectorObject NOTIFY touchDetectorChanged)

public:
    // Title of a channel sent without a programme on now.
    static constexpr const char* BRAND_NAME = "ZANDOR";
    // The still behind the dialog: at most this long a wait for the picture.
    static constexpr int STILL_TIMEOUT_MS = 1000;

    explicit CastController(QObject* parent = nullptr);
    ~CastController() override;

    static CastController* Instance();

    // ---- CastSession ----
    bool IsConnected() const override { return _isConnected; }
    ConnectionState GetConnectionState() const override;
    QString DeviceName() const override;
    void HandleChannelChange(const QString& url, const ChannelModel& channel) override;

    // The cast button (touch mode only): initialise, then the device dialog
    // with the title for the current state and a still of the player.
    Q_INVOKABLE void OnStartCastActivityButtonClicked();
    // The name of the active channel ("" when there is none).
    static QString CurrentChannelName();

    bool IsInitialized() const { return _isInitialized; }
    QString StatusText() const { return _statusText; }
    bool IsBlockingPanelVisible() const { return _blockingPanelVisible; }
    CastButtonStateHandler* ButtonStateHandler() const { return _castButtonStateHandler; }
    CastSender* Sender() const { return _sender; }
    CastDeviceDialog* Dialog() const { return _dialog; }
    // The shared player unless set (tests).
    void SetPlayer(VideoPlayer* player);
    void SetTouchDetector(TouchDetector* detector);

    // What the receiver is sent for a channel (title and subtitle rules).
    struct Media {
        QString url, title, subtitle, imageUrl;
    };
    static Media MediaFor(const QString& url, const std::optional<ChannelModel>& channel);

Q_SIGNALS:
    void statusTextChanged();
    void blockingPanelVisibleChanged();
    void touchDetectorChanged();

private:
    CastButtonStateHandler* CastButtonStateHandlerObject() const;
    CastDeviceDialog* DialogObject() const;
    TouchDetector* TouchDetectorObject() const;
    void SetTouchDetectorObject(QObject* detector);
    VideoPlayer* Player() const;

    void Initialize();
    void HandleConnection(bool connected);
    void SetText(const QString& deviceName);
    void StreamCurrentChannel();

    CastSender* _sender;
    CastDeviceDialog* _dialog;
    CastButtonStateHandler* _castButtonStateHandler;
    QPointer<VideoPlayer> _player;
    QPointer<TouchDetector> _touchDetector;
    QString _statusText;
    bool _blockingPanelVisible = false;
    bool _isConnected = false;
    bool _isInitialized = false;
    // The stream and channel the screens opened last (empty: read the preferences).
    QString _lastUrl;
    std::optional<ChannelModel> _lastChannel;
    quint64 _stillRequest = 0;
};

}  // namespace com::fendo::quib::tv
