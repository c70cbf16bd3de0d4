/*
 * Gives tests control over waiting, frame time, memory readings and log output. WaitUntil runs on
 * real time, while ManualTime replaces the frame loop's clock and steps it by fixed amounts.
 * LogCapture objects share one mutex-guarded list and one Qt message handler, installed by the
 * first and removed by the last.
 */
#include "TestEnv.h"

#include <QFile>
#include <QThread>

namespace com::fendo::quib::tv::test {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Keeps an idle wait from spinning, as processEvents returns at once when nothing is
        // pending.
        QThread::msleep(1);
    }
    return true;
}

ManualTime::ManualTime() : _clock(std::make_shared<ManualClock>()) { FrameLoop::Instance().SetClock(_clock); }

ManualTime::~ManualTime() { FrameLoop::Instance().SetClock(std::make_shared<RealClock>()); }

void ManualTime::Run(double seconds, double frame) {
    // Rounds to the nearest frame: a quotient of 59.9999 still gives 60, where plain truncation
    // would give 59.
    const int frames = static_cast<int>(seconds / frame + 0.5);
    for (int i = 0; i < frames; ++i) {
        QCoreApplication::processEvents();
        _clock->Advance(frame);
        FrameLoop::Instance().Step();
    }
}

namespace {
double StatusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The kernel reports kB, so "VmRSS: 204800 kB" becomes 200; a missing key gives 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
}  // namespace

double ResidentMb() { return StatusMb("VmRSS:"); }
double PeakResidentMb() { return StatusMb("VmHWM:"); }
void ResetPeakResident() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

namespace {
std::mutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
int g_depth = 0;
}  // namespace

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    // Only the outermost capture swaps the handler, but each new one empties the shared list.
    if (g_depth++ == 0) g_previous = qInstallMessageHandler(&LogCapture::Handler);
    g_lines.clear();
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    if (--g_depth == 0) qInstallMessageHandler(g_previous);
}

void LogCapture::Handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    // Indexed by QtMsgType, where info comes after fatal.
    static const char* levels[] = {"debug", "warning", "critical", "fatal", "info"};
    {
        // The lock ends before forwarding, since a previous handler that logs would re-enter here
        // and deadlock.
        std::lock_guard lock(g_mutex);
        g_lines << QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(ctx.category ? ctx.category : "default"), QString::fromUtf8(levels[type]),
                            msg);
    }
    if (g_previous) g_previous(type, ctx, msg);
}

QStringList LogCapture::Lines() const {
    std::lock_guard lock(g_mutex);
    return g_lines;
}

bool LogCapture::Contains(const QString& text) const { return Count(text) > 0; }

int LogCapture::Count(const QString& text) const {
    std::lock_guard lock(g_mutex);
    int n = 0;
    for (const auto& l : g_lines)
        if (l.contains(text)) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

}  // namespace com::fendo::quib::tv::test
