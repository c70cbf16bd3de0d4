#include "platform/HttpClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QThreadPool>
#include <curl/curl.h>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "platform/BodyStream.h"

namespace com::fendo::quib::tv {

namespace {
// Decoders may not allocate more than this for one picture (MB); the
// per-request pixel cap is checked before decoding as well.
constexpr int kImageAllocationLimitMb = 256;
// Spare capacity kept after a body (see BodyBytes).
constexpr qsizetype kSpareBytes = 64;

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
    if (freedBytes >= 4LL * 1024 * 1024) malloc_trim(0);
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
            if (auto hook = std::move(_abortHook)) hook();
            _abortHook = nullptr;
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
            _abortHook = nullptr;
            return true;
        }
    }
    return false;
}

// ---- HttpClient ---------------------------------------------------------------
//
// Transfers run on a network thread of the client's own (libcurl's multi
// interface): bodies are assembled there, and only finished answers (and
// progress, coalesced) cross to the main thread. So a long body never costs
// the main thread a copy or a reallocation, and a slow main thread does not
// make the transfer buffer the answer without bound. Every byte of every
// answer, whatever its status, goes through BodyBytes(), where the cap holds
// (QtNetwork, used before, kept the bodies of 401 and 407 answers to itself
// until they ended, beyond any cap: an endless one grew without limit).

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
    std::shared_ptr<const QByteArray> caPem;  // HTTPS with extra CAs: the system's plus those, as PEM
    bool casChanged = false;
    // Network thread.
    std::weak_ptr<Pending> self;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    QString failure;  // set when we end the request ourselves (time-out, size cap)
    QElapsedTimer sinceStart;
    bool headersDone = false;  // the final answer's status line and headers are in
    qint64 headerBytes = 0;
    qint64 contentLength = -1;
    qint64 lastBodyMs = 0;                              // since start
    std::deque<std::pair<qint64, qint64>> rateSamples;  // (ms since headers, body bytes)
    qint64 headersAtMs = 0, nextRateSampleMs = 0;
    // Streamed bodies (RequestHandle::SetBodyStream): the chunks go to the
    // stream instead of the response's body.
    std::shared_ptr<BodyStream> stream;
    qint64 received = 0;              // body bytes so far
    bool held = false;                // the stream's queue is full: the transfer is paused
    std::atomic<bool> resume{false};  // the reader made room (any thread)
    // Progress hand-over: the latest figures, at most one post under way.
    std::atomic<qint64> progressReceived{0}, progressTotal{-1};
    std::atomic<bool> progressPosted{false};
};

namespace {
// Headers of one answer beyond this end the request (an endless header block).
constexpr qint64 kMaxHeaderBytes = 1024 * 1024;
// The network loop looks at time-outs at least this often while transfers run.
constexpr int kTickMs = 20;

QByteArray ToPem(const QList<QSslCertificate>& certificates) {
    QByteArray pem;
    for (const QSslCertificate& c : certificates) pem += c.toPem();
    return pem;
}
}  // namespace

class HttpClient::Network {
public:
    Network() {
        _multi = curl_multi_init();
        _thread = std::thread([this] { Run(); });
    }
    ~Network() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        curl_multi_wakeup(_multi);
        _thread.join();
        for (auto& [easy, p] : _active) Release(*p);
        _active.clear();
        curl_multi_cleanup(_multi);
    }
    // Any thread.
    void Add(std::shared_ptr<Pending> p) {
        {
            std::lock_guard lock(_mutex);
            _toAdd.push_back(std::move(p));
        }
        curl_multi_wakeup(_multi);
    }
    void Cancel(std::weak_ptr<Pending> p) {
        {
            std::lock_guard lock(_mutex);
            _toCancel.push_back(std::move(p));
        }
        curl_multi_wakeup(_multi);
    }

