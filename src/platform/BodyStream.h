#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace com::fendo::quib::tv {

// A response body handed from the HTTP client's network thread to a reader
// on another thread, chunk by chunk as it arrives, instead of being
// assembled whole (RequestHandle::SetBodyStream).
//
// The queue is bounded: once it holds more than its bound the client stops
// reading from the connection (Qt's own buffer is bounded too, so the server
// waits) until the reader has taken half of it. A transfer held back that
// way does not count as stalled or slow.
//
// Thread-safe. The reader blocks in Pop() until a chunk, the end of the body
// or a failure (the transfer failed or was aborted) comes.
class BodyStream {
public:
    static constexpr qint64 DEFAULT_MAX_QUEUED_BYTES = 8LL * 1024 * 1024;

    explicit BodyStream(qint64 maxQueuedBytes = DEFAULT_MAX_QUEUED_BYTES) : _maxQueued(maxQueuedBytes) {}
    BodyStream(const BodyStream&) = delete;
    BodyStream& operator=(const BodyStream&) = delete;

    // ---- The client's side ----
    // The answer's status line (before the first chunk).
    void SetStatus(int status, const QString& reasonPhrase);
    // Queues a chunk; false when the queue is over its bound: read no more
    // until the resume callback runs. Dropped once the reader has given up.
    bool Push(QByteArray chunk);
    // Runs on the reader's thread when room frees after a Push() returned false.
    void SetResume(std::function<void()> resume);
    // The whole body is in.
    void End();
    // The transfer ended without the whole body (no-op after End()).
    void Fail(const QString& why);
    // The reader gave up (see Cancel()).
    bool IsCancelled() const;

    // ---- The reader's side ----
    enum class Next { Chunk, End, Failed };
    // Blocks until the next chunk (moved into `chunk`), the end or a failure.
    Next Pop(QByteArray& chunk);
    // The reader wants no more: later chunks are dropped, the client ends
    // the transfer, and Pop() returns Failed.
    void Cancel();

    int Status() const;
    QString ReasonPhrase() const;
    QString Error() const;
    qint64 ReceivedBytes() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<QByteArray> _chunks;
    qint64 _maxQueued;
    qint64 _queued = 0;
    qint64 _received = 0;
    bool _held = false;  // a Push() returned false; resume once there is room
    bool _ended = false;
    bool _failed = false;
    bool _cancelled = false;
    int _status = 0;
    QString _reason;
    QString _error;
    std::function<void()> _resume;
};

}  // namespace com::fendo::quib::tv
