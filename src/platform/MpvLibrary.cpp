/*
 * Loads libmpv with dlopen and defines the mpv_* functions itself, each forwarding through a table
 * of pointers found with dlsym. One process-wide Library holds the table and a state that goes
 * from NotStarted to Loading and then to Loaded or Failed, where it stays. Whoever moves the state
 * to Loading runs Load(), on a worker or on the calling thread; others wait on the condition
 * variable. The forwarders reach the table through A(), which calls Ensure() first, so the first
 * mpv_* call may block for the whole load.
 */
#include "platform/MpvLibrary.h"

#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "engine/StartTrace.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Video";

// The functions of the library the app uses.
struct Api {
    // The types come from the mpv headers, so a pointer here cannot drift from the declared
    // signature. A function added to this table also needs a Resolve() line in Load() and a
    // forwarder below.
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_command_async) command_async = nullptr;
    decltype(&::mpv_get_property) get_property = nullptr;
    decltype(&::mpv_set_property_async) set_property_async = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_observe_property) observe_property = nullptr;
    decltype(&::mpv_unobserve_property) unobserve_property = nullptr;
    decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_wakeup) wakeup = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;
    decltype(&::mpv_render_context_get_info) render_context_get_info = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
};

// Loaded and Failed are final: a failed load is not tried again in this process.
enum class State { NotStarted, Loading, Loaded, Failed };

// Never destroyed: a load may still run on its worker while the process exits.
struct Library {
    // Guards the step from NotStarted to Loading, so that one thread alone does the load, and
    // pairs with `done` for the waiters.
    std::mutex mutex;
    std::condition_variable done;
    // Atomic so that Ensure() can answer without the mutex once the load has ended, which is the
    // path taken by nearly every mpv_* call.
    std::atomic<State> state{State::NotStarted};
    Api api;
};

Library& L() {
    // Initialisation of a function's static is thread-safe in C++, so the worker and the main
    // thread may both arrive here first.
    static Library* library = new Library();
    return *library;
}

template <typename F>
bool Resolve(void* handle, const char* name, F& target) {
    // Looking in this handle finds libmpv's own function and not the forwarder of the same name
    // defined below.
    target = reinterpret_cast<F>(dlsym(handle, name));
    if (!target) Log::Error(kTag, QStringLiteral("libmpv has no %1").arg(QLatin1String(name)));
    return target != nullptr;
}

// Runs with the state Loading, on the worker or on the caller.
void Load() {
    StartTrace::Mark("mpv-load");
    // Filled locally and copied to the shared table only when complete, so other threads do not
    // see it half filled.
    Api api;
    bool ok = false;
    // RTLD_NOW binds every symbol here, so the cost is paid during the load and an unresolved
    // symbol fails it, instead of surfacing at some later call. RTLD_LOCAL keeps libmpv's symbols
    // out of the lookups of libraries loaded later.
    void* handle = dlopen(MpvLibrary::FILE_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        Log::Error(kTag, QStringLiteral("Cannot load %1: %2")
                             .arg(QLatin1String(MpvLibrary::FILE_NAME), QString::fromLocal8Bit(dlerror())));
    } else {
        // The single & is deliberate: unlike &&, it evaluates every operand, so each missing
        // function gets its own log line. One missing function makes the whole load fail.
        ok = Resolve(handle, "mpv_create", api.create) & Resolve(handle, "mpv_initialize", api.initialize) &
             Resolve(handle, "mpv_terminate_destroy", api.terminate_destroy) &
             Resolve(handle, "mpv_error_string", api.error_string) & Resolve(handle, "mpv_command", api.command) &
             Resolve(handle, "mpv_command_async", api.command_async) &
             Resolve(handle, "mpv_get_property", api.get_property) &
             Resolve(handle, "mpv_set_property_async", api.set_property_async) &
             Resolve(handle, "mpv_set_option_string", api.set_option_string) &
             Resolve(handle, "mpv_observe_property", api.observe_property) &
             Resolve(handle, "mpv_unobserve_property", api.unobserve_property) &
             Resolve(handle, "mpv_request_log_messages", api.request_log_messages) &
             Resolve(handle, "mpv_wait_event", api.wait_event) & Resolve(handle, "mpv_wakeup", api.wakeup) &
             Resolve(handle, "mpv_render_context_create", api.render_context_create) &
             Resolve(handle, "mpv_render_context_free", api.render_context_free) &
             Resolve(handle, "mpv_render_context_get_info", api.render_context_get_info) &
             Resolve(handle, "mpv_render_context_render", api.render_context_render) &
             Resolve(handle, "mpv_render_context_set_update_callback", api.render_context_set_update_callback) &
             Resolve(handle, "mpv_render_context_update", api.render_context_update);
        // The library stays loaded for the process (its threads may outlive any player).
    }
    Library& l = L();
    {
        // The state changes under the mutex so that a waiter in Ensure() cannot test it, miss the
        // change and then sleep through the notification.
        std::lock_guard lock(l.mutex);
        // The table is written before the state. The release store below pairs with the acquire
        // loads in Ensure() and IsLoaded(), so a thread that sees Loaded also sees the pointers.
        if (ok) l.api = api;
        l.state.store(ok ? State::Loaded : State::Failed, std::memory_order_release);
    }
    // Wakes all waiters, after a failure too; otherwise they would stay blocked in Ensure().
    l.done.notify_all();
    StartTrace::Mark("mpv-loaded");
}

