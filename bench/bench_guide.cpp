// The guide screen in the real window with the stand-in's largest line-up
// stored (1000 channels x 14 days, ~406k programmes): opening the guide to
// its first drawn page, page changes (Right past the last cell, Left before
// the first) and row moves (Down, with the list's scroll) measured from the
// key to the frame that shows the result, and a held Down through every
// channel, frame by frame. Baseline in the same run: the database's window
// queries of one page alone (what a page change cannot avoid).
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_guide && build/bench/bench/bench_guide
//
// Options: --channels N (1000), --days N (14), --steps N (200).
// Runs on the offscreen platform with the basic render loop, so a frame's
// time includes Qt Quick's polish, sync and software render of the window.
// Also: programme searches by title over the whole guide, and the share of
// the title index in the store time (its rebuild alone, timed again on the
// stored guide).
// Ends with: result: guide open=<ms> page_p99=<ms> row_p99=<ms> search_p50=<ms>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <standin/StandIn.h>
#include <vector>

#include "BenchArgs.h"
#include "api/ChannelListResponse.h"
#include "api/EpgAllBody.h"
#include "api/JsonReader.h"
#include "api/QuibAPI.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/AppPaths.h"
#include "engine/FrameLoop.h"
#include "guide/ChannelEpgItem.h"
#include "guide/GuideRowList.h"
#include "guide/TvGuidePanel.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

