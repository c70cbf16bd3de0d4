#include "platform/HttpClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <deque>
#include <malloc.h>

#include "engine/BuildSettings.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
// Decoders may not allocate more than this for one picture (MB); the
// per-request pixel cap is checked before decoding as well.
constexpr int kImageAllocationLimitMb = 256;
// Spare capacity kept after a body (see readyRead).
constexpr qsizetype kSpareBytes = 64;
// What Qt may buffer of an answer before we read it.
constexpr qint64 kReadAheadBytes = 4LL * 1024 * 1024;

QPointer<HttpClient>& InstancePointer() {
    static QPointer<HttpClient> instance;
    return instance;
}

// Reads the certificates of a CA file: a regular file of at most
// HttpClient::MAX_CA_FILE_BYTES. Anything else (a device, a pipe, a huge
// file) is refused with `error` set, without reading it.
QList<QSslCertificate> ReadCertificates(const QString& path, QString* error) {
    const QFileInfo info(path);
    QString why;
    if (!info.exists())
        why = QStringLiteral("no such file");
    else if (!info.isFile())
        why = QStringLiteral("not a regular file");
    else if (info.size() > HttpClient::MAX_CA_FILE_BYTES)
        why = QStringLiteral("larger than %1 bytes").arg(HttpClient::MAX_CA_FILE_BYTES);
    QByteArray data;
    if (why.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            why = file.errorString();
        else
            data = file.read(HttpClient::MAX_CA_FILE_BYTES + 1);  // bounded even if it grew meanwhile
        if (why.isEmpty() && data.size() > HttpClient::MAX_CA_FILE_BYTES)
            why = QStringLiteral("larger than %1 bytes").arg(HttpClient::MAX_CA_FILE_BYTES);
    }
    QList<QSslCertificate> certs;
    if (why.isEmpty()) {
        certs = QSslCertificate::fromData(data, QSsl::Pem);
        if (certs.isEmpty()) certs = QSslCertificate::fromData(data, QSsl::Der);
        if (certs.isEmpty()) why = QStringLiteral("no certificate in it");
    }
    if (error) *error = why;
    return certs;
}

