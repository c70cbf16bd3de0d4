/*
 * Runs one session with a cast receiver over an encrypted socket: connect, find or launch the
 * application, join it, then load media. Open starts the socket, OnEncrypted asks for the
 * receiver's status, and the answers move the state from Launching to Connected in
 * HandleReceiverNs. Incoming bytes pass through the frame reader and HandleMessage to one handler
 * per namespace, while _pending matches answers to requests by number. Two timers watch for
 * silence and late answers. Fail and Close both end in Teardown, and because signal listeners may
 * close or delete the connection, the code checks again after emitting where it goes on.
 */
#include "cast/CastConnection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include "cast/CastNamespaces.h"
#include "cast/CastTrust.h"
#include "castwire/CastFrame.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Cast";
// Deadlines are polled, so a timeout is noticed up to about this long after it has passed.
constexpr int kDeadlineCheckMs = 250;
// How long a socket released by Close may take to finish its goodbye before it is aborted.
constexpr int kCloseGraceMs = 2000;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString TypeOf(const QJsonObject& payload) { return payload.value(QStringLiteral("type")).toString(); }

QJsonObject Typed(const char* type) { return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}}; }

// The application entry of a receiver status, or an empty object.
QJsonObject FindApplication(const QJsonObject& payload, const QString& appId) {
    const QJsonArray apps =
        payload.value(QStringLiteral("status")).toObject().value(QStringLiteral("applications")).toArray();
    for (const QJsonValue& value : apps) {
        const QJsonObject app = value.toObject();
        // Application ids are compared without regard to case, so "ab12" in the options matches
        // "AB12" in a status.
        if (app.value(QStringLiteral("appId")).toString().compare(appId, Qt::CaseInsensitive) == 0) return app;
    }
    return {};
}

// A missing level turns into an empty object, so a status without media or metadata gives an empty
// title and needs no checks on the way.
QString TitleOfStatus(const QJsonObject& status) {
    return status.value(QStringLiteral("media"))
        .toObject()
        .value(QStringLiteral("metadata"))
        .toObject()
        .value(QStringLiteral("title"))
        .toString();
}
}  // namespace

// The heartbeat limit is read from _options because the parameter has already been moved from. The
// timers are only configured here: Open starts the deadline timer and OnEncrypted the heartbeat.
CastConnection::CastConnection(Options options, QObject* parent)
    : QObject(parent), _options(std::move(options)), _heartbeat(_options.missedPongLimit) {
    _heartbeatTimer.setInterval(_options.heartbeatMs);
    connect(&_heartbeatTimer, &QTimer::timeout, this, &CastConnection::OnHeartbeat);
    _deadlineTimer.setInterval(kDeadlineCheckMs);
    connect(&_deadlineTimer, &QTimer::timeout, this, &CastConnection::OnDeadlines);
}

CastConnection::~CastConnection() { Teardown(); }

// Restarts the missed-answer count with the new limit. Requests already pending keep the deadline
// they were given; a new timeout applies to later ones.
void CastConnection::SetOptions(const Options& options) {
    _options = options;
    _heartbeat = CastHeartbeat(_options.missedPongLimit);
    _heartbeatTimer.setInterval(_options.heartbeatMs);
}

void CastConnection::SetState(State state) {
    if (_state == state) return;
    // Set before the signal, so a listener that queries the connection sees the new state.
    _state = state;
    Q_EMIT stateChanged(static_cast<int>(state));
}

// ---- Opening ---------------------------------------------------------------

