// Oversized answers: an endless guide and an endless line-up from the
// stand-in, over loopback HTTPS as the app runs, through the app's clients
// with their caps (guide 512 MiB, line-up 8 MiB), and endless error answers:
// a line-up under 401 (the answer that signs in again), a stream address
// under 500 (cap 1 MiB), and a guide under 401 read and stored while it
// arrives, as the app loads it. Reports the peak resident growth while each answer
// fails and the resident growth after it.
//
//     BUILD_DIR=build/main JOBS=4 scripts/build --target bench_oversized && build/main/bench/bench_oversized
//
// Ends with:
//     result: oversized guide_peak=<MB> guide_after=<MB> guide_cap=<MB> lineup_peak=<MB> lineup_after=<MB>
//     lineup_cap=<MB> lineup401_peak=<MB> lineup401_after=<MB> url500_peak=<MB> url500_after=<MB> url_cap=<MB>
//     guide401_streamed_peak=<MB> guide401_streamed_after=<MB> seconds=<s>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <standin/StandIn.h>

#include "api/ChannelListResponse.h"
#include "api/EpgAllBody.h"
#include "api/QuibAPI.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "platform/HttpClient.h"
#include "storage/AppPrefs.h"

using namespace com::fendo::quib::tv;

namespace {
double StatusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
bool Spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
struct Figures {
    double peak = 0, after = 0;
};
template <class Send>
Figures Measure(quib_standin::StandIn& standin, const char* endpoint, Send send, int status = 0) {
    standin.InjectFault(endpoint, quib_standin::Fault::EndlessWithStatus(status));
    Spin([] { return false; }, 200);
    const double before = StatusMb("VmRSS:");
    ResetPeak();
    bool done = false;
    send(done);
    QElapsedTimer t;
    t.start();
    Spin([&] { return done; }, 600000);
    std::printf("%s%s: %lld ms, peak %.0f MB\n", endpoint,
                status ? qPrintable(QStringLiteral(" (%1)").arg(status)) : "", t.elapsed(), StatusMb("VmHWM:"));
    Figures f;
    f.peak = StatusMb("VmHWM:") - before;
    Spin([] { return false; }, 300);
    f.after = StatusMb("VmRSS:") - before;
    return f;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_oversized_XXXXXX"));
    AppPaths::SetRoot(tmp.path());
    quib_standin::StandIn standin;
    if (!standin.Start()) return 1;
    for (const auto& [key, value] : standin.ClientSettings(qEnvironmentVariableIsEmpty("BENCH_HTTP")))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    // A valid session token, as the app holds one.
    {
        LoginRequest r;
        r.Login = QStringLiteral("demo");
        r.Pass = QStringLiteral("demo1234");
        r.Serial = QStringLiteral("0123456789abcdef");
        r.Subsystem = 80777;
        bool done = false;
        QuibAPI::PostLogin(
            r,
            [&](const LoginResponse& answer) {
                AppPrefs::SetToken(answer.Data.Token);
                done = true;
            },
            [&](int, const QString&) { done = true; });
        Spin([&] { return done; }, 10000);
    }
    QElapsedTimer clock;
    clock.start();
    const Figures guide = Measure(standin, "epgall", [](bool& done) {
        QuibAPI::GetEpgAllBody([&done](const EpgAllBody&) { done = true; },
                               [&done](int code, const QString& m) {
                                   std::printf("guide: %d %s\n", code, qPrintable(m));
                                   done = true;
                               });
    });
    const Figures lineUp = Measure(standin, "channel_list", [](bool& done) {
        QuibAPI::GetChannelList([&done](const ChannelListResponse&) { done = true; },
                                [&done](int, const QString&) { done = true; });
    });
    const Figures lineUp401 = Measure(
        standin, "channel_list",
        [](bool& done) {
            QuibAPI::GetChannelList([&done](const ChannelListResponse&) { done = true; },
                                    [&done](int, const QString&) { done = true; });
        },
        401);
    const Figures url500 = Measure(
        standin, "channel_url",
        [](bool& done) {
            QuibAPI::GetChannelUrl(
                1001, false, [&done](const ChannelUrlResponse&) { done = true; },
                [&done](int, const QString&) { done = true; });
        },
        500);
    // The guide as the app loads it: read and stored while it arrives, here an endless one under 401.
    const Figures streamed401 = Measure(
        standin, "epgall",
        [](bool& done) {
            QuibAPI::StoreEpgAll([&done](bool, qint64) { done = true; },
                                 [&done](int code, const QString& m) {
                                     std::printf("streamed guide: %d %s\n", code, qPrintable(m));
                                     done = true;
                                 });
        },
        401);
    std::printf(
        "result: oversized guide_peak=%.0f guide_after=%.0f guide_cap=%.0f lineup_peak=%.0f lineup_after=%.0f "
        "lineup_cap=%.0f lineup401_peak=%.0f lineup401_after=%.0f url500_peak=%.0f url500_after=%.0f url_cap=%.0f "
        "guide401_streamed_peak=%.0f guide401_streamed_after=%.0f seconds=%.1f\n",
        guide.peak, guide.after, RequestHandle::MAX_GUIDE_BYTES / 1048576.0, lineUp.peak, lineUp.after,
        RequestHandle::MAX_LINEUP_BYTES / 1048576.0, lineUp401.peak, lineUp401.after, url500.peak, url500.after,
        RequestHandle::MAX_STREAM_ADDRESS_BYTES / 1048576.0, streamed401.peak, streamed401.after,
        clock.elapsed() / 1000.0);
    return 0;
}
