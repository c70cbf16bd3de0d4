#pragma once
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

namespace com::fendo::quib::tv {

class BodyStream;
class HttpClient;

// One HTTP request as its owner sees it: what every send operation returns.
// The owner keeps the handle only to abort it or to adjust it right after
// the send (time-outs, size cap, progress), before the request starts: the
// client starts requests from the event loop, never inside the send call.
//
// States: Initial (created, not handed to the client), Queued (waiting to
// start), Processing (on the wire, or its answer still being decoded),
// Finished (its one completion ran) and Aborted (the completion never runs).
//
// Main thread only, except State()/IsAborted(), which any thread may read
// (workers decoding an answer use them to stop early).
class RequestHandle {
public:
    enum class State { Initial, Queued, Processing, Finished, Aborted };

    // Progress of the answer's body: bytes received, total bytes or -1 when
    // the server did not say. Called on the main thread.
    using ProgressHandler = std::function<void(qint64 received, qint64 total)>;

    // Defaults for handles created from now on (milliseconds; 0 = none).
    static constexpr int DEFAULT_CONNECT_TIMEOUT_MS = 30 * 1000;  // until the answer's headers arrive
    static constexpr int DEFAULT_TIMEOUT_MS = 30 * 60 * 1000;     // the whole request
    static constexpr int DEFAULT_STALL_TIMEOUT_MS = 20 * 1000;    // no body bytes for this long
    // Slower than this many bytes per second over the window: the transfer fails.
    static constexpr int DEFAULT_MINIMUM_RATE = 1024;
    static constexpr int DEFAULT_MINIMUM_RATE_WINDOW_MS = 30 * 1000;
    static constexpr qint64 DEFAULT_MAX_BODY_BYTES = 512LL * 1024 * 1024;
    static constexpr qint64 DEFAULT_MAX_IMAGE_BYTES = 32LL * 1024 * 1024;  // HttpClient::GetImage
    // Caps by kind of answer, sized to what a real service sends.
    static constexpr qint64 MAX_GUIDE_BYTES = 512LL * 1024 * 1024;
    static constexpr qint64 MAX_LINEUP_BYTES = 8LL * 1024 * 1024;
    static constexpr qint64 MAX_STREAM_ADDRESS_BYTES = 1LL * 1024 * 1024;
    static constexpr qint64 MAX_APP_INFO_BYTES = 1LL * 1024 * 1024;
    static constexpr qint64 MAX_SERVICE_ANSWER_BYTES = 2LL * 1024 * 1024;  // sign-in, account service, others
    static constexpr qint64 DEFAULT_MAX_FEED_BYTES = 4LL * 1024 * 1024;    // feeds
    static constexpr qint64 MAX_SIGNATURE_BYTES = 64LL * 1024;             // an update package's detached signature
    static constexpr qint64 DEFAULT_MAX_IMAGE_PIXELS = 40LL * 1000 * 1000;

    explicit RequestHandle(QUrl url) : _url(std::move(url)) {}
    RequestHandle(const RequestHandle&) = delete;
    RequestHandle& operator=(const RequestHandle&) = delete;

    State GetState() const { return _state.load(std::memory_order_acquire); }
    bool IsAborted() const { return GetState() == State::Aborted; }
    // Finished or aborted: nothing more will happen.
    bool IsDone() const {
        const State s = GetState();
        return s == State::Finished || s == State::Aborted;
    }
    // Still waiting, queued or in progress.
    bool IsPending() const { return !IsDone(); }

    // Aborts a pending request: its completion never runs, its connection is
    // dropped. A finished or aborted handle is left alone. Returns whether
    // this call aborted it.
    bool Abort();

    const QUrl& Url() const { return _url; }

    // Time until the answer's status line and headers have arrived (covers
    // DNS, connect, TLS and the server's think time). 0 = none.
    void SetConnectTimeout(int ms) { _connectTimeoutMs = ms; }
    int ConnectTimeout() const { return _connectTimeoutMs; }
    // Time for the whole request, body included. 0 = none.
    void SetTimeout(int ms) { _timeoutMs = ms; }
    int Timeout() const { return _timeoutMs; }
    // Time without body bytes once the headers are in. 0 = none.
    void SetStallTimeout(int ms) { _stallTimeoutMs = ms; }
    int StallTimeout() const { return _stallTimeoutMs; }
    // A transfer that brings fewer than `bytesPerSecond` over any `windowMs`
    // once the headers are in fails (0 = no floor).
    void SetMinimumRate(int bytesPerSecond, int windowMs) {
        _minimumRate = bytesPerSecond;
        _minimumRateWindowMs = windowMs;
    }
    int MinimumRate() const { return _minimumRate; }
    int MinimumRateWindow() const { return _minimumRateWindowMs; }
    // Largest body accepted; a larger one (announced or received) ends the
    // request as a failure without a response.
    void SetMaxBodyBytes(qint64 bytes) { _maxBodyBytes = bytes; }
    qint64 MaxBodyBytes() const { return _maxBodyBytes; }
    // Largest picture (width x height) decoded for picture bodies.
    void SetMaxImagePixels(qint64 pixels) { _maxImagePixels = pixels; }
    qint64 MaxImagePixels() const { return _maxImagePixels; }

    void SetProgressHandler(ProgressHandler handler) { _progress = std::move(handler); }

    // The body goes chunk by chunk into `stream` as it arrives (the
    // response's body stays empty); the size cap, time-outs and rate floor
    // hold as for an assembled body. Set before the request starts.
    void SetBodyStream(std::shared_ptr<BodyStream> stream) { _stream = std::move(stream); }
    const std::shared_ptr<BodyStream>& GetBodyStream() const { return _stream; }
    // Runs once if the request is aborted (also after its completion, while
    // kept open): for work the owner started beside the transfer.
    void SetAbortHook(std::function<void()> hook) { _abortHook = std::move(hook); }

    // Why the request ended without a response ("" otherwise).
    QString ErrorString() const { return _error; }

    // ---- For code that finishes decoding an answer after the client's
    // completion has run (e.g. on a worker thread). ----

    // Called inside the completion: the handle stays Processing (abortable)
    // after the completion returns, until Finish().
    void KeepOpen() { _keepOpen = true; }
    // Ends a kept-open request: true when it was still pending (the caller
    // then delivers its result), false when it was aborted meanwhile.
    bool Finish();

private:
    friend class HttpClient;
    void SetState(State s) { _state.store(s, std::memory_order_release); }

    std::atomic<State> _state{State::Initial};
    QUrl _url;
    int _connectTimeoutMs = DEFAULT_CONNECT_TIMEOUT_MS;
    int _timeoutMs = DEFAULT_TIMEOUT_MS;
    int _stallTimeoutMs = DEFAULT_STALL_TIMEOUT_MS;
    int _minimumRate = DEFAULT_MINIMUM_RATE;
    int _minimumRateWindowMs = DEFAULT_MINIMUM_RATE_WINDOW_MS;
    qint64 _maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    qint64 _maxImagePixels = DEFAULT_MAX_IMAGE_PIXELS;
    ProgressHandler _progress;
    QString _error;
    bool _keepOpen = false;
    std::function<void()> _cancel;  // set by the client while the request is on the wire
    std::function<void()> _abortHook;
    std::shared_ptr<BodyStream> _stream;
};

using RequestHandlePtr = std::shared_ptr<RequestHandle>;

}  // namespace com::fendo::quib::tv