void CastConnection::Open(const CastReceiverInfo& receiver) {
    // An earlier session is dropped without a disconnected signal. Resetting the state directly
    // also makes SetState(Connecting) below emit when the previous attempt was still in
    // Connecting.
    Teardown();
    _state = State::Disconnected;
    _receiver = receiver;
    _reader = std::make_unique<::castwire::FrameReader>();
    _socket = new QSslSocket(this);
    // Receivers present self-signed certificates: no CA can vouch for them.
    // The fingerprint is compared with the one remembered (CastTrust).
    _socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    _socket->setProtocol(QSsl::TlsV1_2OrLater);
    connect(_socket, &QSslSocket::encrypted, this, &CastConnection::OnEncrypted);
    connect(_socket, &QSslSocket::readyRead, this, &CastConnection::OnReadyRead);
    connect(_socket, &QSslSocket::disconnected, this, &CastConnection::OnSocketGone);
    connect(_socket, &QSslSocket::errorOccurred, this, &CastConnection::OnSocketGone);
    // One deadline covers both the connection and the launch, since entering Launching does not
    // extend it. With a timeout of 10000 ms and an encrypted link after 4000 ms, 6000 ms remain to
    // start the application.
    _connectDeadlineMs = NowMs() + _options.requestTimeoutMs;
    _deadlineTimer.start();
    SetState(State::Connecting);
    Log::Info(kTag, QStringLiteral("Connecting to %1").arg(receiver.Address()));
    _socket->connectToHostEncrypted(receiver.host, receiver.port);
}

void CastConnection::OnEncrypted() {
    const QSslCertificate certificate = _socket->peerCertificate();
    if (certificate.isNull()) {
        Fail(QStringLiteral("The receiver presented no certificate"));
        return;
    }
    // The 32 digest bytes become upper-case hex pairs joined by colons, 95 characters in all.
    // CastTrust compares this text, so changing the format would make remembered receivers look
    // changed.
    _fingerprint = QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    QString previous;
    switch (CastTrust::Check(_receiver.id, _fingerprint, &previous)) {
        case CastTrust::Result::FirstSeen:
            Log::Info(kTag, QStringLiteral("First connection to %1, certificate %2 remembered")
                                .arg(_receiver.DisplayName(), _fingerprint));
            break;
        case CastTrust::Result::Same:
            break;
        case CastTrust::Result::Changed:
            Log::Warning(kTag, QStringLiteral("The certificate of cast receiver %1 has changed: was %2, now %3")
                                   .arg(_receiver.DisplayName(), previous, _fingerprint));
            Q_EMIT certificateChanged(_receiver.id, previous, _fingerprint);
            if (!_socket) return;  // closed by a listener
            break;
    }
    // The CONNECT message opens the channel to the receiver itself and has to precede the status
    // request. No LAUNCH is sent yet: the status answer shows whether the application already runs
    // and can simply be joined.
    SetState(State::Launching);
    QJsonObject connectPayload = Typed("CONNECT");
    connectPayload.insert(QStringLiteral("origin"), QJsonObject());
    Send(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::CONNECTION), connectPayload);
    _heartbeat.Reset();
    _heartbeatTimer.start();
    SendRequest(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::RECEIVER), Typed("GET_STATUS"),
                RequestKind::Status);
}

// ---- Reading ---------------------------------------------------------------

void CastConnection::OnReadyRead() {
    if (!_socket || !_reader) return;
    // Remembered to detect a listener that closes or reopens the connection during the loop. The
    // remaining frames belong to the old socket and must not be handled in the new session.
    QSslSocket* socket = _socket;
    const QByteArray bytes = socket->readAll();
    _reader->Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    QPointer<CastConnection> self(this);
    ::castwire::CastMessage message;
    while (self && _socket == socket && _reader) {
        using Result = ::castwire::FrameReader::Result;
        const Result result = _reader->Next(message);
        // An incomplete frame stays in the reader, and the next readyRead supplies the rest.
        if (result == Result::NeedMore) break;
        if (result == Result::TooLarge) {
            Log::Warning(kTag, QStringLiteral("Dropped a frame of %1 bytes from %2 (more than %3)")
                                   .arg(_reader->LastLength())
                                   .arg(_receiver.Address())
                                   .arg(::castwire::kMaxFrameBytes));
            continue;
        }
        if (result == Result::Malformed) {
            Log::Warning(kTag, QStringLiteral("Dropped a malformed message from %1").arg(_receiver.Address()));
            continue;
        }
        const QString destination = QString::fromStdString(message.destination_id());
        // Messages are accepted when addressed to this sender or broadcast to "*".
        if (destination != _options.senderId && destination != QLatin1String("*")) {
            Log::Warning(kTag,
                         QStringLiteral("Dropped a message for another destination (%1)").arg(destination.left(64)));
            continue;
        }
        if (message.payload_type() != ::castwire::CastMessage::STRING) {
            Log::Warning(kTag, QStringLiteral("Dropped a binary message on %1")
                                   .arg(QString::fromStdString(message.namespace_()).left(96)));
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(message.payload_utf8()), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            Log::Warning(kTag, QStringLiteral("Dropped a message whose payload is not a JSON object on %1")
                                   .arg(QString::fromStdString(message.namespace_()).left(96)));
            continue;
        }
        HandleMessage(QString::fromStdString(message.source_id()), QString::fromStdString(message.namespace_()),
                      document.object());
    }
}

