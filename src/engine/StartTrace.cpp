/*
 * Prints start-up time marks to stderr when the environment asks for them. All calls share one
 * State, built on first use, which fixes both the time origin and the enabled flag for the rest of
 * the process.
 */
#include "engine/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

namespace com::fendo::quib::tv {

namespace {
long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct State {
    std::mutex mutex;
    long long origin = MonotonicNs();
    std::set<std::string> once;
    bool enabled = [] {
        const char* v = std::getenv("QUIB_START_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
};

State& S() {
    static State state;
    return state;
}

void Write(const char* name, long long now) {
    State& s = S();
    std::fprintf(stderr, "start-trace: %s %.1f mono_ns=%lld\n", name, (now - s.origin) / 1e6, now);
    std::fflush(stderr);
}
}  // namespace

bool StartTrace::IsEnabled() { return S().enabled; }

double StartTrace::ElapsedMs() { return (MonotonicNs() - S().origin) / 1e6; }

void StartTrace::Mark(const char* name) {
    if (!IsEnabled()) return;
    // Read before taking the lock, so waiting for another thread doesn't add to the time.
    const long long now = MonotonicNs();
    std::lock_guard<std::mutex> lock(S().mutex);
    Write(name, now);
}

void StartTrace::MarkOnce(const char* name) {
    if (!IsEnabled()) return;
    const long long now = MonotonicNs();
    std::lock_guard<std::mutex> lock(S().mutex);
    // insert reports false for a name already in the set, so only its first mark is written.
    if (!S().once.insert(name).second) return;
    Write(name, now);
}

}  // namespace com::fendo::quib::tv