private:
    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<Pending>> add;
            std::vector<std::weak_ptr<Pending>> cancel;
            {
                std::lock_guard lock(_mutex);
                if (_stop) return;
                add.swap(_toAdd);
                cancel.swap(_toCancel);
            }
            for (auto& p : add) Begin(p);
            for (auto& weak : cancel)
                if (auto p = weak.lock()) Drop(*p);
            Resume();
            int running = 0;
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(_multi, &left))
                if (msg->msg == CURLMSG_DONE) Done(msg->easy_handle, msg->data.result);
            CheckTimes();
            curl_multi_poll(_multi, nullptr, 0, _active.empty() ? 1000 : kTickMs, nullptr);
        }
    }

    void Begin(const std::shared_ptr<Pending>& p) {
        if (p->handle->IsAborted()) return;
        CURL* easy = curl_easy_init();
        if (!easy) {
            PostToMainThread([p] { Instance().Fail(p, QStringLiteral("Out of memory")); });
            return;
        }
        p->easy = easy;
        p->self = p;
        const QByteArray url = p->request.url.toEncoded();
        const bool https = p->request.url.scheme() == QLatin1String("https");
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, p.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, p->errorText);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed, never from HTTPS to plain HTTP.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy from the environment
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (p->caPem) {
            curl_blob blob{const_cast<char*>(p->caPem->constData()), size_t(p->caPem->size()), CURL_BLOB_NOCOPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
        if (p->casChanged) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        if (p->stream) {
            std::weak_ptr<Pending> weak = p;
            p->stream->SetResume([weak] {
                auto q = weak.lock();
                if (!q) return;
                q->resume = true;
                if (Network* network = Instance()._network) network->Wake();
            });
        }
        // A body announced larger than the cap is refused before it comes.
        if (p->maxBodyBytes > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(p->maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Network::HeaderBytes);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, p.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Network::BodyBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, p.get());
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
        for (const auto& h : p->request.headers)
            p->headerList = curl_slist_append(p->headerList, (h.first + ": " + h.second).constData());
        p->headerList = curl_slist_append(p->headerList, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, p->headerList);
        const QByteArray& method = p->request.method;
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(p->request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, p->request.body.constData());
        }
        p->sinceStart.start();
        _active.emplace(easy, p);
        curl_multi_add_handle(_multi, easy);
    }

    // Paused streamed transfers whose reader has made room go on (curl hands
    // the held bytes to BodyBytes again from here).
    void Resume() {
        std::vector<std::shared_ptr<Pending>> go;
        for (auto& [easy, p] : _active)
            if (p->held && p->resume.exchange(false)) go.push_back(p);
        for (auto& p : go) {
            p->held = false;
            p->lastBodyMs = p->sinceStart.elapsed();  // the wait was ours, not the server's
            p->rateSamples.clear();
            p->rateSamples.emplace_back(p->lastBodyMs - p->headersAtMs, p->received);
            if (p->easy) curl_easy_pause(p->easy, CURLPAUSE_CONT);
        }
    }
    void Wake() { curl_multi_wakeup(_multi); }

    // The transfer is gone from the multi handle; its memory is handed back.
    void Release(Pending& p) {
        if (p.easy) {
            curl_multi_remove_handle(_multi, p.easy);
            curl_easy_cleanup(p.easy);
            p.easy = nullptr;
        }
        curl_slist_free_all(p.headerList);
        p.headerList = nullptr;
    }
    void Drop(Pending& p) {
        if (!p.easy) return;
        CURL* easy = p.easy;
        Release(p);
        _active.erase(easy);
        const qint64 freed = p.response.body.capacity();
        p.response = HttpResponse();
        ReturnFreedMemory(freed);
    }
    void FailTransfer(const std::shared_ptr<Pending>& p, const QString& why) {
        if (p->stream) p->stream->Fail(why);
        Drop(*p);
        PostToMainThread([p, why] { Instance().Fail(p, why); });
    }

    void Done(CURL* easy, CURLcode result) {
        const auto it = _active.find(easy);
        if (it == _active.end()) return;
        std::shared_ptr<Pending> p = it->second;
        if (!p->failure.isEmpty()) return FailTransfer(p, p->failure);
        if (result != CURLE_OK || !p->headersDone) {
            QString why = QString::fromUtf8(p->errorText);
            if (why.isEmpty())
                why = result == CURLE_OK ? QStringLiteral("No answer") : QString::fromUtf8(curl_easy_strerror(result));
            if (result == CURLE_FILESIZE_EXCEEDED)
                why = QStringLiteral("Body exceeds the limit of %1 bytes").arg(p->maxBodyBytes);
            if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_ISSUER_ERROR)
                // Never ignored: the request ends without a response.
                Log::Warning(p->request.logTag, QStringLiteral("TLS verification failed for %1: %2")
                                                    .arg(Log::MaskSecrets(p->request.url.toString()), why));
            return FailTransfer(p, why);
        }
        auto response = std::make_shared<HttpResponse>(std::move(p->response));
        p->response = HttpResponse();
        Release(*p);
        _active.erase(easy);
        response->received = true;
        if (p->stream) p->stream->End();
        // The last progress before the completion: all of it (also when
        // the size was not announced).
        const qint64 bodyBytes = p->stream ? p->received : response->body.size();
        p->progressReceived = bodyBytes;
        p->progressTotal = p->contentLength > 0 ? p->contentLength : bodyBytes;
        PostProgress(p);
        PostToMainThread([p, response] { Instance().Complete(p, std::move(*response)); });
    }

    // Time-outs, the stall rule and the rate floor, for every running transfer.
    void CheckTimes() {
        std::vector<std::pair<std::shared_ptr<Pending>, QString>> ended;
        for (auto& [easy, p] : _active) {
            if (p->handle->IsAborted()) {
                ended.emplace_back(p, QString());
                continue;
            }
            // A streamed body's reader that gave up: ended now, not when
            // the next bytes come (a stalled server may send none).
            if (p->stream && p->stream->IsCancelled()) {
                ended.emplace_back(p, QStringLiteral("The body's reader gave up"));
                continue;
            }
            const qint64 now = p->sinceStart.elapsed();
            if (p->timeoutMs > 0 && now >= p->timeoutMs) {
                ended.emplace_back(p, QStringLiteral("Request time-out"));
            } else if (p->held) {
                // Held back by our own reader: neither a stall nor slowness.
            } else if (!p->headersDone) {
                if (p->connectTimeoutMs > 0 && now >= p->connectTimeoutMs)
                    ended.emplace_back(p, QStringLiteral("Connect time-out"));
            } else if (p->stallTimeoutMs > 0 && now - p->lastBodyMs >= p->stallTimeoutMs) {
                ended.emplace_back(p, QStringLiteral("Transfer stalled (time-out)"));
            } else if (p->minimumRate > 0 && p->minimumRateWindowMs > 0 && now >= p->nextRateSampleMs) {
                // A transfer slower than the minimum rate over the window fails.
                p->nextRateSampleMs = now + qMax(10, p->minimumRateWindowMs / 30);
                const qint64 at = now - p->headersAtMs;
                const qint64 bytes = p->stream ? p->received : p->response.body.size();
                p->rateSamples.emplace_back(at, bytes);
                // The oldest sample at least a window ago is the reference.
                while (p->rateSamples.size() > 1 && at - p->rateSamples[1].first >= p->minimumRateWindowMs)
                    p->rateSamples.pop_front();
                const auto [then, before] = p->rateSamples.front();
                if (at - then >= p->minimumRateWindowMs &&
                    (bytes - before) * 1000 < qint64(p->minimumRate) * (at - then))
                    ended.emplace_back(p, QStringLiteral("Transfer too slow: %1 bytes in %2 ms (time-out)")
                                              .arg(bytes - before)
                                              .arg(at - then));
            }
        }
        for (auto& [p, why] : ended) {
            if (why.isEmpty())
                Drop(*p);  // aborted: no callback
            else
                FailTransfer(p, why);
        }
    }

    // One header line of an answer (also of interim and redirect answers).
    static size_t HeaderBytes(char* data, size_t size, size_t count, void* user) {
        auto* p = static_cast<Pending*>(user);
        const size_t n = size * count;
        p->headerBytes += qint64(n);
        if (p->headerBytes > kMaxHeaderBytes) {
            p->failure = QStringLiteral("Headers exceed the limit of %1 bytes").arg(kMaxHeaderBytes);
            return 0;
        }
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        HttpResponse& r = p->response;
        if (line.startsWith("HTTP/")) {  // a new answer begins
            const QList<QByteArray> parts = line.split(' ');
            r.status = parts.size() > 1 ? parts[1].toInt() : 0;
            const qsizetype reason = parts.size() > 2 ? line.indexOf(' ', line.indexOf(' ') + 1) : -1;
            r.reasonPhrase = reason > 0 ? QString::fromLatin1(line.mid(reason + 1)) : QString();
            r.headers.clear();
            p->headersDone = false;
            return n;
        }
        if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            return n;
        }
        // The end of a header block: interim answers and redirects that are followed come before the final one.
        if (r.status >= 100 && r.status < 200) return n;
        if ((r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308) &&
            !r.Header("Location").isEmpty())
            return n;
        p->headersDone = true;
        p->headersAtMs = p->lastBodyMs = p->sinceStart.elapsed();
        p->nextRateSampleMs = p->headersAtMs;
        p->rateSamples.clear();
        p->rateSamples.emplace_back(0, 0);
        bool ok = false;
        const qint64 length = r.Header("Content-Length").toLongLong(&ok);
        p->contentLength = ok ? length : -1;
        if (ok && length > p->maxBodyBytes) {
            p->failure = QStringLiteral("Body of %1 bytes exceeds the limit of %2").arg(length).arg(p->maxBodyBytes);
            return 0;
        }
        if (p->stream) {
            p->stream->SetStatus(r.status, r.reasonPhrase);
        } else if (ok && length > 0 && r.body.isEmpty()) {
            r.body.reserve(qsizetype(length) + kSpareBytes);  // one allocation for the whole body
        }
        return n;
    }

    // Body bytes of the answer as they arrive, whatever its status.
    static size_t BodyBytes(char* data, size_t size, size_t count, void* user) {
        auto* p = static_cast<Pending*>(user);
        const size_t n = size * count;
        if (!p->failure.isEmpty()) return 0;
        if (p->stream) return StreamBytes(*p, data, n);
        QByteArray& body = p->response.body;
        if (body.size() + qint64(n) > p->maxBodyBytes) {
            p->failure = QStringLiteral("Body exceeds the limit of %1 bytes").arg(p->maxBodyBytes);
            return 0;  // ends the transfer
        }
        // Grow geometrically (never past the cap) and keep a little spare
        // room at the end, so that JSON readers that need padding after the
        // text can use the bytes in place.
        const qsizetype needed = body.size() + qsizetype(n) + kSpareBytes;
        if (body.capacity() < needed)
            body.reserve(qMax(needed, qMin(body.capacity() * 2, qsizetype(p->maxBodyBytes) + kSpareBytes)));
        body.append(data, qsizetype(n));
        p->lastBodyMs = p->sinceStart.elapsed();
        p->progressReceived = body.size();
        p->progressTotal = p->contentLength > 0 ? p->contentLength : -1;
        if (!p->progressPosted.exchange(true))  // else the post under way takes the latest figures
            if (std::shared_ptr<Pending> q = p->self.lock()) PostProgress(q);
        return n;
    }

    // A streamed body's bytes: into the stream, unless its queue is full
    // (then curl holds them, paused, until the reader has made room).
    static size_t StreamBytes(Pending& p, const char* data, size_t n) {
        if (p.stream->IsCancelled()) {
            p.failure = QStringLiteral("The body's reader gave up");
            return 0;
        }
        if (p.held) return CURL_WRITEFUNC_PAUSE;
        if (p.received + qint64(n) > p.maxBodyBytes) {
            p.failure = QStringLiteral("Body exceeds the limit of %1 bytes").arg(p.maxBodyBytes);
            return 0;
        }
        p.received += qint64(n);
        if (!p.stream->Push(QByteArray(data, qsizetype(n)))) p.held = true;
        p.lastBodyMs = p.sinceStart.elapsed();
        p.progressReceived = p.received;
        p.progressTotal = p.contentLength > 0 ? p.contentLength : -1;
        if (!p.progressPosted.exchange(true))
            if (std::shared_ptr<Pending> q = p.self.lock()) PostProgress(q);
        return n;
    }

    static void PostProgress(const std::shared_ptr<Pending>& p) {
        PostToMainThread([p] {
            p->progressPosted = false;
            if (p->handle->IsDone()) return;
            // A copy: the handler may abort the request, which drops the handler.
            const RequestHandle::ProgressHandler progress = p->handle->_progress;
            if (progress) progress(p->progressReceived.load(), p->progressTotal.load());
        });
    }

    CURLM* _multi = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    bool _stop = false;
    std::vector<std::shared_ptr<Pending>> _toAdd;
    std::vector<std::weak_ptr<Pending>> _toCancel;
    std::unordered_map<CURL*, std::shared_ptr<Pending>> _active;  // network thread
};

