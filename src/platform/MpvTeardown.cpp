#include "platform/MpvTeardown.h"

#include <chrono>
#include <mpv/client.h>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MpvCore.h"
#include "platform/MpvSoftwareRenderer.h"

namespace com::fendo::quib::tv {

namespace {
struct Threads {
    std::mutex mutex;
    std::vector<std::thread> running;
    ~Threads() { MpvTeardown::JoinAll(); }  // at exit, before libmpv goes
};
Threads& T() {
    static Threads t;
    return t;
}
}  // namespace

void MpvTeardown::Run(std::unique_ptr<MpvSoftwareRenderer> software, std::shared_ptr<MpvCore> core) {
    std::thread worker([sw = std::move(software), core = std::move(core)]() mutable {
        if (core) {
            // Unload first, with the renderer still drawing: a render context
            // freed while video runs waits for the output to give up.
            const char* stop[] = {"stop", nullptr};
            mpv_command(core->Handle(), stop);
            for (int i = 0; i < 500; ++i) {
                int idle = 0;
                if (mpv_get_property(core->Handle(), "idle-active", MPV_FORMAT_FLAG, &idle) >= 0 && idle) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        sw.reset();    // the render context before the core
        core.reset();  // destroyed here unless an OpenGL surface still holds it
    });
    std::lock_guard lock(T().mutex);
    T().running.push_back(std::move(worker));
}

void MpvTeardown::JoinAll() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(T().mutex);
        threads.swap(T().running);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

}  // namespace com::fendo::quib::tv
