/*
 * Passes body chunks from a pushing thread to a popping one through a queue under one mutex.
 * Push() asks the client to pause once the queued bytes reach the bound, and Pop() or Cancel()
 * calls the resume callback later. End(), Fail() and Cancel() set flags that wake a waiting Pop().
 */
#include "platform/BodyStream.h"

namespace com::fendo::quib::tv {

void BodyStream::SetStatus(int status, const QString& reasonPhrase) {
    std::lock_guard<std::mutex> lock(_mutex);
    _status = status;
    _reason = reasonPhrase;
}

bool BodyStream::Push(QByteArray chunk) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A closed stream drops the chunk and answers true, so the client is not told to wait for a
    // resume that would not come.
    if (_cancelled || _ended || _failed) return true;
    _received += chunk.size();
    _queued += chunk.size();
    _chunks.push_back(std::move(chunk));
    _changed.notify_all();
    // The chunk that reaches the bound is still queued, so the queue can exceed it by part of one
    // chunk.
    if (_queued < _maxQueued) return true;
    _held = true;
    return false;
}

void BodyStream::SetResume(std::function<void()> resume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _resume = std::move(resume);
}

void BodyStream::End() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_failed) return;
    _ended = true;
    _changed.notify_all();
}

void BodyStream::Fail(const QString& why) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The first of End() and Fail() wins, so a late failure cannot spoil a complete body.
    if (_ended || _failed) return;
    _failed = true;
    _error = why;
    _changed.notify_all();
}

bool BodyStream::IsCancelled() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _cancelled;
}

BodyStream::Next BodyStream::Pop(QByteArray& chunk) {
    std::function<void()> resume;
    Next next;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _cancelled || !_chunks.empty() || _ended || _failed; });
        if (_cancelled) return Next::Failed;
        // Queued chunks go out before the end or a failure is reported; only a cancellation
        // overtakes them.
        if (!_chunks.empty()) {
            chunk = std::move(_chunks.front());
            _chunks.pop_front();
            _queued -= chunk.size();
            // With the 8 MiB default, a held client resumes at 4 MiB or less; the gap avoids a
            // pause and resume for every chunk.
            if (_held && _queued <= _maxQueued / 2) {
                _held = false;
                resume = _resume;
            }
            next = Next::Chunk;
        } else {
            next = _ended ? Next::End : Next::Failed;
        }
    }
    // Called after the lock is released: the callback may use this stream, and the mutex is not
    // recursive.
    if (resume) resume();
    return next;
}

void BodyStream::Cancel() {
    std::function<void()> resume;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_cancelled) return;
        _cancelled = true;
        _chunks.clear();
        _queued = 0;
        // A held transfer is woken so that the client sees the cancellation.
        if (_held) {
            _held = false;
            resume = _resume;
        }
        // Wakes a reader blocked in Pop() when another thread cancels.
        _changed.notify_all();
    }
    if (resume) resume();
}

int BodyStream::Status() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _status;
}

QString BodyStream::ReasonPhrase() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _reason;
}

QString BodyStream::Error() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _error;
}

qint64 BodyStream::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

}  // namespace com::fendo::quib::tv
