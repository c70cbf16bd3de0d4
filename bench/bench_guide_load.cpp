// Guide load: the stand-in service's "epgall" answer of 1000 channels x 14
// days (~406k programmes, ~130 MB) from the response body in memory to
// committed rows, the app's way (the client's envelope check, the streamed
// walk of EpgAllBody, DbHelper's guide writer on a worker thread while the
// main thread keeps paging the grid) beside a baseline (simdjson On-Demand
// straight into a bare prepared insert, one thread, on the same table layout,
// index and journal settings), plus the guide grid's window query. Both
// replace a stored guide; journal checkpoints run after the measured time
// for both.
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_guide_load && build/bench/bench/bench_guide_load
//
// Options: --channels N (1000), --days N (14), --runs N (3), --dir DIR
// (a temporary folder; the database files go there).
//
// Figures: wall time of each store (median of the runs), peak RSS growth
// during each store (VmHWM after resetting it through /proc/self/clear_refs),
// the longest main-thread grid page during the app's stores, and the time of
// one 2-hour window query for 10 channels through DbHelper.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <simdjson.h>
#include <sqlite3.h>
#include <standin/StandIn.h>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "api/EpgAllBody.h"
#include "api/JsonReader.h"
#include "engine/AppPaths.h"
#include "storage/DbHelper.h"
#include "storage/DbSchema.h"
#include "storage/EpgWriter.h"

using namespace com::fendo::quib::tv;
using Clock = std::chrono::steady_clock;

namespace {

long ReadStatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

// Resets the RSS high-water mark to the current RSS.
void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

struct Phase {
    double seconds = 0;
    long growthKb = 0;
    long long rows = 0;
    bool ok = false;
};

template <class Fn>
Phase Measure(Fn&& fn) {
    ResetPeak();
    const long before = ReadStatusKb("VmRSS:");
    const auto t0 = Clock::now();
    Phase p;
    p.ok = fn(p.rows);
    p.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    p.growthKb = ReadStatusKb("VmHWM:") - before;
    return p;
}

// ---- Baseline -------------------------------------------------------------

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

sqlite3* OpenBaseline(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return nullptr;
    for (const char* sql : DbSchema::CREATE_STATEMENTS) Exec(db, sql);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    // As the app's writer: the commit does not copy the journal back; the
    // checkpoint runs afterwards, outside the measured time, for both.
    Exec(db, "PRAGMA wal_autocheckpoint=0");
    return db;
}

// simdjson On-Demand straight into a prepared insert, one transaction.
bool BaselineStore(sqlite3* db, const QByteArray& body, long long& rows) {
    using namespace simdjson;
    ondemand::parser parser;
    padded_string_view json(body.constData(), size_t(body.size()), size_t(body.capacity()));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, DbSchema::INSERT_EPG, -1, &st, nullptr) != SQLITE_OK) return false;
    Exec(db, "BEGIN IMMEDIATE");
    Exec(db, "DELETE FROM EpgModel");
    auto doc = parser.iterate(json);
    for (auto channel : doc["response"]["data"].get_array()) {
        int64_t channelId = 0;
        for (auto field : channel.get_object()) {
            const std::string_view key = field.unescaped_key();
            if (key == "channel_id") {
                channelId = field.value().get_int64();
            } else if (key == "epg") {
                for (auto prog : field.value().get_array()) {
                    std::string_view title, description;
                    int64_t begin = 0, end = 0, duration = 0;
                    for (auto f : prog.get_object()) {
                        const std::string_view k = f.unescaped_key();
                        if (k == "title")
                            title = f.value().get_string();
                        else if (k == "description")
                            description = f.value().get_string();
                        else if (k == "begin")
                            begin = f.value().get_int64();
                        else if (k == "end")
                            end = f.value().get_int64();
                        else if (k == "duration")
                            duration = f.value().get_int64();
                    }
                    sqlite3_bind_int64(st, 1, channelId);
                    sqlite3_bind_text(st, 2, title.data(), int(title.size()), SQLITE_STATIC);
                    sqlite3_bind_text(st, 3, description.data(), int(description.size()), SQLITE_STATIC);
                    sqlite3_bind_int64(st, 4, begin);
                    sqlite3_bind_int64(st, 5, end);
                    sqlite3_bind_int64(st, 6, duration);
                    if (sqlite3_step(st) != SQLITE_DONE) return false;
                    sqlite3_reset(st);
                    ++rows;
                }
            }
        }
    }
    sqlite3_finalize(st);
    return Exec(db, "COMMIT");
}

