// The home screen's feeds against the main thread: both feed panels start
// as the home arrangement opens (media feed read after a sign-in, its
// pictures downloaded, scaled and stored, the first one decoded and shown;
// the headlines read and the first one laid out with its emoji pictures),
// while a 1 ms timer runs on the main thread and the frame loop runs at
// 60 fps. Reports the longest gap between two timer ticks (the longest
// stall of the main thread) from the activation until every media is
// stored and the first headline is shown, against the same loop with no
// feeds in the same run (the baseline).
//
// Reproduce (from the repository root):
//
//     scripts/prepare-assets build/bench && BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_feed_load &&
//     build/bench/bench/bench_feed_load
//
// Options: --runs N (5), --pictures N (12 pictures of 1280x720 in the media feed).
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <standin/StandIn.h>
#include <string>
#include <vector>

#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "feed/FeedMessagePanel.h"
#include "feed/MediaRssFeedPanel.h"
#include "feed/RssFeedItem.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

struct Gaps {
    std::vector<double> gaps;
    double Longest() const { return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()); }
    double P99() const {
        if (gaps.empty()) return 0;
        std::vector<double> v = gaps;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(0.99 * (v.size() - 1)))];
    }
};

// Spins the event loop with the 1 ms timer until `done` (or the time-out), collecting gaps.
Gaps Measure(const std::function<void()>& start, const std::function<bool()>& done, int timeoutMs, bool* ok) {
    Gaps out;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        out.gaps.push_back((now - last) / 1e6);
        last = now;
    });
    tick.start(1);
    start();
    // The start itself runs on the main thread: a gap too.
    out.gaps.push_back((clock.nsecsElapsed() - last) / 1e6);
    last = clock.nsecsElapsed();
    QElapsedTimer wall;
    wall.start();
    *ok = true;
    while (!done()) {
        if (wall.elapsed() > timeoutMs) {
            *ok = false;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    tick.stop();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 5, pictures = 12;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs")
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--pictures")
            pictures = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_feed_XXXXXX"));
    AppPaths::SetRoot(tmp.path());
    DbHelper::SetMessageHandler([](const QString&) {});

    quib_standin::Options options;
    options.httpsPort = -1;
    options.channels = 4;
    options.days = 1;
    quib_standin::StandIn standin(options);
    if (!standin.Start()) {
        std::fprintf(stderr, "stand-in: %s\n", standin.LastError().c_str());
        return 1;
    }
    for (const auto& [key, value] : standin.ClientSettings(false))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    std::vector<std::string> items;
    for (int i = 0; i < pictures; ++i) items.push_back("<img src={media}/feed/" + std::to_string(i) + ".jpg >");
    standin.SetMediaFeedItems(items);
    FrameLoop::Instance().Run(60);
    // The database is open by the time home shows (start-up and home read it before the feeds start).
    (void)DbHelper::GetInstance().GetLongRssFeedModelList();

    std::vector<double> feedWorst, baseWorst;
    bool allOk = true;
    for (int run = 0; run < runs; ++run) {
        bool ok = false;
        // Baseline: the same loop and frames, no feeds, for as long as a feed run takes at most.
        QElapsedTimer idle;
        const Gaps base = Measure([&] { idle.start(); }, [&] { return idle.elapsed() > 300; }, 2000, &ok);
        baseWorst.push_back(base.Longest());

        QDir(MediaRssFeedPanel::FeedFilePath()).removeRecursively();
        AppPrefs::SetUpdateRssFeed(true);
        AppPrefs::SetRssFeedUrl(BuildSettings::RssMediaFeedUrl());
        auto* media = new MediaRssFeedPanel();
        media->SetActive(false);
        auto* ticker = new FeedMessagePanel();
        ticker->SetActive(false);
        QString markup;
        QElapsedTimer wall;
        const Gaps feed = Measure(
            [&] {
                wall.start();
                QElapsedTimer a;
                a.start();
                media->SetActive(true);
                const double m = a.nsecsElapsed() / 1e6;
                ticker->SetActive(true);
                if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                    std::printf("  activation: media panel %.1f ms, ticker %.1f ms\n", m, a.nsecsElapsed() / 1e6 - m);
            },
            [&] {
                // The view lays out the headline as soon as it changes.
                if (markup.isEmpty() && !ticker->MessageText().isEmpty()) {
                    QElapsedTimer m;
                    m.start();
                    markup = ticker->MessageMarkup();
                    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                        std::printf("  first headline laid out with its emoji pictures: %.1f ms\n",
                                    m.nsecsElapsed() / 1e6);
                }
                RssFeedItem* item = media->CurrentItem();
                return !markup.isEmpty() && item && item->Picture()->HasImage() &&
                       media->LoadMediaPosition() == pictures;
            },
            30000, &ok);
        allOk = allOk && ok;
        feedWorst.push_back(feed.Longest());
        std::printf(
            "run %d: %s in %.0f ms; main-thread gaps: longest %.1f ms, p99 %.1f ms (baseline longest %.1f ms)\n", run,
            ok ? "feeds shown" : "TIMED OUT", wall.elapsed() * 1.0, feed.Longest(), feed.P99(), base.Longest());
        media->SetActive(false);
        ticker->SetActive(false);
        delete media;
        delete ticker;
        QCoreApplication::processEvents();
    }
    std::sort(feedWorst.begin(), feedWorst.end());
    std::sort(baseWorst.begin(), baseWorst.end());
    const double median = feedWorst[feedWorst.size() / 2];
    std::printf(
        "result: feed_load runs=%d pictures=%d longest_stall_ms=%.1f worst_run_stall_ms=%.1f baseline_ms=%.1f "
        "target_ms=8 ok=%s\n",
        runs, pictures, median, feedWorst.back(), baseWorst[baseWorst.size() / 2],
        allOk && feedWorst.back() <= 8.0 ? "yes" : "no");
    FrameLoop::Instance().StopRunning();
    DbHelper::ReleaseInstance();
    return allOk ? 0 : 1;
}
