#pragma once
#include <memory>

struct mpv_handle;

namespace com::fendo::quib::tv {

// Owns one libmpv core. Shared by the player and the render contexts made
// for it, so that the core is destroyed only after the last render context
// has been freed (on whatever thread freed it).
class MpvCore {
public:
    // Creates an uninitialised core; null when libmpv cannot create one.
    static std::shared_ptr<MpvCore> Create();
    ~MpvCore();
    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    mpv_handle* Handle() const { return _handle; }

private:
    explicit MpvCore(mpv_handle* handle) : _handle(handle) {}
    mpv_handle* _handle;
};

}  // namespace com::fendo::quib::tv
