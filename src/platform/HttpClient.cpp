#include "platform/HttpClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include "engine/BuildSettings.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
// Decoders may not allocate more than this for one picture (MB); the
// per-request pixel cap is checked before decoding as well.
constexpr int kImageAllocationLimitMb = 256;
// Spare capacity kept after a body (see readyRead).
constexpr qsizetype kSpareBytes = 64;

QPointer<HttpClient>& InstancePointer() {
    static QPointer<HttpClient> instance;
    return instance;
}

QList<QSslCertificate> ReadCertificates(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    QList<QSslCertificate> certs = QSslCertificate::fromData(data, QSsl::Pem);
    if (certs.isEmpty()) certs = QSslCertificate::fromData(data, QSsl::Der);
    return certs;
}

// With an HTTP status, every error but a network-layer one (connection
// closed or reset mid-body, time-out, ...) still comes with the whole answer
// (4xx and 5xx statuses are reported as content, protocol or server errors).
bool IsCompleteAnswer(QNetworkReply::NetworkError error) {
    const int e = int(error);
    return !(e >= 1 && e <= 99);
}
}  // namespace

// ---- RequestHandle -----------------------------------------------------------

bool RequestHandle::Abort() {
    State s = GetState();
    while (s != State::Finished && s != State::Aborted) {
        if (_state.compare_exchange_weak(s, State::Aborted, std::memory_order_acq_rel)) {
            if (auto cancel = std::move(_cancel)) cancel();
            _cancel = nullptr;
            _progress = nullptr;
            return true;
        }
    }
    return false;
}

bool RequestHandle::Finish() {
    State s = GetState();
    while (s != State::Finished && s != State::Aborted) {
        if (_state.compare_exchange_weak(s, State::Finished, std::memory_order_acq_rel)) {
            _cancel = nullptr;
            _progress = nullptr;
            return true;
        }
    }
    return false;
}

// ---- HttpClient ---------------------------------------------------------------

struct HttpClient::Pending {
    RequestHandlePtr handle;
    Request request;
    Completion completion;
    QPointer<QNetworkReply> reply;
    HttpResponse response;
    QString failure;        // set when we end the request ourselves (time-out, size cap)
    int inReplySignal = 0;  // our code runs inside a signal of `reply`
    bool counted = false;
};

