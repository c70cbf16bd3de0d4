// Settings writes while a guide is stored: the main thread writes one value
// to the settings store every 10 ms while a full-size guide (default 400k
// programmes, ~120 MB of journal) is stored in the background and then
// copied from the journal into the database file. Reports the longest and
// the 99th-percentile time the main thread spends in a write, during the
// store and in the 3 s that follow. The baseline, measured in the same
// ticks, is a settings file synced on the main thread at every write (what
// the store did before it had a writer thread): a sync on the file system
// waits for what other syncs have in flight, so it shows what the guide
// store's disk writes would cost the main thread.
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
#include <QSettings>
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

    std::vector<double> allStore, allBaseline;
    QSettings baseline(tmp.filePath(QStringLiteral("baseline.ini")), QSettings::IniFormat);
    for (int run = 0; run < runs; ++run) {
        bool stored = false;
        auto job = DbHelper::GetInstance().StoreEpgInBackground(
            [&](EpgWriter& w) {
                for (int i = 0; i < programmes; ++i)
                    if (!w.Add(1 + i % 1000, "Programme title", description, i * 60, i * 60 + 1800, 1800)) return false;
                return true;
            },
            [&](const EpgStoreJob::Result&) { stored = true; });
        std::vector<double> during, after, baseDuring, baseAfter;
        QElapsedTimer since;
        since.start();
        QElapsedTimer storeEnd;
        int value = 0;
        while (!stored || storeEnd.elapsed() < 3000) {
            QElapsedTimer t;
            t.start();
            SettingsStore::Instance().SetInt(QStringLiteral("PROBE"), ++value);
            (stored ? after : during).push_back(t.nsecsElapsed() / 1e6);
            QElapsedTimer b;
            b.start();
            baseline.setValue(QStringLiteral("PROBE"), value);
            baseline.sync();
            (stored ? baseAfter : baseDuring).push_back(b.nsecsElapsed() / 1e6);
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
        std::printf(
            "run %d: baseline (synced on the main thread) during the store: longest %.1f ms, p99 %.1f ms; "
            "in the 3 s after: longest %.1f ms, p99 %.1f ms\n",
            run, *std::max_element(baseDuring.begin(), baseDuring.end()), Percentile(baseDuring, 0.99),
            *std::max_element(baseAfter.begin(), baseAfter.end()), Percentile(baseAfter, 0.99));
        allStore.insert(allStore.end(), during.begin(), during.end());
        allStore.insert(allStore.end(), after.begin(), after.end());
        allBaseline.insert(allBaseline.end(), baseDuring.begin(), baseDuring.end());
        allBaseline.insert(allBaseline.end(), baseAfter.begin(), baseAfter.end());
    }
    SettingsStore::Instance().WaitForWrites();
    DbHelper::ReleaseInstance();
    std::printf(
        "result: settings_write longest_ms=%.2f p99_ms=%.3f baseline_longest_ms=%.1f baseline_p99_ms=%.1f "
        "writes=%zu runs=%d programmes=%d target_longest_ms=8\n",
        *std::max_element(allStore.begin(), allStore.end()), Percentile(allStore, 0.99),
        *std::max_element(allBaseline.begin(), allBaseline.end()), Percentile(allBaseline, 0.99), allStore.size(), runs,
        programmes);
    return 0;
}
