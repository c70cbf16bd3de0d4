#include "platform/MpvTeardown.h"

#include <chrono>
#include <cstdlib>
#include <mpv/client.h>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MpvCore.h"
#include "platform/MpvSoftwareRenderer.h"

namespace com::fendo::quib::tv {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::thread> running;
    bool closed = false;
    bool exitHandler = false;
};
// Never destroyed (see the header).
Registry& R() {
    static Registry* registry = new Registry();
    return *registry;
}

void TearDown(std::unique_ptr<MpvSoftwareRenderer> software, std::shared_ptr<MpvCore> core) {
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
    software.reset();  // the render context before the core
    core.reset();      // destroyed here unless an OpenGL surface still holds it
}
}  // namespace

void MpvTeardown::Run(std::unique_ptr<MpvSoftwareRenderer> software, std::shared_ptr<MpvCore> core) {
    Registry& r = R();
    std::unique_lock lock(r.mutex);
    if (r.closed) {
        lock.unlock();
        TearDown(std::move(software), std::move(core));
        return;
    }
    if (!r.exitHandler) {
        r.exitHandler = true;
        std::atexit([] { MpvTeardown::Close(); });
    }
    r.running.emplace_back(
        [sw = std::move(software), c = std::move(core)]() mutable { TearDown(std::move(sw), std::move(c)); });
}

void MpvTeardown::JoinAll() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(R().mutex);
        threads.swap(R().running);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

void MpvTeardown::Close() {
    {
        std::lock_guard lock(R().mutex);
        R().closed = true;  // from now on nothing is added to the list
    }
    JoinAll();
}

bool MpvTeardown::IsClosed() {
    std::lock_guard lock(R().mutex);
    return R().closed;
}

}  // namespace com::fendo::quib::tv
