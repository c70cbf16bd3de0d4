/*
 * Ties a libmpv core's lifetime to the last shared_ptr holding it.
 */
#include "platform/MpvCore.h"

#include <mpv/client.h>

namespace com::fendo::quib::tv {

std::shared_ptr<MpvCore> MpvCore::Create() {
    mpv_handle* h = mpv_create();
    if (!h) return nullptr;
    // std::make_shared could not call the private constructor.
    return std::shared_ptr<MpvCore>(new MpvCore(h));
}

MpvCore::~MpvCore() {
    if (_handle) mpv_terminate_destroy(_handle);
}

}  // namespace com::fendo::quib::tv
