// Finds where the main thread is when it is late: a watcher thread expects
// a beat from the main thread (a timer's tick) every millisecond or so; when
// none came for `thresholdMs`, it interrupts the main thread with a signal
// whose handler records the main thread's call stack, and does so again every
// `thresholdMs` while the stall lasts. Report() prints each distinct stack
// once with how many samples it got and the stall it fell in, symbolised
// (functions of the executable through addr2line, others by their exported
// names), so a stall shows whether the thread waited (a lock, a sleep, a
// sync) or worked (and on what).
//
// Diagnostic only: the signal interrupts sleeps (a sleep that is sampled
// ends early), so use it to find a cause, not to measure it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

class StallWatch {
public:
    explicit StallWatch(double thresholdMs = 4.0) : _thresholdNs(qint64(thresholdMs * 1e6)) {
        Instance() = this;
        struct sigaction sa {};
        sa.sa_handler = &StallWatch::OnSignal;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR2, &sa, nullptr);
        // The first backtrace() loads the unwinder: not inside a handler.
        void* warm[4];
        backtrace(warm, 4);
        _main = pthread_self();
        Beat();
        _thread = std::thread([this] { Watch(); });
    }
    ~StallWatch() {
        _stop = true;
        _thread.join();
        signal(SIGUSR2, SIG_DFL);
        Instance() = nullptr;
    }

    // From the main thread, as often as it can.
    void Beat() { _lastBeat.store(Now(), std::memory_order_relaxed); }
    // Samples are taken only while armed (during a load).
    void Arm(bool on, const char* label = "") {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = on;
        _label = label;
        Beat();
    }

    void Report(FILE* out = stdout) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stacks.empty()) {
            std::fprintf(out, "stall stacks: none over %.1f ms\n", _thresholdNs / 1e6);
            return;
        }
        std::fprintf(out, "stall stacks (main thread late by > %.1f ms, sampled every %.1f ms):\n", _thresholdNs / 1e6,
                     _thresholdNs / 1e6);
        for (auto& [key, s] : _stacks) {
            std::fprintf(out, "-- %d sample(s), in stalls of %s (longest seen %.1f ms)\n", s.samples, s.where.c_str(),
                         s.longestMs);
            for (const std::string& f : Symbolise(s.frames)) std::fprintf(out, "     %s\n", f.c_str());
        }
    }

private:
    struct Stack {
        std::vector<void*> frames;
        int samples = 0;
        double longestMs = 0;
        std::string where;
    };

    static StallWatch*& Instance() {
        static StallWatch* w = nullptr;
        return w;
    }
    static qint64 Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static void OnSignal(int) {
        StallWatch* w = Instance();
        if (!w) return;
        const int saved = errno;
        w->_depth = backtrace(w->_frames, kMaxFrames);
        w->_captured.store(true, std::memory_order_release);
        errno = saved;
    }

    void Watch() {
        qint64 nextSample = 0;
        qint64 stallBeat = -1;
        while (!_stop) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            const qint64 beat = _lastBeat.load(std::memory_order_relaxed);
            const qint64 now = Now();
            bool armed;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                armed = _armed;
            }
            if (!armed || now - beat < _thresholdNs) continue;
            if (beat != stallBeat) stallBeat = beat, nextSample = now;
            if (now < nextSample) continue;
            nextSample = now + _thresholdNs;
            // This thread may itself have been held up between reading the
            // beat and the clock: only a beat still missing now is a stall.
            if (_lastBeat.load(std::memory_order_relaxed) != beat || Now() - beat < _thresholdNs) continue;
            _captured = false;
            pthread_kill(_main, SIGUSR2);
            for (int i = 0; i < 200 && !_captured.load(std::memory_order_acquire); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (!_captured) continue;
            // Skip the handler's own frames (the handler and the signal trampoline).
            std::vector<void*> frames(_frames + std::min(_depth, 2), _frames + _depth);
            std::string key(reinterpret_cast<const char*>(frames.data()), frames.size() * sizeof(void*));
            std::lock_guard<std::mutex> lock(_mutex);
            Stack& s = _stacks[key];
            if (s.frames.empty()) s.frames = frames;
            ++s.samples;
            const double lateMs = (Now() - beat) / 1e6;
            s.longestMs = std::max(s.longestMs, lateMs);
            if (s.where.find(_label) == std::string::npos) s.where += (s.where.empty() ? "" : ", ") + _label;
        }
    }

    static std::vector<std::string> Symbolise(const std::vector<void*>& frames) {
        std::vector<std::string> out;
        char** names = backtrace_symbols(frames.data(), int(frames.size()));
        char exe[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (n > 0) exe[n] = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            std::string line = names ? names[i] : "?";
            // "path(+0xOFFSET) [addr]": a function without an exported name;
            // in the executable, ask its debug information.
            const size_t open = line.find("(+0x");
            const std::string module = open == std::string::npos ? "" : line.substr(0, open);
            const std::string exeName = std::strrchr(exe, '/') ? std::strrchr(exe, '/') + 1 : exe;
            if (open != std::string::npos && module.size() >= exeName.size() &&
                module.compare(module.size() - exeName.size(), exeName.size(), exeName) == 0) {
                const std::string offset = line.substr(open + 2, line.find(')', open) - open - 2);
                const std::string cmd = std::string("addr2line -f -C -p -e ") + exe + " " + offset + " 2>/dev/null";
                if (FILE* p = popen(cmd.c_str(), "r")) {
                    char buf[2048];
                    std::string text;
                    while (fgets(buf, sizeof(buf), p)) text += buf;
                    pclose(p);
                    while (!text.empty() && text.back() == '\n') text.pop_back();
                    for (char& c : text)
                        if (c == '\n') c = ';';
                    // "function(arguments) at file:line": the arguments are long and known.
                    const size_t at = text.rfind(" at ");
                    const size_t paren = text.find('(');
                    if (at != std::string::npos && paren != std::string::npos && paren < at)
                        text = text.substr(0, paren) + text.substr(at);
                    if (!text.empty()) line = text;
                }
            } else {
                const size_t slash = line.rfind('/', line.find('('));
                if (slash != std::string::npos) line = line.substr(slash + 1);
            }
            out.push_back(line);
        }
        std::free(names);
        return out;
    }

    static constexpr int kMaxFrames = 48;
    const qint64 _thresholdNs;
    pthread_t _main;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<qint64> _lastBeat{0};
    std::atomic<bool> _captured{false};
    void* _frames[kMaxFrames] = {};
    int _depth = 0;
    std::mutex _mutex;
    bool _armed = false;
    std::string _label;
    std::map<std::string, Stack> _stacks;
};

}  // namespace bench