HttpClient::HttpClient() : QObject(QCoreApplication::instance()) {
    _manager = new QNetworkAccessManager(this);
    _manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Instance() {
    auto& instance = InstancePointer();
    if (!instance) instance = new HttpClient();
    return *instance;
}

RequestHandlePtr HttpClient::Get(const QUrl& url, const Headers& headers, Completion completion, const char* logTag) {
    Request r;
    r.url = url;
    r.headers = headers;
    r.logTag = logTag;
    return Send(std::move(r), std::move(completion));
}

RequestHandlePtr HttpClient::Post(const QUrl& url, const QByteArray& body, const Headers& headers,
                                  Completion completion, const char* logTag) {
    Request r;
    r.method = "POST";
    r.url = url;
    r.headers = headers;
    r.body = body;
    r.logTag = logTag;
    return Send(std::move(r), std::move(completion));
}

RequestHandlePtr HttpClient::GetImage(const QUrl& url, Completion completion, const char* logTag) {
    Request r;
    r.url = url;
    r.bodyKind = HttpResponse::BodyKind::Image;
    r.logTag = logTag;
    RequestHandlePtr handle = Send(std::move(r), std::move(completion));
    handle->SetMaxBodyBytes(RequestHandle::DEFAULT_MAX_IMAGE_BYTES);
    return handle;
}

RequestHandlePtr HttpClient::Send(Request request, Completion completion) {
    HttpClient& self = Instance();
    if (QThread::currentThread() != self.thread())
        Log::Error("Http", QStringLiteral("HttpClient used off the main thread"));
    auto pending = std::make_shared<Pending>();
    pending->handle = std::make_shared<RequestHandle>(request.url);
    pending->request = std::move(request);
    pending->completion = std::move(completion);
    pending->counted = true;
    ++self._pending;
    pending->handle->SetState(RequestHandle::State::Queued);
    std::weak_ptr<Pending> weak = pending;
    pending->handle->_cancel = [weak] {
        auto p = weak.lock();
        if (!p) return;
        if (p->reply) {
            QNetworkReply* reply = p->reply;
            p->reply = nullptr;
            reply->disconnect();
            if (p->inReplySignal > 0) {
                // Called back from one of the reply's own signals: it may not go yet.
                reply->abort();
                reply->deleteLater();
            } else {
                // Deleting the reply ends its transfer and drops what the network
                // thread has already posted to it. abort() would not: a failure
                // already on its way (a refused connection, say) then arrives
                // after the cancellation and Qt reports a second error.
                delete reply;
            }
        }
        if (p->counted) {
            p->counted = false;
            --Instance()._pending;
        }
        p->completion = nullptr;
    };
    // Started from the event loop: the caller gets the handle first and may
    // still adjust or abort it.
    QMetaObject::invokeMethod(
        &self, [pending] { Instance().Start(pending); }, Qt::QueuedConnection);
    return pending->handle;
}

int HttpClient::PendingCount() { return Instance()._pending; }

void HttpClient::PostToMainThread(std::function<void()> fn) {
    QPointer<HttpClient> instance = InstancePointer();
    if (!instance) return;
    QMetaObject::invokeMethod(instance.data(), std::move(fn), Qt::QueuedConnection);
}

bool HttpClient::AddCaFile(const QString& path) {
    const QList<QSslCertificate> certs = ReadCertificates(path);
    if (certs.isEmpty()) {
        Log::Warning("Http", QStringLiteral("No certificate in CA file %1").arg(path));
        return false;
    }
    AddCaCertificates(certs);
    return true;
}

void HttpClient::AddCaCertificates(const QList<QSslCertificate>& certificates) {
    HttpClient& self = Instance();
    for (const QSslCertificate& c : certificates)
        if (!self._runtimeCas.contains(c)) self._runtimeCas.append(c);
}

void HttpClient::ClearExtraCas() { Instance()._runtimeCas.clear(); }

QList<QSslCertificate> HttpClient::TrustedExtraCas() {
    const QString bundle = BuildSettings::CaBundle();
    if (bundle != _bundlePath) {
        _bundlePath = bundle;
        _bundleCas = bundle.isEmpty() ? QList<QSslCertificate>{} : ReadCertificates(bundle);
        if (!bundle.isEmpty() && _bundleCas.isEmpty())
            Log::Warning("Http", QStringLiteral("No certificate in CA bundle %1").arg(bundle));
    }
    QList<QSslCertificate> all = _bundleCas;
    for (const QSslCertificate& c : _runtimeCas)
        if (!all.contains(c)) all.append(c);
    return all;
}

void HttpClient::Start(const std::shared_ptr<Pending>& p) {
    const RequestHandlePtr& handle = p->handle;
    if (handle->GetState() != RequestHandle::State::Queued) return;  // aborted while queued
    handle->SetState(RequestHandle::State::Processing);

    const QUrl& url = p->request.url;
    Log::Request(p->request.logTag, QStringLiteral("%1 %2").arg(QString::fromLatin1(p->request.method),
                                                                Log::MaskSecrets(url.toString(QUrl::FullyEncoded))));
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Fail(p, QStringLiteral("Invalid address"));
        return;
    }

    QNetworkRequest req(url);
    for (const auto& h : p->request.headers) req.setRawHeader(h.first, h.second);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        const QList<QSslCertificate> extra = TrustedExtraCas();
        if (extra != _lastTrusted) {
            // Cached connections keep the trust they were opened with.
            _lastTrusted = extra;
            _manager->clearConnectionCache();
        }
        if (!extra.isEmpty()) {
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            conf.setCaCertificates(system + extra);
        }
        req.setSslConfiguration(conf);
    }

    QNetworkReply* reply = nullptr;
    if (p->request.method == "GET")
        reply = _manager->get(req);
    else if (p->request.method == "POST")
        reply = _manager->post(req, p->request.body);
    else
        reply = _manager->sendCustomRequest(req, p->request.method, p->request.body);
    p->reply = reply;

    std::weak_ptr<Pending> weak = p;
    auto endOurselves = [weak](const QString& why) {
        auto q = weak.lock();
        if (!q || !q->reply || !q->failure.isEmpty()) return;
        q->failure = why;
        q->reply->abort();  // finished() follows
    };

    if (handle->ConnectTimeout() > 0) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setObjectName(QStringLiteral("connectTimer"));
        connect(timer, &QTimer::timeout, reply, [endOurselves] { endOurselves(QStringLiteral("Connect time-out")); });
        timer->start(handle->ConnectTimeout());
    }
    if (handle->Timeout() > 0) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [endOurselves] { endOurselves(QStringLiteral("Request time-out")); });
        timer->start(handle->Timeout());
    }

    connect(reply, &QNetworkReply::sslErrors, reply, [weak](const QList<QSslError>& errors) {
        auto q = weak.lock();
        if (!q) return;
        QStringList texts;
        for (const QSslError& e : errors) texts << e.errorString();
        // Never ignored: the handshake fails and the request ends without a response.
        Log::Warning(q->request.logTag,
                     QStringLiteral("TLS verification failed for %1: %2")
                         .arg(Log::MaskSecrets(q->request.url.toString()), texts.join(QStringLiteral("; "))));
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [weak, reply, endOurselves] {
        auto q = weak.lock();
        if (!q) return;
        if (auto* t = reply->findChild<QTimer*>(QStringLiteral("connectTimer"))) t->stop();
        if (q->handle->StallTimeout() > 0 && !reply->findChild<QTimer*>(QStringLiteral("stallTimer"))) {
            auto* stall = new QTimer(reply);
            stall->setSingleShot(true);
            stall->setObjectName(QStringLiteral("stallTimer"));
            QObject::connect(stall, &QTimer::timeout, reply,
                             [endOurselves] { endOurselves(QStringLiteral("Transfer stalled (time-out)")); });
            stall->start(q->handle->StallTimeout());
        }
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > q->handle->MaxBodyBytes())
            endOurselves(
                QStringLiteral("Body of %1 bytes exceeds the limit of %2").arg(length).arg(q->handle->MaxBodyBytes()));
        else if (ok && length > 0 && q->response.body.isEmpty())
            q->response.body.reserve(qsizetype(length) + kSpareBytes);  // one allocation for the whole body
    });
    connect(reply, &QNetworkReply::readyRead, reply, [weak, reply, endOurselves] {
        auto q = weak.lock();
        if (!q || !q->failure.isEmpty()) return;
        if (auto* stall = reply->findChild<QTimer*>(QStringLiteral("stallTimer"))) stall->start();
        const qint64 available = reply->bytesAvailable();
        if (q->response.body.size() + available > q->handle->MaxBodyBytes()) {
            endOurselves(QStringLiteral("Body exceeds the limit of %1 bytes").arg(q->handle->MaxBodyBytes()));
            return;
        }
        // Grow geometrically and keep a little spare room at the end, so that
        // JSON readers that need padding after the text can use the bytes in
        // place. Doubling keeps the copies of a body of unknown length (each
        // one on this thread) few; reading straight into the body saves a
        // copy of every chunk.
        QByteArray& body = q->response.body;
        const qsizetype needed = body.size() + available + kSpareBytes;
        if (body.capacity() < needed)
            body.reserve(qMax(needed, qMin(body.capacity() * 2, qsizetype(q->handle->MaxBodyBytes()) + kSpareBytes)));
        const qsizetype at = body.size();
        body.resize(at + qsizetype(available));
        const qint64 got = reply->read(body.data() + at, available);
        body.resize(at + qsizetype(qMax<qint64>(got, 0)));
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [weak](qint64 received, qint64 total) {
        auto q = weak.lock();
        if (!q || q->handle->IsDone()) return;
        // A copy: the handler may abort the request, which drops the handler.
        const RequestHandle::ProgressHandler progress = q->handle->_progress;
        if (!progress) return;
        ++q->inReplySignal;
        progress(received, total > 0 ? total : -1);
        --q->inReplySignal;
    });
    // The connection keeps the request alive while it is on the wire; an
    // abort disconnects it.
    connect(reply, &QNetworkReply::finished, this, [this, q = p, reply] {
        reply->deleteLater();
        if (q->reply != reply) return;
        q->reply = nullptr;
        if (!q->failure.isEmpty()) {
            Fail(q, q->failure);
            return;
        }
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttr.isValid() || !IsCompleteAnswer(reply->error())) {
            Fail(q, reply->errorString());
            return;
        }
        q->response.body.append(reply->readAll());
        if (q->response.body.size() > q->handle->MaxBodyBytes()) {
            Fail(q, QStringLiteral("Body exceeds the limit of %1 bytes").arg(q->handle->MaxBodyBytes()));
            return;
        }
        HttpResponse response = std::move(q->response);
        response.received = true;
        response.status = statusAttr.toInt();
        response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
        Complete(q, std::move(response));
    });
}