HttpClient::HttpClient() : QObject(QCoreApplication::instance()) {
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Qt's TLS back end (certificate files, the system's CAs) loads its
    // plugin on first use: here, once, rather than while the application ends.
    (void)QSslSocket::supportsSsl();
    _network = new Network();
}

HttpClient::~HttpClient() {
    Network* network = _network;
    _network = nullptr;
    delete network;  // ends the transfers and joins the thread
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
        if (const auto& stream = p->handle->GetBodyStream()) stream->Fail(QStringLiteral("Aborted"));
        // The network thread drops the transfer; a failure it may already
        // have posted finds no completion.
        if (Network* network = Instance()._network) network->Cancel(weak);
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
    p->stream = handle->GetBodyStream();
    if (url.scheme() == QLatin1String("https")) {
        const QList<QSslCertificate> cas = TrustedExtraCas();
        // Cached connections keep the trust they were opened with.
        p->casChanged = cas != _lastTrusted;
        if (p->casChanged) {
            _lastTrusted = cas;
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            _lastTrustedPem = cas.isEmpty() ? nullptr : std::make_shared<const QByteArray>(ToPem(system + cas));
        }
        p->caPem = _lastTrustedPem;
    }
    // At shutdown the client has let go of its thread before the start runs.
    if (_network) _network->Add(p);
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
    // Whatever ended the request, a streamed body's reader stops waiting.
    if (p->stream) p->stream->Fail(response.error.isEmpty() ? QStringLiteral("Request ended") : response.error);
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