// Checks the namespace and request number, then passes the payload to its handler. The bytes are
// already parsed, so this is the common entry for all four namespaces.
void CastConnection::HandleMessage(const QString& source, const QString& ns, const QJsonObject& payload) {
    const bool isReceiver = ns == QLatin1String(castns::RECEIVER);
    const bool isMedia = ns == QLatin1String(castns::MEDIA);
    if (!isReceiver && !isMedia && ns != QLatin1String(castns::CONNECTION) && ns != QLatin1String(castns::HEARTBEAT)) {
        Log::Warning(kTag, QStringLiteral("Dropped a message on an unknown namespace (%1)").arg(ns.left(96)));
        return;
    }
    int requestId = 0;
    bool known = false;
    RequestKind kind = RequestKind::Status;
    if (isReceiver || isMedia) {
        // A missing requestId reads as 0, which stands for a status the receiver sent unasked.
        // Such a message is handled with known false.
        requestId = payload.value(QStringLiteral("requestId")).toInt();
        if (requestId != 0) {
            const auto it = _pending.constFind(requestId);
            if (it == _pending.constEnd()) {
                Log::Warning(kTag, QStringLiteral("Dropped %1 answering no request (requestId %2)")
                                       .arg(TypeOf(payload).left(40))
                                       .arg(requestId));
                return;
            }
            // Copied before the entry is erased. A request takes one answer: after LOAD 7 is
            // answered, a second message with requestId 7 finds no entry and is dropped.
            kind = it->kind;
            known = true;
            _pending.erase(it);
        }
    }
    QPointer<CastConnection> self(this);
    Q_EMIT messageReceived(ns, payload);
    // A listener may have deleted or closed the connection, in which case the handlers must not
    // run.
    if (!self || !_socket) return;
    if (isReceiver) {
        HandleReceiverNs(payload, requestId, known, kind);
    } else if (isMedia) {
        HandleMediaNs(payload, requestId, known, kind);
    } else if (ns == QLatin1String(castns::HEARTBEAT)) {
        HandleHeartbeatNs(source, payload);
    } else {
        HandleConnectionNs(source, payload);
    }
}

void CastConnection::HandleConnectionNs(const QString& source, const QJsonObject& payload) {
    if (TypeOf(payload) != QLatin1String("CLOSE")) return;
    // Either the receiver or the joined application can end the session; a CLOSE from another
    // source is ignored. The empty check keeps a blank source from matching before an application
    // has been joined.
    if (source == QLatin1String(castns::RECEIVER_ID) || (!_transportId.isEmpty() && source == _transportId))
        Fail(QStringLiteral("The receiver closed the session"));
}

void CastConnection::HandleHeartbeatNs(const QString& source, const QJsonObject& payload) {
    const QString type = TypeOf(payload);
    if (type == QLatin1String("PING")) {
        // The answer goes back to whoever sent the PING, which need not be the receiver's main
        // channel.
        Send(source, QString::fromLatin1(castns::HEARTBEAT), Typed("PONG"));
    } else if (type == QLatin1String("PONG")) {
        _heartbeat.OnPong();
    }
}