// The table, once loaded (null members otherwise).
const Api& A() {
    // The result is not needed: after a failure the pointers are still null, and the forwarders
    // test for that. The table no longer changes once the load has ended, so it can be read
    // without the lock.
    MpvLibrary::Ensure();
    return L().api;
}
}  // namespace

void MpvLibrary::LoadInBackground() {
    Library& l = L();
    {
        std::lock_guard lock(l.mutex);
        // A second call, or one made after Ensure() began a load, does nothing.
        if (l.state.load() != State::NotStarted) return;
        // Set before the thread exists, so an Ensure() that follows at once waits for this load
        // and does not start a second one.
        l.state.store(State::Loading);
    }
    // Nothing joins this thread; it reports its end through the state and `done`.
    std::thread(Load).detach();
}

bool MpvLibrary::Ensure() {
    Library& l = L();
    // Fast path without the lock, for a load that has already ended.
    const State now = l.state.load(std::memory_order_acquire);
    if (now == State::Loaded) return true;
    if (now == State::Failed) return false;
    bool loadHere = false;
    {
        std::unique_lock lock(l.mutex);
        // Checked again under the lock, since another thread may have started the load after the
        // first read.
        if (l.state.load() == State::NotStarted) {
            l.state.store(State::Loading);
            loadHere = true;
        } else {
            // The wait releases the mutex, which Load() needs to publish its result. If the load
            // ended before the lock was taken, the condition already holds and this returns at
            // once.
            l.done.wait(lock, [&l] { return l.state.load() != State::Loading; });
        }
    }
    // Called with the mutex released, because Load() locks it itself and would deadlock otherwise.
    if (loadHere) Load();
    return l.state.load(std::memory_order_acquire) == State::Loaded;
}

// A load still under way counts as not loaded.
bool MpvLibrary::IsLoaded() { return L().state.load(std::memory_order_acquire) == State::Loaded; }

}  // namespace com::fendo::quib::tv

// ---- The functions the player calls, forwarded to the loaded library ----

using com::fendo::quib::tv::A;

extern "C" {

// The pattern of all the forwarders: the first A() waits for the load, the pointer test covers a
// load that failed, and the second A() takes the fast path.
mpv_handle* mpv_create(void) { return A().create ? A().create() : nullptr; }
int mpv_initialize(mpv_handle* ctx) { return A().initialize ? A().initialize(ctx) : MPV_ERROR_UNINITIALIZED; }
// Forwarders without a result do nothing when the library is absent.
void mpv_terminate_destroy(mpv_handle* ctx) {
    if (A().terminate_destroy) A().terminate_destroy(ctx);
}
// The fallback is a string literal, so callers can use it like libmpv's own static strings,
// without freeing it.
const char* mpv_error_string(int error) { return A().error_string ? A().error_string(error) : "libmpv not loaded"; }
// MPV_ERROR_UNINITIALIZED is negative, so callers that test for a result below 0 take their usual
// error path.
int mpv_command(mpv_handle* ctx, const char** args) {
    return A().command ? A().command(ctx, args) : MPV_ERROR_UNINITIALIZED;
}
int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args) {
    return A().command_async ? A().command_async(ctx, reply_userdata, args) : MPV_ERROR_UNINITIALIZED;
}
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
    return A().get_property ? A().get_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data) {
    return A().set_property_async ? A().set_property_async(ctx, reply_userdata, name, format, data)
                                  : MPV_ERROR_UNINITIALIZED;
}
int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
    return A().set_option_string ? A().set_option_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format) {
    return A().observe_property ? A().observe_property(mpv, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}
int mpv_unobserve_property(mpv_handle* mpv, uint64_t registered_reply_userdata) {
    return A().unobserve_property ? A().unobserve_property(mpv, registered_reply_userdata) : MPV_ERROR_UNINITIALIZED;
}
int mpv_request_log_messages(mpv_handle* ctx, const char* min_level) {
    return A().request_log_messages ? A().request_log_messages(ctx, min_level) : MPV_ERROR_UNINITIALIZED;
}
// Gives null, not an event, when the library is absent; a caller must test for that before reading
// the event.
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) {
    return A().wait_event ? A().wait_event(ctx, timeout) : nullptr;
}
void mpv_wakeup(mpv_handle* ctx) {
    if (A().wakeup) A().wakeup(ctx);
}
// Without the library *res is left unwritten, so callers must go by the returned code.
int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params) {
    return A().render_context_create ? A().render_context_create(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}
void mpv_render_context_free(mpv_render_context* ctx) {
    if (A().render_context_free) A().render_context_free(ctx);
}
int mpv_render_context_get_info(mpv_render_context* ctx, mpv_render_param param) {
    return A().render_context_get_info ? A().render_context_get_info(ctx, param) : MPV_ERROR_UNINITIALIZED;
}
int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params) {
    return A().render_context_render ? A().render_context_render(ctx, params) : MPV_ERROR_UNINITIALIZED;
}
void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx) {
    if (A().render_context_set_update_callback) A().render_context_set_update_callback(ctx, callback, callback_ctx);
}
// 0 means no flag is set, so a renderer sees no new frame.
uint64_t mpv_render_context_update(mpv_render_context* ctx) {
    return A().render_context_update ? A().render_context_update(ctx) : 0;
}

}  // extern "C"
