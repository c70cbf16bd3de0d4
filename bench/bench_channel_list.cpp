// The player's channel list in the real window with the stand-in's largest
// line-up stored (1000 channels in their groups) and every logo in the
// picture cache, so each row that comes into view decodes its logo the way
// the app does: opening the list (Left on the player) to the first frame that
// shows it, and 200 steps of Up through the list, each measured as the worst
// frame from the key to the end of the list's scroll. Baseline in the same
// run: the frames of the same window while nothing moves (what any frame
// costs), and the database reads the opening cannot avoid.
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_channel_list && build/bench/bench/bench_channel_list
//
// Options: --channels N (1000), --steps N (200); BENCH_TRACE=1 prints each
// step over 8 ms with its frame split into events, frame-loop step and render.
// Runs on the offscreen platform with the basic render loop, so a frame's
// time includes Qt Quick's polish, sync and software render of the window.
// Ends with: result: channel_list open=<ms> step_p99=<ms> steps=<n>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <standin/Png.h>
#include <standin/StandIn.h>
#include <vector>

#include "BenchArgs.h"
#include "api/ChannelListResponse.h"
#include "api/QuibAPI.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/AppPaths.h"
#include "engine/FrameLoop.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "player/ChannelListModel.h"
#include "player/TvPlayerChannelList.h"
#include "player/TvPlayerPanel.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/ImageLoader.h"

using namespace com::fendo::quib::tv;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// One frame as the app runs it (ShellHarness::RenderedFrame); its work in ms.
std::vector<double> g_logicMs;
double g_parts[3];
double Frame(test::ShellHarness& app) {
    const test::ShellHarness::FrameTimes t = app.RenderedFrame();
    g_logicMs.push_back(t.step);
    g_parts[0] = t.events;
    g_parts[1] = t.step;
    g_parts[2] = t.render;
    return t.total;
}

