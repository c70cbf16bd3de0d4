#include "storage/EpgStoreJob.h"

#include "storage/EpgWriter.h"

namespace com::fendo::quib::tv {

void EpgStoreJob::Cancel() {
    std::lock_guard<std::mutex> lock(_mutex);
    _cancelled = true;
    if (_writer) _writer->Cancel();
}

}  // namespace com::fendo::quib::tv
