#pragma once
#include <memory>

namespace com::fendo::quib::tv {

class MpvCore;
class MpvSoftwareRenderer;

// Ends a libmpv core off the main thread: unloading the media, freeing a
// render context and destroying the core can take tens of milliseconds (a
// render context freed while video runs, hundreds). Teardowns run on threads
// of their own until Close(); after it they run on the caller's thread, so
// no teardown is ever left running unjoined through the exit.
//
// The order at the end is explicit, never that of the statics: VideoPlayers
// closes the teardown as the application object goes (a post routine), and
// the first teardown registers an exit handler that closes it at the latest
// then. The list of running teardowns is never destroyed, so a player may go
// at any moment of the exit.
class MpvTeardown {
public:
    static void Run(std::unique_ptr<MpvSoftwareRenderer> software, std::shared_ptr<MpvCore> core);
    // Waits for the teardowns started so far.
    static void JoinAll();
    // Waits for them, and runs every later teardown on the caller's thread.
    static void Close();
    static bool IsClosed();
};

}  // namespace com::fendo::quib::tv
