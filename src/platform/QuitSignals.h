#pragma once
#include <functional>
#include <vector>

namespace com::fendo::quib::tv {

// Requests from outside to end the app (SIGTERM when the desktop session
// ends or a service manager stops it, SIGINT from a terminal's Ctrl+C,
// SIGHUP when that terminal goes) become a call of `quit` on the main
// thread, so that they end the run the way closing the window does, with
// its orderly end (the database's writes, the settings). The signal handler
// itself only writes the signal's number into a pipe; a notifier on the
// main thread reads it there. Each signal goes back to its default at its
// first arrival, so a second request ends a quit that hangs at once.
//
// Where signals do not exist, Install does nothing and returns false.
class QuitSignals {
public:
    // Call on the main thread once the application object exists; replaces
    // an earlier installation. `quit` gets the signal's number.
    static bool Install(std::function<void(int signal)> quit);
    // The default handling back, the pipe closed (tests).
    static void Uninstall();
    // The signals handled: SIGTERM, SIGINT, SIGHUP.
    static std::vector<int> Signals();
};

}  // namespace com::fendo::quib::tv
