#pragma once
#include <atomic>

namespace com::fendo::quib::tv {

// A line-up store running on a worker thread
// (DbHelper::StoreGroupsWithChannelsInBackground). The owner keeps the handle
// and cancels it when the result is no longer wanted: a cancelled job never
// calls its completion, and one that has not committed yet leaves the
// previous line-up in place.
class LineUpStoreJob {
public:
    void Cancel() { _cancelled = true; }
    bool IsCancelled() const { return _cancelled.load(); }
    bool IsFinished() const { return _finished.load(); }

private:
    friend class DbHelper;
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _finished{false};
};

}  // namespace com::fendo::quib::tv