bool StoreLineUpAndGuide(const quib_standin::StandIn& standin) {
    HttpResponse lineup;
    lineup.received = true;
    lineup.status = 200;
    lineup.body = QByteArray::fromStdString(standin.ChannelListJson());
    bool ok = false;
    QuibAPI::HandleResponse<ChannelListResponse>(
        lineup,
        [&](const ChannelListResponse& r) { ok = DbHelper::GetInstance().SaveGroupsWithChannels(r.TvGroupList); },
        [](int code, const QString& message) { std::fprintf(stderr, "line-up: %d %s\n", code, qPrintable(message)); });
    if (!ok) return false;
    QByteArray bytes = QByteArray::fromStdString(standin.EpgAllJson());
    JsonReader::EnsurePadding(bytes);
    EpgAllBody body(bytes);
    if (body.ScanAndCount().result != EpgAllBody::Result::Ok) return false;
    auto writer = DbHelper::GetInstance().BeginEpgStore();
    body.ForEachProgramme([&](const EpgProgrammeView& p) {
        return writer->Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
    });
    return writer->Commit();
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Args args(argc, argv);
    const int channels = args.Int("--channels", 1000, 1), days = args.Int("--days", 14, 1);
    const int steps = args.Int("--steps", 200, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    AppPaths::SetRoot(home.path());
    DbHelper::SetMessageHandler([](const QString&) {});

    // No service: the preview's stream-address requests and the logos fail at once.
    test::ShellHarness::PointAtNoService();

    quib_standin::Options options;
    options.channels = channels;
    options.days = days;
    const quib_standin::StandIn standin(options);
    QElapsedTimer t;
    t.start();
    if (!StoreLineUpAndGuide(standin)) {
        std::fprintf(stderr, "storing the line-up and guide failed\n");
        return 1;
    }
    const double storeSeconds = t.nsecsElapsed() / 1e9;
    DbHelper& db = DbHelper::GetInstance();
    const int channelCount = db.GetChannelsCount();
    std::printf("stored %d channel rows and %d programmes in %.2f s (line-up, guide and its title index)\n",
                channelCount, db.GetEpgCount(), storeSeconds);
    DbHelper::WaitForBackgroundWork();
    // The title index's share of the store: its rebuild alone, on a connection of its own.
    double rebuildSeconds = 0;
    {
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &raw);
        sqlite3_busy_timeout(raw, 5000);
        QElapsedTimer r;
        r.start();
        sqlite3_exec(raw, "INSERT INTO \"EpgSearch\"(\"EpgSearch\") VALUES('rebuild')", nullptr, nullptr, nullptr);
        rebuildSeconds = r.nsecsElapsed() / 1e9;
        sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    std::printf("title index rebuild: %.2f s = %.0f %% of the store without it (target <= 25 %%)\n", rebuildSeconds,
                100.0 * rebuildSeconds / std::max(1e-9, storeSeconds - rebuildSeconds));
    // Searches by title over the whole guide: words of stored titles and their prefixes.
    std::vector<double> searchMs;
    {
        const char* words[] = {"news", "film",         "match",        "the",     "garden hour",
                               "quiz", "doc",          "émission spé", "weather", "late night",
                               "x",    "cooking anna", "ep",           "travel",  "opera gala"};
        for (int round = 0; round < 10; ++round)
            for (const char* word : words) {
                QElapsedTimer q;
                q.start();
                (void)db.SearchEpgByTitle(QString::fromUtf8(word), standin.GuideStart(), 50);
                searchMs.push_back(q.nsecsElapsed() / 1e6);
            }
    }
    // The middle of the stored guide is "now".
    const qint64 middle = standin.GuideStart() + static_cast<qint64>(days) * 43200;
    DateUtils::SetNowSource([middle] { return QDateTime::fromSecsSinceEpoch(middle, Qt::UTC); });
    const auto all = db.GetAllChannels();
    ChannelPrefs::SetActiveChannelId(all.front().Id);
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());

    // The app's window on manual frame time, as the scene tests drive it.
    test::ShellHarness harness;
    if (!harness.StartShell(QSize(1920, 1080))) return 1;
    for (int i = 0; i < 3; ++i) harness.RenderedFrame();
    harness.shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
    for (int i = 0; i < 5; ++i) harness.RenderedFrame();
    MainNavigation* navigation = MainNavigation::Instance();
    TvGuidePanel* guide = navigation->Screen<TvGuidePanel>();

    // ---- Open: from the call to the frame that shows the filled grid.
    QElapsedTimer open;
    open.start();
    navigation->OpenTvGuidePanel(false);
    int openFrames = 0;
    while (openFrames < 10) {
        const int before = harness.Swaps();
        harness.RenderedFrame();
        ++openFrames;
        if (guide->IsPanelStarted() && guide->SelectedRow() && harness.Swaps() > before) break;
    }
    const double openMs = open.nsecsElapsed() / 1e6;
    for (int i = 0; i < 10; ++i) harness.RenderedFrame();
    std::printf("open: %.1f ms (%d frames), %d row objects\n", openMs, openFrames, guide->Rows()->Count());

    // ---- Baseline: one page's window queries alone.
    std::vector<double> queryMs;
    for (int i = 0; i < steps; ++i) {
        const qint64 begin = guide->WindowBeginUnixSeconds() + (i % 2 ? 0 : 7200);
        QElapsedTimer q;
        q.start();
        for (ChannelEpgItem* row : guide->Rows()->Rows())
            if (row->IsBound()) (void)db.GetEpgsPeriodByChannelId(row->Channel().ChannelId, begin, begin + 7200);
        queryMs.push_back(q.nsecsElapsed() / 1e6);
    }

    // ---- Page changes: Right on the last cell, then Left on the first.
    std::vector<double> pageMs;
    for (int i = 0; i < steps; ++i) {
        ChannelEpgItem* row = guide->SelectedRow();
        if (!row) break;
        const bool forward = i % 2 == 0;
        if (!row->EpgItems().empty()) row->SetSelectedEpg(forward ? int(row->EpgItems().size()) - 1 : 0);
        const qint64 before = guide->WindowBeginUnixSeconds();
        QElapsedTimer s;
        s.start();
        harness.Tap(forward ? Qt::Key_Right : Qt::Key_Left);
        harness.RenderedFrame();
        pageMs.push_back(s.nsecsElapsed() / 1e6);
        if (guide->WindowBeginUnixSeconds() == before) std::fprintf(stderr, "page step %d did not page\n", i);
    }

    // ---- Row moves: Down, each step to the end of its scroll; the worst frame of each step.
    std::vector<double> rowMs, rowFirstMs;
    for (int i = 0; i < steps; ++i) {
        double worst = 0;
        QElapsedTimer s;
        s.start();
        harness.Tap(Qt::Key_Down);
        worst = harness.RenderedFrame().total;
        rowFirstMs.push_back(s.nsecsElapsed() / 1e6);
        worst = std::max(worst, rowFirstMs.back());
        for (int f = 0; f < 30 && guide->Rows()->IsScrolling(); ++f)
            worst = std::max(worst, harness.RenderedFrame().total);
        rowMs.push_back(worst);
    }

    // ---- Held Down through every channel: a move every 3 frames (faster
    // than the key repeat), every frame measured.
    std::vector<double> heldMs;
    int moves = 0;
    navigation->OpenHomePanel();
    for (int i = 0; i < 5; ++i) harness.RenderedFrame();
    ChannelPrefs::SetActiveChannelId(all.front().Id);  // from the first channel
    navigation->OpenTvGuidePanel(false);
    for (int i = 0; i < 5; ++i) harness.RenderedFrame();
    while (guide->SelectedChannelPosition() + 1 < static_cast<int>(guide->ChannelList().size())) {
        guide->SelectNextChannel();
        ++moves;
        for (int f = 0; f < 3; ++f) heldMs.push_back(harness.RenderedFrame().total);
    }
    const double heldOver =
        static_cast<double>(std::count_if(heldMs.begin(), heldMs.end(), [](double v) { return v > 1000.0 / 60.0; }));

    const double pageP99 = Percentile(pageMs, 0.99), rowP99 = Percentile(rowMs, 0.99);
    std::printf("baseline: window queries of one page (%d rows): p50 %.3f ms, p99 %.3f ms\n", guide->Rows()->Count(),
                Percentile(queryMs, 0.5), Percentile(queryMs, 0.99));
    std::printf(
        "page change (key to drawn frame, %zu steps): p50 %.2f ms, p99 %.2f ms, max %.2f ms (target p99 <= 16)\n",
        pageMs.size(), Percentile(pageMs, 0.5), pageP99, Percentile(pageMs, 1.0));
    std::printf("row move (worst frame of each step, %zu steps): p50 %.2f ms, p99 %.2f ms; key frame p99 %.2f ms\n",
                rowMs.size(), Percentile(rowMs, 0.5), rowP99, Percentile(rowFirstMs, 0.99));
    std::printf("held down: %d moves, %zu frames: p50 %.2f ms, p99 %.2f ms, max %.2f ms, %.0f frames over 16.7 ms\n",
                moves, heldMs.size(), Percentile(heldMs, 0.5), Percentile(heldMs, 0.99), Percentile(heldMs, 1.0),
                heldOver);
    std::printf("search (%zu queries, 50 results each at most): p50 %.2f ms, p99 %.2f ms (target <= 20)\n",
                searchMs.size(), Percentile(searchMs, 0.5), Percentile(searchMs, 0.99));
    std::printf("result: guide open=%.1f page_p99=%.2f row_p99=%.2f search_p50=%.2f\n", openMs, pageP99, rowP99,
                Percentile(searchMs, 0.5));
    DateUtils::ResetNowSource();
    return 0;
}
