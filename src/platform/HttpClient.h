#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "platform/HttpResponse.h"
#include "platform/RequestHandle.h"

namespace com::fendo::quib::tv {

// The app's HTTP client: libcurl transfers on a thread of the client's own. All
// calls on the main thread.
//
// - Send operations return the handle at once and start the request from the
//   event loop, so the handle can still be adjusted (time-outs, caps,
//   progress) right after the call. The completion runs exactly once on the
//   main thread, always after the send call has returned, and never for an
//   aborted handle.
// - HTTPS always verifies the server's certificate against the system's CAs
//   plus the build's CA bundle (BuildSettings::CaBundle()) and any CA added
//   with AddCaFile(). There is no way to turn verification off.
// - A body larger than the handle's cap ends the request without a response,
//   whatever the answer's status (error answers too), and so does a stalled
//   or too slow transfer (see RequestHandle). Every body byte passes through
//   the client's own code, so nothing is buffered past the cap.
// - Transfers and bodies are handled on a network thread of the client's
//   own; only completions and progress reach the main thread.
// - Picture bodies are decoded on a worker thread with size limits.
// - Request log lines go through Log::MaskSecrets.
class HttpClient : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // Main thread; `response` is never null (see HttpResponse::received).
    // The completion may move the body out.
    using Completion = std::function<void(const RequestHandlePtr& handle, HttpResponse& response)>;

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        Headers headers;
        QByteArray body;  // POST body
        HttpResponse::BodyKind bodyKind = HttpResponse::BodyKind::Bytes;
        const char* logTag = "Http";  // tag of the request log lines
    };

    static RequestHandlePtr Get(const QUrl& url, const Headers& headers, Completion completion,
                                const char* logTag = "Http");
    static RequestHandlePtr Post(const QUrl& url, const QByteArray& body, const Headers& headers, Completion completion,
                                 const char* logTag = "Http");
    // A GET whose body is decoded as a picture (PNG, JPEG, ...).
    static RequestHandlePtr GetImage(const QUrl& url, Completion completion, const char* logTag = "Http");
    static RequestHandlePtr Send(Request request, Completion completion);

    // CA files (the build's bundle, AddCaFile) are regular files of at most
    // this size; anything else is refused with a log line, unread.
    static constexpr qint64 MAX_CA_FILE_BYTES = 1024 * 1024;

    // Extra trusted CAs besides the system's (PEM or DER file); for private
    // CAs and tests. Returns false when the file holds no certificate.
    static bool AddCaFile(const QString& path);
    // Reads the build's CA bundle now (the app does at start; otherwise the
    // first HTTPS request does). Read again only when the setting changes.
    static void LoadCaBundle();
    static void AddCaCertificates(const QList<QSslCertificate>& certificates);
    static void ClearExtraCas();  // the ones added at run time; the build's bundle stays

    // Runs `fn` on the main thread from the event loop (callable from any
    // thread; dropped once the client is gone at shutdown).
    static void PostToMainThread(std::function<void()> fn);

    // Requests started and not yet done (tests).
    static int PendingCount();

    static HttpClient& Instance();

private:
    struct Pending;
    class Network;
    HttpClient();
    ~HttpClient() override;
    void Start(const std::shared_ptr<Pending>& pending);
    void Complete(const std::shared_ptr<Pending>& pending, HttpResponse response);
    void Fail(const std::shared_ptr<Pending>& pending, const QString& error);
    void Deliver(const std::shared_ptr<Pending>& pending, HttpResponse response);
    QList<QSslCertificate> TrustedExtraCas();

    Network* _network = nullptr;  // the transfers' thread; null once the client shuts down
    QList<QSslCertificate> _runtimeCas;
    QString _bundlePath;
    QList<QSslCertificate> _bundleCas;
    QList<QSslCertificate> _lastTrusted;
    std::shared_ptr<const QByteArray> _lastTrustedPem;  // the system's CAs and _lastTrusted; null without extras
    int _pending = 0;
};

}  // namespace com::fendo::quib::tv
