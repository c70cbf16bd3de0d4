#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "cast/CastHeartbeat.h"
#include "cast/CastMedia.h"
#include "cast/CastReceiverInfo.h"

class QSslSocket;

namespace castwire {
class FrameReader;
}

namespace com::fendo::quib::tv {

// One session with one cast receiver over TLS (CASTV2 frames):
//  1. TLS to the receiver (not verified against a CA, see CastTrust);
//  2. CONNECT to "receiver-0", GET_STATUS, LAUNCH of the receiver
//     application unless it runs already;
//  3. CONNECT to the application's transport; the session is connected;
//  4. LOAD of live media on the media namespace, answered by MEDIA_STATUS;
//  5. PING/PONG both ways every heartbeat interval; three unanswered PINGs
//     end the session;
//  6. a clean close: STOP of the application when asked, CLOSE to the
//     transport and to "receiver-0", then the TLS goodbye.
// Answers are matched to requests by requestId. Frames above 64 KiB,
// malformed messages, payloads that are not a JSON object, unknown
// namespaces, other destinations and answers to no request are dropped with
// a log line. Everything happens on the thread that owns the object (the
// main thread): every signal is emitted there.
class CastConnection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    enum class State { Disconnected, Connecting, Launching, Connected, Closing };
    Q_ENUM(State)

    struct Options {
        QString appId;                 // receiver application (eight hexadecimal digits)
        int heartbeatMs = 5000;        // PING interval
        int missedPongLimit = 3;       // unanswered PINGs that end the session
        int requestTimeoutMs = 15000;  // TLS set-up, launch and load answers
        QString senderId = QStringLiteral("sender-0");
    };

    explicit CastConnection(Options options, QObject* parent = nullptr);
    ~CastConnection() override;

    // Connects to the receiver and launches the application. A session that
    // is open already is closed first (without a signal).
    void Open(const CastReceiverInfo& receiver);
    // Ends the session cleanly; `stopApplication` also stops the receiver's
    // application (the viewer's "disconnect"). Emits disconnected("").
    void Close(bool stopApplication);
    // Sends LOAD with the live stream; returns the request id, or 0 when no
    // session is connected (the media is then dropped with a log line).
    int Load(const CastMedia& media);
    // Asks for the receiver's status; returns the request id or 0.
    int RequestStatus();

    State GetState() const { return _state; }
    bool IsConnected() const { return _state == State::Connected; }
    const CastReceiverInfo& Receiver() const { return _receiver; }
    QString SessionId() const { return _sessionId; }
    QString TransportId() const { return _transportId; }
    QString Fingerprint() const { return _fingerprint; }
    // Title of the media the receiver last reported playing.
    QString PlayingTitle() const { return _playingTitle; }
    const Options& GetOptions() const { return _options; }
    // For the sessions opened from now on.
    void SetOptions(const Options& options);

Q_SIGNALS:
    void stateChanged(int state);
    // The application runs and its transport is connected.
    void connected();
    // The session ended: `error` is empty after Close(), otherwise what went wrong.
    void disconnected(const QString& error);
    // The receiver answered a LOAD with a media status.
    void mediaLoaded(int requestId, const QJsonObject& status);
    void loadFailed(int requestId, const QString& reason);
    // Every message accepted from the receiver (namespace and JSON payload).
    void messageReceived(const QString& ns, const QJsonObject& payload);
    // The receiver's certificate is not the one seen before.
    void certificateChanged(const QString& receiverId, const QString& previous, const QString& current);

private:
    enum class RequestKind { Status, Launch, Load, Stop };
    struct Pending {
        RequestKind kind;
        qint64 deadlineMs;
    };

    void SetState(State state);
    void OnEncrypted();
    void OnReadyRead();
    void OnSocketGone();
    void OnHeartbeat();
    void OnDeadlines();
    void HandleMessage(const QString& source, const QString& ns, const QJsonObject& payload);
    void HandleConnectionNs(const QString& source, const QJsonObject& payload);
    void HandleHeartbeatNs(const QString& source, const QJsonObject& payload);
    void HandleReceiverNs(const QJsonObject& payload, int requestId, bool known, RequestKind kind);
    void HandleMediaNs(const QJsonObject& payload, int requestId, bool known, RequestKind kind);
    void Send(const QString& destination, const QString& ns, const QJsonObject& payload);
    int SendRequest(const QString& destination, const QString& ns, QJsonObject payload, RequestKind kind);
    void Fail(const QString& error);
    void Teardown();

    Options _options;
    State _state = State::Disconnected;
    CastReceiverInfo _receiver;
    QSslSocket* _socket = nullptr;
    std::unique_ptr<::castwire::FrameReader> _reader;
    QTimer _heartbeatTimer;
    QTimer _deadlineTimer;
    CastHeartbeat _heartbeat;
    QHash<int, Pending> _pending;
    int _nextRequestId = 1;
    bool _launchSent = false;
    QString _sessionId;
    QString _transportId;
    QString _fingerprint;
    QString _playingTitle;
    qint64 _connectDeadlineMs = 0;
};

}  // namespace com::fendo::quib::tv