// Drives the launch. An idle receiver's first status lacks the application, so LAUNCH goes out; a
// later status naming it with a transportId leads to Connected. If the first status already names
// it, LAUNCH is skipped.
void CastConnection::HandleReceiverNs(const QJsonObject& payload, int requestId, bool known, RequestKind kind) {
    const QString type = TypeOf(payload);
    if (type == QLatin1String("RECEIVER_STATUS")) {
        const QJsonObject app = FindApplication(payload, _options.appId);
        if (!app.isEmpty()) {
            const QString transport = app.value(QStringLiteral("transportId")).toString();
            const QString session = app.value(QStringLiteral("sessionId")).toString();
            // The state is left alone until a later status brings the transport; the connect
            // deadline bounds the wait.
            if (transport.isEmpty()) return;  // still starting
            if (_state == State::Launching) {
                // Both ids are stored and the application's own channel is opened before
                // connected() is emitted, so a listener can call Load straight from that signal.
                _transportId = transport;
                _sessionId = session;
                QJsonObject connectPayload = Typed("CONNECT");
                connectPayload.insert(QStringLiteral("origin"), QJsonObject());
                Send(_transportId, QString::fromLatin1(castns::CONNECTION), connectPayload);
                SetState(State::Connected);
                Log::Info(kTag,
                          QStringLiteral("Connected to %1 (session %2)").arg(_receiver.DisplayName(), _sessionId));
                Q_EMIT connected();
            } else if (_state == State::Connected && session != _sessionId) {
                Fail(QStringLiteral("The receiver started another session"));
            }
            return;
        }
        if (_state == State::Launching) {
            // An answer to LAUNCH that still lacks the application means it failed to start. Other
            // statuses without it may arrive while it is starting, and _launchSent keeps them from
            // triggering a second LAUNCH.
            if (known && kind == RequestKind::Launch) {
                Fail(QStringLiteral("The receiver did not start the application"));
            } else if (!_launchSent) {
                _launchSent = true;
                QJsonObject launch = Typed("LAUNCH");
                launch.insert(QStringLiteral("appId"), _options.appId);
                SendRequest(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::RECEIVER), launch,
                            RequestKind::Launch);
            }
        } else if (_state == State::Connected) {
            Fail(QStringLiteral("The receiver ended the session"));
        }
        return;
    }
    // LAUNCH_ERROR counts with or without a request number. INVALID_REQUEST could answer other
    // requests too, so it counts only for LAUNCH; an unmatched message has the default kind Status
    // and cannot pass.
    if (type == QLatin1String("LAUNCH_ERROR") ||
        (type == QLatin1String("INVALID_REQUEST") && kind == RequestKind::Launch)) {
        if (_state == State::Launching) {
            const QString reason = payload.value(QStringLiteral("reason")).toString();
            Fail(QStringLiteral("The receiver refused to start the application%1")
                     .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason.left(80))));
        }
        return;
    }
    Q_UNUSED(requestId);
}

void CastConnection::HandleMediaNs(const QJsonObject& payload, int requestId, bool known, RequestKind kind) {
    const QString type = TypeOf(payload);
    if (type == QLatin1String("MEDIA_STATUS")) {
        const QJsonArray list = payload.value(QStringLiteral("status")).toArray();
        // Only the first entry is used; an empty list gives an empty object, which is still
        // reported as loaded when it answers a LOAD.
        const QJsonObject status = list.isEmpty() ? QJsonObject() : list.first().toObject();
        const QString title = TitleOfStatus(status);
        // A status without a title keeps the last known one, so partial updates do not blank it.
        if (!title.isEmpty()) _playingTitle = title;
        // Unasked statuses update the title but do not raise mediaLoaded, which is tied to the
        // number Load returned.
        if (known && kind == RequestKind::Load) Q_EMIT mediaLoaded(requestId, status);
        return;
    }
    if (known && kind == RequestKind::Load &&
        (type == QLatin1String("LOAD_FAILED") || type == QLatin1String("LOAD_CANCELLED") ||
         type == QLatin1String("INVALID_REQUEST"))) {
        const QString reason = payload.value(QStringLiteral("reason")).toString();
        Log::Warning(kTag, QStringLiteral("The receiver did not load the media: %1 %2").arg(type, reason.left(80)));
        // The text is the type plus any reason, cut to 80 characters: LOAD_FAILED with reason "X"
        // gives "LOAD_FAILED X".
        Q_EMIT loadFailed(requestId, reason.isEmpty() ? type : type + QLatin1Char(' ') + reason.left(80));
    }
}