bool StoreLineUp(const quib_standin::StandIn& standin) {
    HttpResponse lineup;
    lineup.received = true;
    lineup.status = 200;
    lineup.body = QByteArray::fromStdString(standin.ChannelListJson());
    bool ok = false;
    QuibAPI::HandleResponse<ChannelListResponse>(
        lineup,
        [&](const ChannelListResponse& r) { ok = DbHelper::GetInstance().SaveGroupsWithChannels(r.TvGroupList); },
        [](int code, const QString& message) { std::fprintf(stderr, "line-up: %d %s\n", code, qPrintable(message)); });
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Args args(argc, argv);
    const int channels = args.Int("--channels", 1000, 1), steps = args.Int("--steps", 200, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    AppPaths::SetRoot(home.path());
    DbHelper::SetMessageHandler([](const QString&) {});

    // No service: the stills' stream-address requests fail at once; logos come from the cache.
    test::ShellHarness::PointAtNoService();

    quib_standin::Options options;
    options.channels = channels;
    options.days = 1;
    const quib_standin::StandIn standin(options);
    if (!StoreLineUp(standin)) {
        std::fprintf(stderr, "storing the line-up failed\n");
        return 1;
    }
    DbHelper& db = DbHelper::GetInstance();
    const auto all = db.GetAllChannels();
    int cached = 0;
    for (const ChannelModel& c : all) {
        const QString logo = c.GetLogo();
        if (logo.isEmpty()) continue;
        const std::string png =
            quib_standin::MakeTilePng(200, 120, quib_standin::ColourFor(c.Position), {255, 255, 255, 255},
                                      {255, 255, 255, 255}, std::to_string(c.Position));
        cached += ImageLoader::SaveLogoToFile(logo, QByteArray::fromStdString(png)) ? 1 : 0;
    }
    std::printf("stored %zu channel rows in %zu groups, %d logos in the cache\n", all.size(), db.GetAllGroups().size(),
                cached);
    // One programme: the stored guide counts as loaded, so the main group starts no load
    // (whose failure against the absent service would put a dialog over the player).
    {
        const qint64 now = DateUtils::GetCurrentUnixTime();
        auto writer = db.BeginEpgStore();
        writer->Add(all.front().ChannelId, "Now", "", now - 600, now + 3000, 3600);
        if (!writer->Commit()) return 1;
    }
    ChannelPrefs::SetActiveChannelId(all.front().Id);
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());

    // Baseline: the reads the first opening needs (groups, then each group's channels).
    std::vector<double> readMs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer r;
        r.start();
        size_t rows = 0;
        for (const GroupModel& g : db.GetAllGroups()) rows += 1 + db.GetChannelsByGroupId(g.Id).size();
        readMs.push_back(r.nsecsElapsed() / 1e6);
        (void)rows;
    }

    // The app's window on manual frame time, as the scene tests drive it.
    test::ShellHarness harness;
    if (!harness.StartShell(QSize(1920, 1080))) return 1;
    for (int i = 0; i < 3; ++i) Frame(harness);
    harness.shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
    for (int i = 0; i < 5; ++i) Frame(harness);
    MainNavigation* navigation = MainNavigation::Instance();
    navigation->OpenTvPlayerPanel();
    for (int i = 0; i < 10; ++i) Frame(harness);
    TvPlayerPanel* panel = navigation->Screen<TvPlayerPanel>();
    TvPlayerChannelList* list = panel->ChannelListOverlay();

    // Baseline: frames of the player while nothing changes.
    std::vector<double> idleMs;
    for (int i = 0; i < 60; ++i) idleMs.push_back(Frame(harness));

    // ---- Open: Left on the player to the first frame that shows the list.
    QElapsedTimer open;
    open.start();
    harness.Tap(Qt::Key_Left);
    int openFrames = 0;
    while (openFrames < 10) {
        const int before = harness.Swaps();
        Frame(harness);
        ++openFrames;
        if (panel->IsChannelListOpen() && harness.Swaps() > before) break;
    }
    const double openMs = open.nsecsElapsed() / 1e6;
    if (!panel->IsChannelListOpen()) {
        std::fprintf(stderr, "the channel list did not open\n");
        return 1;
    }
    for (int i = 0; i < 20; ++i) Frame(harness);  // the slide-in settles
    std::printf("open: %.1f ms (%d frames), %d rows in the model, %d row objects\n", openMs, openFrames,
                list->Model()->Count(), list->LiveItemCount());

    // Baseline: frames of the open list while nothing moves.
    std::vector<double> openIdleMs;
    for (int i = 0; i < 60; ++i) openIdleMs.push_back(Frame(harness));

    // ---- Steps: Up, each step to the end of the list's scroll (150 ms); the worst frame of each step.
    std::vector<double> stepMs, keyFrameMs;
    g_logicMs.clear();
    const int startRow = list->ActiveChannelPosition();
    for (int i = 0; i < steps; ++i) {
        harness.Tap(Qt::Key_Up);
        const double first = Frame(harness);
        if (first > 8 && qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "  key frame: events %.2f, step %.2f, render %.2f\n", g_parts[0], g_parts[1],
                         g_parts[2]);
        keyFrameMs.push_back(first);
        double worst = first;
        for (int f = 0; f < 12; ++f) worst = std::max(worst, Frame(harness));
        stepMs.push_back(worst);
        if (worst > 8 && qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::printf("  step %d: %.2f ms (key frame %.2f), row %d\n", i, worst, first,
                        list->ActiveChannelPosition());
    }
    const int moved = list->ActiveChannelPosition() - startRow;
    std::printf("frame loop step during the steps: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(g_logicMs, 0.5),
                Percentile(g_logicMs, 0.99), Percentile(g_logicMs, 1.0));
    std::printf("steps: %zu Up presses moved the highlight %d rows; %d row objects alive (%d holding a logo)\n",
                stepMs.size(), moved, list->LiveItemCount(), list->ActiveItemCount());

    const double stepP99 = Percentile(stepMs, 0.99);
    std::printf(
        "steps over 8 ms: %ld, over 16.7 ms: %ld\n",
        static_cast<long>(std::count_if(stepMs.begin(), stepMs.end(), [](double v) { return v > 8; })),
        static_cast<long>(std::count_if(stepMs.begin(), stepMs.end(), [](double v) { return v > 1000.0 / 60; })));
    std::printf(
        "baseline: database reads of the rows p50 %.2f ms; player frame p50 %.2f ms, p99 %.2f ms; open list "
        "idle frame p50 %.2f ms, p99 %.2f ms\n",
        Percentile(readMs, 0.5), Percentile(idleMs, 0.5), Percentile(idleMs, 0.99), Percentile(openIdleMs, 0.5),
        Percentile(openIdleMs, 0.99));
    std::printf(
        "step (worst frame of each, %zu steps): p50 %.2f ms, p99 %.2f ms, max %.2f ms; key frame p99 %.2f ms "
        "(target p99 <= 16)\n",
        stepMs.size(), Percentile(stepMs, 0.5), stepP99, Percentile(stepMs, 1.0), Percentile(keyFrameMs, 0.99));
    std::printf("result: channel_list open=%.1f step_p99=%.2f steps=%zu\n", openMs, stepP99, stepMs.size());
    return 0;
}
