// A process whose video players go at every moment of its end, each playing:
// one while the application runs, the shared one as the application object
// goes, one after that object is gone, and one owned by a static that was
// made before any teardown (so it goes among the statics, after everything
// that was made later). VideoPlayerTest runs it and expects a clean exit.
//
//     teardown_at_exit <media file>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "platform/MpvTeardown.h"
#include "platform/MpvVideoPlayer.h"
#include "platform/VideoPlayers.h"

using namespace com::fendo::quib::tv;

namespace {
// Threads of libmpv cores still alive (their names begin with "mpv").
int MpvThreads() {
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("mpv")) ++n;
    }
    return n;
}

struct StaticOwner {
    std::unique_ptr<MpvVideoPlayer> player;
    ~StaticOwner() {
        player.reset();
        // Every core has ended by now: none is left to run through the exit.
        std::printf("static owner's player gone; mpv threads left: %d\n", MpvThreads());
        std::fflush(stdout);
    }
};
StaticOwner g_owner;  // made before main, so before any teardown

std::unique_ptr<MpvVideoPlayer> Playing(const QString& file) {
    auto o = MpvVideoPlayer::DefaultOptions(MpvVideoPlayer::Output::Video);
    o.nullAudio = true;
    o.renderApi = MpvVideoPlayer::RenderApi::Software;
    auto p = std::make_unique<MpvVideoPlayer>(o);
    p->Open(file, true);
    return p;
}

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QGuiApplication(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[1]);
    auto running = Playing(file);
    VideoPlayers::Shared()->Open(file, true);
    g_owner.player = Playing(file);
    auto late = Playing(file);
    Spin(400);
    running.reset();  // torn down on a thread of its own
    delete app;       // the shared player goes, the teardowns are joined and closed
    const bool closed = MpvTeardown::IsClosed();
    late.reset();  // at once, on this thread
    std::printf("closed as the application went: %s\n", closed ? "yes" : "no");
    std::fflush(stdout);
    return 0;
}