// ---- Requests --------------------------------------------------------------

int CastConnection::Load(const CastMedia& media) {
    if (!IsConnected()) {
        Log::Info(kTag, QStringLiteral("No receiver connected: media %1 not sent").arg(Log::MaskSecrets(media.url)));
        return 0;
    }
    QJsonObject metadata{
        {QStringLiteral("metadataType"), 0},
        {QStringLiteral("title"), media.title},
        {QStringLiteral("subtitle"), media.subtitle},
    };
    // The images key is left out altogether when there is no picture, so no entry with an empty
    // address is sent.
    if (!media.imageUrl.isEmpty())
        metadata.insert(QStringLiteral("images"), QJsonArray{QJsonObject{{QStringLiteral("url"), media.imageUrl}}});
    const QJsonObject mediaObject{
        {QStringLiteral("contentId"), media.url},
        {QStringLiteral("contentUrl"), media.url},
        {QStringLiteral("streamType"), QStringLiteral("LIVE")},
        {QStringLiteral("contentType"), CastMedia::ContentTypeFor(media.url)},
        {QStringLiteral("metadata"), metadata},
    };
    QJsonObject load = Typed("LOAD");
    load.insert(QStringLiteral("sessionId"), _sessionId);
    load.insert(QStringLiteral("media"), mediaObject);
    load.insert(QStringLiteral("autoplay"), true);
    Log::Info(kTag, QStringLiteral("Loading %1 (\"%2\" / \"%3\") on %4")
                        .arg(Log::MaskSecrets(media.url), media.title, media.subtitle, _receiver.DisplayName()));
    // Addressed to the application's transport, unlike LAUNCH and STOP, which go to the receiver
    // itself.
    return SendRequest(_transportId, QString::fromLatin1(castns::MEDIA), load, RequestKind::Load);
}

int CastConnection::RequestStatus() {
    // Before Launching the channel to the receiver is not open, so a status request would have
    // nowhere to go.
    if (_state != State::Launching && _state != State::Connected) return 0;
    return SendRequest(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::RECEIVER),
                       Typed("GET_STATUS"), RequestKind::Status);
}

void CastConnection::Send(const QString& destination, const QString& ns, const QJsonObject& payload) {
    if (!_socket) return;
    const std::string json = QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString();
    const std::string frame = ::castwire::EncodeFrame(
        ::castwire::MakeMessage(_options.senderId.toStdString(), destination.toStdString(), ns.toStdString(), json));
    // An empty frame is the encoder's sign that the message exceeds the size limit. The caller is
    // not told.
    if (frame.empty()) {
        Log::Warning(kTag, QStringLiteral("Message on %1 not sent: it is too large").arg(ns));
        return;
    }
    _socket->write(frame.data(), static_cast<qint64>(frame.size()));
}

// Numbers the payload and records it in _pending before sending. If Send drops the message, the
// entry simply expires, so a LOAD that never left is reported as TIMEOUT. The number 0 must not be
// used, as HandleMessage reads it as no request.
int CastConnection::SendRequest(const QString& destination, const QString& ns, QJsonObject payload, RequestKind kind) {
    const int id = _nextRequestId++;
    if (_nextRequestId <= 0) _nextRequestId = 1;
    payload.insert(QStringLiteral("requestId"), id);
    _pending.insert(id, Pending{kind, NowMs() + _options.requestTimeoutMs});
    Send(destination, ns, payload);
    return id;
}

// ---- Time ------------------------------------------------------------------

void CastConnection::OnHeartbeat() {
    if (!_socket) return;
    if (_heartbeat.Tick() == CastHeartbeat::Action::Dead) {
        Fail(QStringLiteral("The receiver stopped answering"));
        return;
    }
    Send(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::HEARTBEAT), Typed("PING"));
}

