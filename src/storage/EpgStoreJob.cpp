/*
 * Cancels a guide store and, under one mutex, settles whether a callback is kept for Cancel() or
 * run at once.
 */
#include "storage/EpgStoreJob.h"

#include "storage/EpgWriter.h"

namespace com::fendo::quib::tv {

void EpgStoreJob::Cancel() {
    std::function<void()> onCancel;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _cancelled = true;
        if (_writer) _writer->Cancel();
        onCancel = std::move(_onCancel);
        _onCancel = nullptr;
    }
    // Runs outside the lock, so the callback can call this job again without deadlocking.
    if (onCancel) onCancel();
}

void EpgStoreJob::SetOnCancel(std::function<void()> onCancel) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_cancelled) {
            _onCancel = std::move(onCancel);
            return;
        }
    }
    if (onCancel) onCancel();
}

}  // namespace com::fendo::quib::tv
