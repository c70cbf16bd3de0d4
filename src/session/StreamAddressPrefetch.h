#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// The active channel's stream address asked for while the start-up screen
// still shows (its minimal time leaves about two seconds after the sign-in
// chain), so the home preview can open it as soon as home is built instead
// of waiting for a round trip then. Only with a fresh stored line-up whose
// active channel exists; a failure or a rejected token is forgotten, and the
// preview asks the usual way. One address, used once, for a short while.
class StreamAddressPrefetch {
public:
    // An answer older than this is not used (addresses may carry a lifetime).
    static constexpr int MAX_AGE_MS = 20000;

    // Asks for the active channel's address (after a successful sign-in).
    // False when there is nothing to ask for (no fresh line-up, no such channel).
    static bool Start();
    // The prefetched address of `channelId` when it has come and is young
    // enough (true, `url` set); it is used once: any call drops it.
    static bool Take(int channelId, QString* url);
    // An address has come and waits to be taken.
    static bool HasAddress();
    // Drops what is kept (a sign-out, the tests).
    static void Reset();
};

}  // namespace com::fendo::quib::tv