void CastConnection::OnDeadlines() {
    const qint64 now = NowMs();
    if ((_state == State::Connecting || _state == State::Launching) && now > _connectDeadlineMs) {
        Fail(QStringLiteral("The receiver did not answer in time"));
        return;
    }
    // Expired numbers are collected first, because removing entries or running listeners during
    // the walk could invalidate the iterator.
    QList<int> late;
    for (auto it = _pending.constBegin(); it != _pending.constEnd(); ++it)
        if (now > it->deadlineMs) late.append(it.key());
    QPointer<CastConnection> self(this);
    for (int id : late) {
        const RequestKind kind = _pending.take(id).kind;
        // Only a late LOAD is reported. Other kinds are forgotten quietly, and an answer arriving
        // afterwards is dropped as matching no request.
        if (kind == RequestKind::Load) {
            Log::Warning(kTag, QStringLiteral("The receiver did not answer LOAD %1 in time").arg(id));
            Q_EMIT loadFailed(id, QStringLiteral("TIMEOUT"));
            if (!self) return;
        }
    }
}

// ---- Closing ---------------------------------------------------------------

void CastConnection::Close(bool stopApplication) {
    if (_state == State::Disconnected) return;
    SetState(State::Closing);
    if (_socket && _socket->isEncrypted()) {
        // STOP comes first, while the channel to the receiver is still open; the CLOSE messages
        // then go to the application and last to the receiver.
        if (stopApplication && !_sessionId.isEmpty()) {
            QJsonObject stop = Typed("STOP");
            stop.insert(QStringLiteral("sessionId"), _sessionId);
            SendRequest(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::RECEIVER), stop,
                        RequestKind::Stop);
        }
        if (!_transportId.isEmpty()) Send(_transportId, QString::fromLatin1(castns::CONNECTION), Typed("CLOSE"));
        Send(QString::fromLatin1(castns::RECEIVER_ID), QString::fromLatin1(castns::CONNECTION), Typed("CLOSE"));
        // The socket says goodbye on its own once what is queued is written.
        QSslSocket* socket = _socket;
        // Detached so that Teardown below does not abort it and lose the queued messages. Without
        // a parent it also outlives this object, and with its signals cut OnSocketGone is not
        // called for a wanted goodbye.
        _socket = nullptr;
        socket->disconnect(this);
        socket->setParent(nullptr);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the abort is cancelled if the socket has already
        // been deleted.
        QTimer::singleShot(kCloseGraceMs, socket, [socket] { socket->abort(), socket->deleteLater(); });
        socket->disconnectFromHost();
    }
    Teardown();
    SetState(State::Disconnected);
    Log::Info(kTag, QStringLiteral("Disconnected from %1").arg(_receiver.DisplayName()));
    Q_EMIT disconnected(QString());
}

void CastConnection::OnSocketGone() {
    // Two socket signals lead here, and one loss can raise both. The first clears _socket, so a
    // second call does nothing.
    if (!_socket) return;
    const bool remoteClosed = _socket->error() == QAbstractSocket::RemoteHostClosedError ||
                              _socket->state() == QAbstractSocket::UnconnectedState;
    QString error = _socket->errorString();
    if (remoteClosed || error.isEmpty()) error = QStringLiteral("The receiver closed the connection");
    Fail(error);
}

void CastConnection::Fail(const QString& error) {
    // Makes the end of a session reported once, even if several causes meet. Teardown runs before
    // the signals, so a listener finds the connection closed and may call Open again.
    if (_state == State::Disconnected) return;
    Log::Warning(kTag, QStringLiteral("Cast session with %1 ended: %2").arg(_receiver.DisplayName(), error));
    Teardown();
    SetState(State::Disconnected);
    Q_EMIT disconnected(error);
}

// Clears the session without emitting a signal or touching _state, and can be run repeatedly.
// _receiver is kept because Close and Fail still name it.
void CastConnection::Teardown() {
    _heartbeatTimer.stop();
    _deadlineTimer.stop();
    _heartbeat.Reset();
    _pending.clear();
    _launchSent = false;
    _sessionId.clear();
    _transportId.clear();
    _playingTitle.clear();
    _reader.reset();
    if (_socket) {
        QSslSocket* socket = _socket;
        // Cleared and disconnected before abort, which can itself emit disconnected and would
        // otherwise re-enter OnSocketGone. Deletion is deferred because this may be running inside
        // one of the socket's own signals.
        _socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

}  // namespace com::fendo::quib::tv
