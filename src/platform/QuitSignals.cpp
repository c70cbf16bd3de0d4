/*
 * Carries a Unix signal out of handler context to a callback run by Qt's event loop, through a
 * non-blocking pipe. Install stores the pipe and callback and attaches a notifier before it
 * registers the handler, so the first signal already finds a reader. OnQuitSignal then writes one
 * byte, and ReadSignals drains the pipe and calls the callback. This state is file-wide because a
 * signal handler receives no context pointer, so one installation exists at a time.
 */
#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>
#include <atomic>

#include "engine/Log.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace com::fendo::quib::tv {

#ifdef Q_OS_UNIX

namespace {

// The pipe's write end, as the signal handler reads it (lock-free, so safe there).
std::atomic<int> g_writeFd{-1};
int g_readFd = -1;
std::function<void(int)> g_quit;
QPointer<QSocketNotifier> g_notifier;
// Signals whose handler was really replaced. Uninstall resets just these, so one that was left
// ignored stays ignored.
std::vector<int> g_installed;

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int signal) {
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

void ReadSignals() {
    unsigned char numbers[16];
    ssize_t n;
    // The read end is non-blocking, so an empty pipe ends the loop with -1 instead of hanging the
    // main thread. If SIGINT and then SIGTERM are waiting, one read gives n = 2 and the callback
    // runs with 2, then 15.
    while ((n = ::read(g_readFd, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            const int signal = numbers[i];
            Log::Warning(QStringLiteral("Signal %1 (%2): quitting")
                             .arg(signal)
                             .arg(QString::fromLocal8Bit(::strsignal(signal))));
            if (g_quit) g_quit(signal);
        }
    }
}

}  // namespace

std::vector<int> QuitSignals::Signals() { return {SIGTERM, SIGINT, SIGHUP}; }

bool QuitSignals::Install(std::function<void(int signal)> quit) {
    // Runs before the new pipe is made, so if pipe2 fails, the earlier handlers are gone too and
    // those signals act by default.
    Uninstall();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        Log::Warning(QStringLiteral("Termination signals are not handled: no pipe (%1)")
                         .arg(QString::fromLocal8Bit(::strerror(errno))));
        return false;
    }
    g_readFd = fds[0];
    g_writeFd = fds[1];
    g_quit = std::move(quit);
    g_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { ReadSignals(); });

    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default at the first arrival: a second request ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : Signals()) {
        struct sigaction previous {};
        // A signal the starter chose to ignore (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        if (::sigaction(signal, &action, nullptr) == 0) g_installed.push_back(signal);
    }
    return true;
}

void QuitSignals::Uninstall() {
    // Handlers go first, then the notifier before the descriptor it watches is closed. Swapping in
    // -1 ahead of the close makes a handler that loads the value afterwards skip its write.
    for (const int signal : g_installed) ::signal(signal, SIG_DFL);
    g_installed.clear();
    delete g_notifier.data();
    const int writeFd = g_writeFd.exchange(-1);
    if (writeFd >= 0) ::close(writeFd);
    if (g_readFd >= 0) ::close(g_readFd);
    g_readFd = -1;
    g_quit = nullptr;
}

#else

std::vector<int> QuitSignals::Signals() { return {}; }
bool QuitSignals::Install(std::function<void(int)>) { return false; }
void QuitSignals::Uninstall() {}

#endif

}  // namespace com::fendo::quib::tv