// The guide channel ids, ascending.
std::vector<int> GuideChannels(sqlite3* db) {
    std::vector<int> ids;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT DISTINCT \"ChannelId\" FROM \"EpgModel\" ORDER BY \"ChannelId\"", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return ids;
}

// ---- The app's path ---------------------------------------------------------

// What the app does with a downloaded guide: the client checks the envelope
// (EpgAllBody::ScanAndCount, as QuibAPI::GetEpgAllBody does before handing
// the body out), then DbHelper stores it on a worker thread while the main
// thread goes on; here the main thread runs guide-grid queries meanwhile and
// records the longest one (what a frame would wait).
struct AppResult {
    bool ok = false;
    long long rows = 0;
    double longestMainMs = 0;
    int mainQueries = 0;
};

AppResult AppStore(const QByteArray& bytes, const std::vector<int>& page, int64_t windowStart) {
    AppResult out;
    EpgAllBody body(bytes);  // shares the bytes
    const auto summary = body.ScanAndCount();
    if (summary.result != EpgAllBody::Result::Ok || summary.code != 200) return out;
    std::optional<EpgStoreJob::Result> result;
    auto job = DbHelper::GetInstance().StoreEpgInBackground(
        [body](EpgWriter& w) {
            return body.ForEachProgramme([&](const EpgProgrammeView& p) {
                return w.Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
            });
        },
        [&](const EpgStoreJob::Result& r) { result = r; });
    DbHelper& db = DbHelper::GetInstance();
    // One guide page a frame (60 fps), as a viewer paging the grid would.
    auto nextFrame = Clock::now();
    while (!result) {
        const auto t0 = Clock::now();
        for (int c : page) db.GetEpgsPeriodByChannelId(c, windowStart, windowStart + 7200);
        db.GetEpgMaximalEnd();
        out.longestMainMs =
            std::max(out.longestMainMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++out.mainQueries;
        nextFrame += std::chrono::microseconds(16667);
        while (!result && Clock::now() < nextFrame) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    out.ok = result->ok;
    out.rows = result->count;
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bench::Args args(argc, argv);
    const int channels = args.Int("--channels", 1000), days = args.Int("--days", 14), runs = args.Int("--runs", 3, 1);
    const QString dirArg = args.Text("--dir");
    QTemporaryDir tmp(dirArg.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_guide_XXXXXX")
                                       : dirArg + QStringLiteral("/bench_guide_XXXXXX"));
    AppPaths::SetRoot(tmp.path());
    DbHelper::SetMessageHandler([](const QString&) {});

    // The stand-in service's guide answer (the service itself is not started).
    quib_standin::Options options;
    options.channels = channels;
    options.days = days;
    const quib_standin::StandIn standin(options);
    const int64_t start = standin.GuideStart();
    const auto g0 = Clock::now();
    QByteArray body = QByteArray::fromStdString(standin.EpgAllJson());
    JsonReader::EnsurePadding(body);  // as the client's download leaves it
    std::printf("guide body (stand-in): %d channels x %d days, %.1f MB (generated in %.2f s)\n", channels, days,
                double(body.size()) / 1e6, std::chrono::duration<double>(Clock::now() - g0).count());

    const std::string basePath = (tmp.path() + QStringLiteral("/baseline.db")).toStdString();
    sqlite3* base = OpenBaseline(basePath);
    DbHelper::GetInstance();

    std::vector<double> baseTimes, appTimes;
    long baseGrowth = 0, appGrowth = 0;
    long long baseRows = 0, appRows = 0;
    double longestMainMs = 0;
    int mainQueries = 0;
    const int64_t midGuide = start + int64_t(days) * 43200;
    std::vector<int> guideChannels;
    // Run 0 fills both files (a guide to replace); later runs are measured.
    for (int r = 0; r <= runs; ++r) {
        const Phase b = Measure([&](long long& rows) { return BaselineStore(base, body, rows); });
        if (guideChannels.empty()) guideChannels = GuideChannels(base);
        if (guideChannels.size() < 10) {
            std::fprintf(stderr, "the guide has fewer than 10 channels\n");
            return 1;
        }
        const std::vector<int> page(guideChannels.begin(), guideChannels.begin() + 10);
        AppResult app;
        const Phase a = Measure([&](long long& rows) {
            app = AppStore(body, page, midGuide);
            rows = app.rows;
            return app.ok;
        });
        sqlite3_wal_checkpoint_v2(base, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        DbHelper::WaitForBackgroundWork();  // the app's checkpoint, outside the measured time
        if (!b.ok || !a.ok) {
            std::fprintf(stderr, "store failed (baseline %d, app %d)\n", b.ok, a.ok);
            return 1;
        }
        if (r == 0) continue;
        baseTimes.push_back(b.seconds);
        appTimes.push_back(a.seconds);
        baseGrowth = std::max(baseGrowth, b.growthKb);
        appGrowth = std::max(appGrowth, a.growthKb);
        baseRows = b.rows;
        appRows = a.rows;
        longestMainMs = std::max(longestMainMs, app.longestMainMs);
        mainQueries += app.mainQueries;
    }
    sqlite3_close(base);

    const double bodyMb = double(body.size()) / (1024.0 * 1024.0);
    const double tb = Median(baseTimes), ta = Median(appTimes);
    std::printf("baseline (simdjson On-Demand + bare prepared insert): %.3f s, %lld rows, peak RSS growth %.1f MB\n",
                tb, baseRows, baseGrowth / 1024.0);
    std::printf(
        "app      (envelope check + streamed walk + DbHelper worker store): %.3f s, %lld rows, peak RSS growth %.1f "
        "MB\n",
        ta, appRows, appGrowth / 1024.0);
    std::printf("end to end: %.2f x baseline (target <= 1.25); memory: %.2f x body (target <= 2)\n", ta / tb,
                appGrowth / 1024.0 / bodyMb);
    std::printf("main thread during the stores: %d grid pages (one a frame), longest %.2f ms (a frame: 16.7 ms)\n",
                mainQueries, longestMainMs);

    // The guide grid: one 2-hour window for 10 channels, through DbHelper.
    DbHelper& db = DbHelper::GetInstance();
    std::vector<double> pages;
    std::mt19937 rng(3);
    size_t cells = 0;
    for (int i = 0; i < 200; ++i) {
        const int64_t begin = start + int64_t(rng() % (uint32_t(days) * 48 - 4)) * 1800;
        const size_t first = rng() % (guideChannels.size() - 9);
        const auto t0 = Clock::now();
        for (size_t c = first; c < first + 10; ++c)
            cells += db.GetEpgsPeriodByChannelId(guideChannels[c], begin, begin + 7200).size();
        pages.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(pages.begin(), pages.end());
    std::printf(
        "window query, 10 channels x 2 h: median %.3f ms, max %.3f ms (target < 2 ms), %.1f programmes a page\n",
        pages[pages.size() / 2], pages.back(), double(cells) / pages.size());
    std::printf(
        "result: guide_load app_s=%.3f baseline_s=%.3f ratio=%.2f rss_growth_mb=%.1f body_mb=%.1f main_longest_ms=%.2f "
        "window_median_ms=%.3f window_max_ms=%.3f\n",
        ta, tb, ta / tb, appGrowth / 1024.0, bodyMb, longestMainMs, pages[pages.size() / 2], pages.back());
    return 0;
}
