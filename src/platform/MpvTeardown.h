#pragma once
#include <memory>

namespace com::fendo::quib::tv {

class MpvCore;
class MpvSoftwareRenderer;

// Ends a libmpv core off the main thread: unloading the media, freeing a
// render context and destroying the core can take tens of milliseconds (a
// render context freed while video runs, hundreds). Teardowns run on threads
// of their own; JoinAll() waits for them (at shutdown, and at exit).
class MpvTeardown {
public:
    static void Run(std::unique_ptr<MpvSoftwareRenderer> software, std::shared_ptr<MpvCore> core);
    static void JoinAll();
};

}  // namespace com::fendo::quib::tv
