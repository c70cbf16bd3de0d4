// Settings writes while a guide is stored: the main thread writes one value
// to the settings store (which syncs its file on every write) every 10 ms
// while a full-size guide (default 400k programmes, ~120 MB of journal) is
// stored in the background and then copied from the journal into the
// database file. Reports the longest and the 99th-percentile write, during
// the store and during the copy that follows. A sync on the file system
// waits for what other syncs have in flight, so these figures show what the
// guide store's disk writes cost the main thread.
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_store_sync && build/bench/bench/bench_store_sync
//
// Options: --programmes N (400000), --runs N (3). Machines shared with other
// disk work give noisy figures: compare runs made one after the other.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/AppPaths.h"
#include "platform/SettingsStore.h"
#include "storage/DbHelper.h"
#include "storage/EpgWriter.h"

using namespace com::fendo::quib::tv;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1)))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int programmes = 400000, runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--programmes")
            programmes = std::atoi(argv[++i]);
        else if (a == "--runs")
            runs = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_sync_XXXXXX"));
    AppPaths::SetRoot(tmp.path());
    DbHelper::SetMessageHandler([](const QString&) {});
    const std::string description(220, 'd');

    for (int run = 0; run < runs; ++run) {
        bool stored = false;
        auto job = DbHelper::GetInstance().StoreEpgInBackground(
            [&](EpgWriter& w) {
                for (int i = 0; i < programmes; ++i)
                    if (!w.Add(1 + i % 1000, "Programme title", description, i * 60, i * 60 + 1800, 1800)) return false;
                return true;
            },
            [&](const EpgStoreJob::Result&) { stored = true; });
        std::vector<double> during, after;
        QElapsedTimer since;
        since.start();
        QElapsedTimer storeEnd;
        int value = 0;
        while (!stored || storeEnd.elapsed() < 3000) {
            QElapsedTimer t;
            t.start();
            SettingsStore::Instance().SetInt(QStringLiteral("PROBE"), ++value);
            (stored ? after : during).push_back(t.nsecsElapsed() / 1e6);
            const qint64 next = since.elapsed() + 10;
            while (since.elapsed() < next) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (stored && !storeEnd.isValid()) storeEnd.start();
        }
        DbHelper::WaitForBackgroundWork();
        std::printf(
            "run %d: settings write during the store: longest %.1f ms, p99 %.1f ms (%zu); "
            "in the 3 s after: longest %.1f ms, p99 %.1f ms\n",
            run, *std::max_element(during.begin(), during.end()), Percentile(during, 0.99), during.size(),
            *std::max_element(after.begin(), after.end()), Percentile(after, 0.99));
    }
    DbHelper::ReleaseInstance();
    return 0;
}
