#pragma once

namespace com::fendo::quib::tv {

// libmpv is loaded at run time, not linked: the library and the ~230
// libraries it needs cost 70-100 ms of symbol binding before main() could
// run, all of it before the first frame. The app starts the load on a
// worker once its first frame is up (LoadInBackground); the first use of the
// player waits for it (Ensure), or loads it then when nothing started it.
// The mpv_* functions the player calls are defined here and forward to the
// loaded library; without it they fail as an uninitialised player would
// (mpv_create gives none).
class MpvLibrary {
public:
    // The library's file name (its soname).
    static constexpr const char* FILE_NAME = "libmpv.so.2";

    // Starts loading on a worker thread, once; returns at once.
    static void LoadInBackground();
    // Loaded (waiting for a load under way, or loading now); false (logged
    // once) when the library or one of its functions is missing.
    static bool Ensure();
    // Loaded already (does not wait, does not load).
    static bool IsLoaded();
};

}  // namespace com::fendo::quib::tv