// After a large body is freed: hand the pages back to the system (the
// allocator otherwise keeps them for the process).
void ReturnFreedMemory(qint64 freedBytes) {
    if (freedBytes >= 16LL * 1024 * 1024) malloc_trim(0);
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
//
// Transfers run on a network thread of the client's own: the replies live
// there, bodies are assembled there, and only finished answers (and
// progress, coalesced) cross to the main thread. So a long body never costs
// the main thread a copy or a reallocation, and a slow main thread does not
// make Qt buffer the answer without bound.

struct HttpClient::Pending {
    // Main thread.
    RequestHandlePtr handle;
    Completion completion;
    bool counted = false;
    // Fixed before the network thread sees the request.
    Request request;
    int connectTimeoutMs = 0, timeoutMs = 0, stallTimeoutMs = 0;
    qint64 maxBodyBytes = 0, maxImagePixels = 0;
    int minimumRate = 0, minimumRateWindowMs = 0;
    QList<QSslCertificate> cas;
    bool casChanged = false;
    // Network thread.
    QPointer<QNetworkReply> reply;
    HttpResponse response;
    QString failure;                                    // set when we end the request ourselves (time-out, size cap)
    std::deque<std::pair<qint64, qint64>> rateSamples;  // (ms since headers, body bytes)
    QElapsedTimer sinceHeaders;
    // Progress hand-over: the latest figures, at most one post under way.
    std::atomic<qint64> progressReceived{0}, progressTotal{-1};
    std::atomic<bool> progressPosted{false};
};

HttpClient::HttpClient() : QObject(QCoreApplication::instance()) {
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    // The TLS back end loads its plugin on first use: here, once, rather than on the network
    // thread, where a first HTTPS request still starting when the application ends raced
    // with the unloading of the plugins.
    (void)QSslSocket::supportsSsl();
    _thread = new QThread();
    _thread->setObjectName(QStringLiteral("quib-network"));
    _manager = new QNetworkAccessManager();
    _manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    _manager->moveToThread(_thread);
    _thread->start();
}

HttpClient::~HttpClient() {
    // The replies are the manager's children: they go with it, on its thread.
    QNetworkAccessManager* manager = _manager;
    _manager = nullptr;
    QMetaObject::invokeMethod(
        manager, [manager] { delete manager; }, Qt::BlockingQueuedConnection);
    _thread->quit();
    _thread->wait();
    delete _thread;
}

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
        if (p->counted) {
            p->counted = false;
            --Instance()._pending;
        }
        p->completion = nullptr;
        // Deleting the reply ends its transfer and drops what Qt has already
        // posted to it (abort() would not: a failure on its way, a refused
        // connection say, then arrives after the cancellation and Qt reports
        // a second error). The network thread does it, outside the reply's
        // own signals.
        if (QNetworkAccessManager* manager = Instance()._manager)
            QMetaObject::invokeMethod(manager, [weak] {
                auto q = weak.lock();
                if (!q || !q->reply) return;
                QNetworkReply* reply = q->reply;
                q->reply = nullptr;
                reply->disconnect();
                delete reply;
                const qint64 freed = q->response.body.capacity();
                q->response = HttpResponse();
                ReturnFreedMemory(freed);
            });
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
    QString why;
    const QList<QSslCertificate> certs = ReadCertificates(path, &why);
    if (certs.isEmpty()) {
        Log::Warning("Http", QStringLiteral("CA file %1 not used: %2").arg(path, why));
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

void HttpClient::LoadCaBundle() { Instance().TrustedExtraCas(); }

QList<QSslCertificate> HttpClient::TrustedExtraCas() {
    // The build's bundle is read when its setting is first seen (at start)
    // and again only when the setting changes.
    const QString bundle = BuildSettings::CaBundle();
    if (bundle != _bundlePath) {
        _bundlePath = bundle;
        _bundleCas.clear();
        if (!bundle.isEmpty()) {
            QString why;
            _bundleCas = ReadCertificates(bundle, &why);
            if (_bundleCas.isEmpty())
                Log::Warning("Http", QStringLiteral("CA bundle %1 not used: %2").arg(bundle, why));
        }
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
    // What the owner set on the handle, fixed now for the network thread.
    p->connectTimeoutMs = handle->ConnectTimeout();
    p->timeoutMs = handle->Timeout();
    p->stallTimeoutMs = handle->StallTimeout();
    p->maxBodyBytes = handle->MaxBodyBytes();
    p->maxImagePixels = handle->MaxImagePixels();
    p->minimumRate = handle->MinimumRate();
    p->minimumRateWindowMs = handle->MinimumRateWindow();
    if (url.scheme() == QLatin1String("https")) {
        p->cas = TrustedExtraCas();
        // Cached connections keep the trust they were opened with.
        p->casChanged = p->cas != _lastTrusted;
        _lastTrusted = p->cas;
    }
    // The manager goes with it: at shutdown the client has let go of it before the start runs.
    QNetworkAccessManager* manager = _manager;
    QMetaObject::invokeMethod(manager, [p, manager] { Instance().StartOnNetworkThread(p, manager); });
}

void HttpClient::StartOnNetworkThread(const std::shared_ptr<Pending>& p, QNetworkAccessManager* manager) {
    if (p->handle->IsAborted()) return;
    const QUrl& url = p->request.url;
    QNetworkRequest req(url);
    for (const auto& h : p->request.headers) req.setRawHeader(h.first, h.second);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (p->casChanged) manager->clearConnectionCache();
        if (!p->cas.isEmpty()) {
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            conf.setCaCertificates(system + p->cas);
        }
        req.setSslConfiguration(conf);
    }

    QNetworkReply* reply = nullptr;
    if (p->request.method == "GET")
        reply = manager->get(req);
    else if (p->request.method == "POST")
        reply = manager->post(req, p->request.body);
    else
        reply = manager->sendCustomRequest(req, p->request.method, p->request.body);
    p->reply = reply;
    // Qt reads ahead at most this much while we are busy: back-pressure on
    // the server instead of an unbounded buffer.
    reply->setReadBufferSize(kReadAheadBytes);

    std::weak_ptr<Pending> weak = p;
    auto endOurselves = [weak](const QString& why) {
        auto q = weak.lock();
        if (!q || !q->reply || !q->failure.isEmpty()) return;
        q->failure = why;
        q->reply->abort();  // finished() follows
    };

    if (p->connectTimeoutMs > 0) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setObjectName(QStringLiteral("connectTimer"));
        connect(timer, &QTimer::timeout, reply, [endOurselves] { endOurselves(QStringLiteral("Connect time-out")); });
        timer->start(p->connectTimeoutMs);
    }
    if (p->timeoutMs > 0) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [endOurselves] { endOurselves(QStringLiteral("Request time-out")); });
        timer->start(p->timeoutMs);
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
        if (q->stallTimeoutMs > 0 && !reply->findChild<QTimer*>(QStringLiteral("stallTimer"))) {
            auto* stall = new QTimer(reply);
            stall->setSingleShot(true);
            stall->setObjectName(QStringLiteral("stallTimer"));
            QObject::connect(stall, &QTimer::timeout, reply,
                             [endOurselves] { endOurselves(QStringLiteral("Transfer stalled (time-out)")); });
            stall->start(q->stallTimeoutMs);
        }
        if (q->minimumRate > 0 && q->minimumRateWindowMs > 0 && !q->sinceHeaders.isValid()) {
            // A transfer slower than the minimum rate over the window fails.
            q->sinceHeaders.start();
            q->rateSamples.emplace_back(0, 0);
            auto* rate = new QTimer(reply);
            rate->setInterval(qMax(10, q->minimumRateWindowMs / 30));
            QObject::connect(rate, &QTimer::timeout, reply, [weak, endOurselves] {
                auto r = weak.lock();
                if (!r) return;
                const qint64 now = r->sinceHeaders.elapsed();
                const qint64 bytes = r->response.body.size();
                r->rateSamples.emplace_back(now, bytes);
                // The oldest sample at least a window ago is the reference.
                while (r->rateSamples.size() > 1 && now - r->rateSamples[1].first >= r->minimumRateWindowMs)
                    r->rateSamples.pop_front();
                const auto& [then, before] = r->rateSamples.front();
                if (now - then < r->minimumRateWindowMs) return;
                if ((bytes - before) * 1000 < qint64(r->minimumRate) * (now - then))
                    endOurselves(QStringLiteral("Transfer too slow: %1 bytes in %2 ms (time-out)")
                                     .arg(bytes - before)
                                     .arg(now - then));
            });
            rate->start();
        }
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > q->maxBodyBytes)
            endOurselves(QStringLiteral("Body of %1 bytes exceeds the limit of %2").arg(length).arg(q->maxBodyBytes));
        else if (ok && length > 0 && q->response.body.isEmpty())
            q->response.body.reserve(qsizetype(length) + kSpareBytes);  // one allocation for the whole body
    });
    connect(reply, &QNetworkReply::readyRead, reply, [weak, reply, endOurselves] {
        auto q = weak.lock();
        if (!q || !q->failure.isEmpty()) return;
        if (auto* stall = reply->findChild<QTimer*>(QStringLiteral("stallTimer"))) stall->start();
        const qint64 available = reply->bytesAvailable();
        if (q->response.body.size() + available > q->maxBodyBytes) {
            endOurselves(QStringLiteral("Body exceeds the limit of %1 bytes").arg(q->maxBodyBytes));
            return;
        }
        // Grow geometrically (never past the cap) and keep a little spare
        // room at the end, so that JSON readers that need padding after the
        // text can use the bytes in place. Reading straight into the body
        // saves a copy of every chunk.
        QByteArray& body = q->response.body;
        const qsizetype needed = body.size() + available + kSpareBytes;
        if (body.capacity() < needed)
            body.reserve(qMax(needed, qMin(body.capacity() * 2, qsizetype(q->maxBodyBytes) + kSpareBytes)));
        const qsizetype at = body.size();
        body.resize(at + qsizetype(available));
        const qint64 got = reply->read(body.data() + at, available);
        body.resize(at + qsizetype(qMax<qint64>(got, 0)));
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [weak](qint64 received, qint64 total) {
        auto q = weak.lock();
        if (!q) return;
        q->progressReceived = received;
        q->progressTotal = total > 0 ? total : -1;
        if (q->progressPosted.exchange(true)) return;  // the post under way takes the latest figures
        PostToMainThread([q] {
            q->progressPosted = false;
            if (q->handle->IsDone()) return;
            // A copy: the handler may abort the request, which drops the handler.
            const RequestHandle::ProgressHandler progress = q->handle->_progress;
            if (progress) progress(q->progressReceived.load(), q->progressTotal.load());
        });
    });
    // The connection keeps the request alive while it is on the wire; an
    // abort disconnects it.
    connect(reply, &QNetworkReply::finished, manager, [q = p, reply] {
        reply->deleteLater();
        if (q->reply != reply) return;
        q->reply = nullptr;
        auto fail = [&q](const QString& why) {
            const qint64 freed = q->response.body.capacity();
            q->response = HttpResponse();
            ReturnFreedMemory(freed);
            PostToMainThread([q, why] { Instance().Fail(q, why); });
        };
        if (!q->failure.isEmpty()) {
            fail(q->failure);
            return;
        }
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttr.isValid() || !IsCompleteAnswer(reply->error())) {
            fail(reply->errorString());
            return;
        }
        const qint64 rest = reply->bytesAvailable();
        if (q->response.body.size() + rest > q->maxBodyBytes) {
            fail(QStringLiteral("Body exceeds the limit of %1 bytes").arg(q->maxBodyBytes));
            return;
        }
        if (rest > 0) q->response.body.append(reply->read(rest));
        auto response = std::make_shared<HttpResponse>(std::move(q->response));
        q->response = HttpResponse();
        response->received = true;
        response->status = statusAttr.toInt();
        response->reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        for (const auto& pair : reply->rawHeaderPairs()) response->headers.append(pair);
        PostToMainThread([q, response] { Instance().Complete(q, std::move(*response)); });
    });
}

void HttpClient::Fail(const std::shared_ptr<Pending>& p, const QString& error) {
    if (!p->handle->IsDone()) p->handle->_error = error;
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
    if (p->request.bodyKind != HttpResponse::BodyKind::Image || response.body.isEmpty() || p->handle->IsDone()) {
        Deliver(p, std::move(response));
        return;
    }
    // Pictures are decoded on a worker; the handle stays abortable meanwhile.
    const qint64 maxPixels = p->maxImagePixels;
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