void HttpClient::Fail(const std::shared_ptr<Pending>& p, const QString& error) {
    p->handle->_error = error;
    Log::Request(
        p->request.logTag,
        QStringLiteral("%1 failed: %2").arg(Log::MaskSecrets(p->request.url.toString(QUrl::FullyEncoded)), error));
    HttpResponse response;
    response.error = error;
    Deliver(p, std::move(response));
}

void HttpClient::Complete(const std::shared_ptr<Pending>& p, HttpResponse response) {
    Log::Request(p->request.logTag, QStringLiteral("%1 -> %2 (%3 bytes)")
                                        .arg(Log::MaskSecrets(p->request.url.toString(QUrl::FullyEncoded)))
                                        .arg(response.status)
                                        .arg(response.body.size()));
    if (p->request.bodyKind != HttpResponse::BodyKind::Image || response.body.isEmpty()) {
        Deliver(p, std::move(response));
        return;
    }
    // Pictures are decoded on a worker; the handle stays abortable meanwhile.
    const qint64 maxPixels = p->handle->MaxImagePixels();
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    QThreadPool::globalInstance()->start([shared, maxPixels, q = p] {
        if (q->handle->IsAborted()) {
            PostToMainThread([q] { Instance().Deliver(q, HttpResponse()); });
            return;
        }
        QBuffer buffer(&shared->body);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
            shared->error =
                QStringLiteral("Picture of %1x%2 exceeds the pixel limit").arg(size.width()).arg(size.height());
        } else {
            shared->image = reader.read();
            if (shared->image.isNull()) shared->error = reader.errorString();
        }
        PostToMainThread([shared, q] { Instance().Deliver(q, std::move(*shared)); });
    });
}

void HttpClient::Deliver(const std::shared_ptr<Pending>& p, HttpResponse response) {
    if (p->counted) {
        p->counted = false;
        --_pending;
    }
    RequestHandlePtr handle = p->handle;
    Completion completion = std::move(p->completion);
    p->completion = nullptr;
    handle->_cancel = nullptr;
    if (handle->IsDone() || !completion) return;  // aborted: no callback
    handle->_keepOpen = false;
    completion(handle, response);
    if (!handle->_keepOpen) handle->Finish();
}

}  // namespace com::fendo::quib::tv
