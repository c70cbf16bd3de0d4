#pragma once
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace com::fendo::quib::tv {

class EpgWriter;

// A guide store running on a worker thread (DbHelper::StoreEpgInBackground).
// The owner keeps the handle and cancels it when the result is no longer
// wanted; a cancelled job never calls its completion and leaves the previous
// guide in place.
class EpgStoreJob {
public:
    struct Result {
        bool ok = false;   // committed
        qint64 count = 0;  // programmes stored
    };
    using Fill = std::function<bool(EpgWriter& writer)>;     // false: abandon the store
    using Done = std::function<void(const Result& result)>;  // on the main thread

    void Cancel();
    // Runs on the cancelling thread when the job is cancelled (at once when
    // it already is): for what the fill waits on, e.g. the body it reads,
    // so that a fill blocked there returns and the store rolls back without
    // waiting for it.
    void SetOnCancel(std::function<void()> onCancel);
    bool IsCancelled() const { return _cancelled.load(); }
    bool IsFinished() const { return _finished.load(); }

private:
    friend class DbHelper;
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _finished{false};
    std::mutex _mutex;
    EpgWriter* _writer = nullptr;     // guarded by _mutex
    std::function<void()> _onCancel;  // guarded by _mutex
};

}  // namespace com::fendo::quib::tv
