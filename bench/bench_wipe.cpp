// The sign-out wipe on the main thread: a full line-up and guide (default
// 1000 channels x 14 days of the stand-in's realistic guide, stored the way
// a data load stores it, its journal copied into the file as after a load),
// then DbHelper::ClearDatabase timed on the main thread. The baseline, on the
// same rows in the same run, is the same transaction from a connection with
// the system's delete setting (secure_delete as the SQLite build sets it:
// every freed page written out zeroed), which is what the wipe cost before
// it cleared the guide without zeroing. Ends with:
//
//     result: wipe app=<ms> baseline=<ms> rows=<programmes>
//
// (medians over the runs).
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_wipe && build/bench/bench/bench_wipe
//
// Options: --channels N (1000), --days N (14), --runs N (3),
// --guide-style realistic|plain (realistic).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "api/ChannelListResponse.h"
#include "api/EpgStreamReader.h"
#include "api/QuibResponse.h"
#include "engine/AppPaths.h"
#include "standin/StandIn.h"
#include "storage/DbHelper.h"
#include "storage/DbSchema.h"
#include "storage/EpgWriter.h"

using namespace com::fendo::quib::tv;

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    std::fprintf(stderr, "baseline: %s: %s\n", sql, err ? err : "?");
    sqlite3_free(err);
    return false;
}

// The line-up and the guide as a data load stores them; the journal is then
// copied into the file (as some seconds after a load). Returns the
// programmes stored, -1 on failure.
qint64 Fill(const QList<TvGroupDTO>& groups, const QByteArray& body) {
    DbHelper& db = DbHelper::GetInstance();
    if (!db.SaveGroupsWithChannels(groups)) return -1;
    std::optional<EpgStoreJob::Result> result;
    db.StoreEpgInBackground(
        [&body](EpgWriter& w) {
            EpgStreamReader reader([&w](const EpgProgrammeView& p) {
                return w.Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
            });
            reader.Feed(body.constData(), size_t(body.size()));
            const EpgReadSummary s = reader.Finish();
            return s.result == EpgReadResult::Ok && s.code == 200;
        },
        [&](const EpgStoreJob::Result& r) { result = r; });
    while (!result) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!result->ok) return -1;
    Spin(DbHelper::CHECKPOINT_DELAY_MS + 300);  // the delayed journal copy starts
    DbHelper::WaitForBackgroundWork();
    return result->count;
}

// The same wipe from a connection of its own with SQLite's own delete setting.
double BaselineWipe(int& secureDelete) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db) != SQLITE_OK) return -1;
    sqlite3_busy_timeout(db, 5000);
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db, "PRAGMA wal_autocheckpoint=0");  // the app's main connection hands the copy to a thread
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA secure_delete", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) secureDelete = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    QElapsedTimer t;
    t.start();
    const bool ok = Exec(db, "BEGIN IMMEDIATE") && Exec(db, "DELETE FROM \"EpgModel\"") &&
                    Exec(db, DbSchema::CLEAR_EPG_SEARCH) && Exec(db, "DELETE FROM \"GroupModel\"") &&
                    Exec(db, "DELETE FROM \"ChannelModel\"") && Exec(db, "COMMIT");
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok) Exec(db, "ROLLBACK");
    qint64 left = -1;
    sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM \"EpgModel\") + (SELECT count(*) FROM \"ChannelModel\")", -1,
                       &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) left = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok && left == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bench::Args args(argc, argv);
    const int channels = args.Int("--channels", 1000), days = args.Int("--days", 14), runs = args.Int("--runs", 3, 1);
    const quib_standin::GuideStyle style = args.GuideStyle(quib_standin::GuideStyle::Realistic);
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_wipe_XXXXXX"));
    AppPaths::SetRoot(tmp.path());
    DbHelper::SetMessageHandler([](const QString&) {});

    quib_standin::Options options;
    options.channels = channels;
    options.days = days;
    options.guideStyle = style;
    QByteArray body;
    QList<TvGroupDTO> groups;
    {
        const quib_standin::StandIn standin(options);
        const auto lineUp =
            QuibResponse<ChannelListResponse>::fromJson(QByteArray::fromStdString(standin.ChannelListJson()));
        if (!lineUp) {
            std::fprintf(stderr, "line-up unreadable\n");
            return 1;
        }
        groups = lineUp->Response.TvGroupList;
        body = QByteArray::fromStdString(standin.EpgAllJson());
    }
    std::printf("line-up %d channels, guide %d days (%s), body %.0f MB\n", channels, days,
                style == quib_standin::GuideStyle::Realistic ? "realistic" : "plain", body.size() / 1e6);

    std::vector<double> apps, baselines;
    qint64 rows = 0;
    int secureDelete = -1;
    for (int run = 0; run < runs; ++run) {
        for (const bool baseline : {false, true}) {
            rows = Fill(groups, body);
            if (rows < 0) {
                std::fprintf(stderr, "run %d: the store failed\n", run);
                return 1;
            }
            const double fileMb = QFileInfo(DbHelper::DatabasePath()).size() / 1e6;
            double ms;
            if (baseline) {
                ms = BaselineWipe(secureDelete);
            } else {
                QElapsedTimer t;
                t.start();
                DbHelper::GetInstance().ClearDatabase();
                ms = t.nsecsElapsed() / 1e6;
            }
            // (The baseline checks its own result: the app's guide figures
            // are not told about it.)
            DbHelper& db = DbHelper::GetInstance();
            if (ms < 0 || (!baseline && (db.GetEpgCount() != 0 || db.GetChannelsCount() != 0))) {
                std::fprintf(stderr, "run %d: the %s wipe failed\n", run, baseline ? "baseline" : "app's");
                return 1;
            }
            std::printf("  run %d %-8s %lld programmes, file %.0f MB: wipe %.1f ms\n", run,
                        baseline ? "baseline" : "app", static_cast<long long>(rows), fileMb, ms);
            (baseline ? baselines : apps).push_back(ms);
        }
    }
    std::printf("baseline connection's secure_delete: %d\n", secureDelete);
    std::printf("result: wipe app=%.1f baseline=%.1f rows=%lld\n", Median(apps), Median(baselines),
                static_cast<long long>(rows));
    DbHelper::ReleaseInstance();
    return 0;
}
