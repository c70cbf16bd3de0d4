#pragma once

namespace com::fendo::quib::tv {

// Time stamps of the road from process start to the first picture of the
// home preview. Off unless the environment sets QUIB_START_TRACE (any value
// but "0"); then each mark writes one line to stderr:
//
//     start-trace: <mark> <ms since main()> mono_ns=<CLOCK_MONOTONIC>
//
// The monotonic stamp lets a parent that started the process measure from
// its own fork as well. Any thread; a mark named again is written again
// unless MarkOnce is used.
class StartTrace {
public:
    static bool IsEnabled();
    static void Mark(const char* name);
    static void MarkOnce(const char* name);
    // Milliseconds since the first mark of the process (main() marks first).
    static double ElapsedMs();
};

}  // namespace com::fendo::quib::tv
