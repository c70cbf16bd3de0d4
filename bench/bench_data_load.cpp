// Data load end to end: the data manager's LoadChannelList against the
// stand-in service over loopback HTTPS (as the app runs) with a large
// line-up and the stand-in's realistic guide (default 1000 channels x 14
// days; --guide-style plain for the test guide), from the request to the data-loaded
// notification, while the main thread keeps a 1 ms timer running. Reports
// the wall time of the load and the longest gap between two timer ticks
// (what the main thread was blocked at worst), plus the gap percentiles; for
// the longest gap also how much of it the thread was ready to run but had no
// CPU (the machine's other work, not the app's).
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_data_load && build/bench/bench/bench_data_load
//
// Options: --channels N (1000), --days N (14), --runs N (3), --follow N (2),
// --guide-style realistic|plain (realistic), --http (plain HTTP).
//
// Each run is a first load on a quiet database, then N following loads, each
// started as the one before it notified (a refresh within seconds of
// another, which the previous load's background work, the journal copy,
// overlaps).
//
// Right before each run's loads it measures the two halves alone on the same
// bytes: the guide's download through the HTTP client as the app downloads
// it (streamed through the client's chunk queue to a thread that drops each
// chunk: nothing parsed, stored or assembled; a second download assembles the
// bytes whole for the other half, its time only printed), and
// parse + store of the downloaded body (nothing on the wire) the app's way
// (EpgAllBody into DbHelper's guide writer) and the lean way (the baseline:
// simdjson On-Demand over the body with its texts in place, a bare prepared
// insert on a second thread, the app's page size, journal, checkpoint and
// delete settings, the same title index rebuild and commit); and the peak resident memory growth
// of a load. The app reads and stores the guide while it downloads, so its
// guide part (from the guide request to the notification) is held against
// the slower half alone: ratio = guide / max(download, baseline). Ends with:
//
//     result: load total=<ms> download=<ms> store=<ms> stall_max=<ms> stall_max_second=<ms> peak_rss_growth=<MB>
//     body=<MB> guide=<ms> baseline=<ms> ratio=<x> rss_per_body=<x>
//
// (medians over the runs; total, stall_max and peak_rss_growth are the first
// loads', stall_max the median of their longest gaps; stall_max_second is
// the median of each run's longest gap over its following loads).
// Environment: BENCH_TRACE=1 prints the loading dialog's steps, where the
// longest gap fell, and each busy thread's CPU time over the download alone
// and over the guide part of a first load; BENCH_STACKS=1 (or =N) samples the main thread's stack
// whenever it is late by more than 4 (N) ms and prints each stack at the end (diagnostic:
// the sampling cuts sleeps short, so figures taken with it do not count);
// BENCH_PAUSE_MS=N waits N ms before each following load;
// BENCH_CHECKPOINT=1 checkpoints the database's journal from a connection of
// its own before each following load (shows what a pending checkpoint costs
// the main thread).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <simdjson.h>
#include <sqlite3.h>
#include <standin/StandIn.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchArgs.h"
#include "StallWatch.h"
#include "api/EpgAllBody.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "platform/BodyStream.h"
#include "platform/HttpClient.h"
#include "session/OrbApiListener.h"
#include "session/OrbApiManager.h"
#include "session/QuibApiManager.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "storage/DbSchema.h"
#include "ui/DataLoadingDialog.h"
#include "ui/StringConstants.h"

using namespace com::fendo::quib::tv;

namespace {

bool Spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Listener : OrbApiListener {
    int calls = 0;
    bool ok = false;
    void OnUserNotExists() override { ++calls; }
    void OnSuccessLogin() override { ++calls, ok = true; }
    void OnRequestError(const QString& m) override {
        ++calls;
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(m));
    }
};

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
// The calling thread's time on a CPU and waiting in the run queue for one
// (ns, the kernel's scheduler statistics): tells a thread that worked or
// blocked from one that was ready but had no CPU (a busy machine).
struct CpuTimes {
    qint64 run = 0, wait = 0;
};
CpuTimes ReadCpuTimes(int fd) {
    CpuTimes t;
    char buf[128];
    const ssize_t n = fd >= 0 ? pread(fd, buf, sizeof(buf) - 1, 0) : -1;
    if (n <= 0) return t;
    buf[n] = 0;
    long long run = 0, wait = 0;
    if (std::sscanf(buf, "%lld %lld", &run, &wait) == 2) t.run = run, t.wait = wait;
    return t;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1)))];
}

// Every thread of the process: its time on a CPU and waiting for one (ns).
struct ThreadTimes {
    QString name;
    CpuTimes times;
};
std::map<int, ThreadTimes> ReadThreadTimes() {
    std::map<int, ThreadTimes> out;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = QStringLiteral("/proc/self/task/") + tid;
        const int fd = open(QFile::encodeName(dir + QStringLiteral("/schedstat")).constData(), O_RDONLY);
        ThreadTimes t;
        t.times = ReadCpuTimes(fd);
        if (fd >= 0) close(fd);
        QFile comm(dir + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) t.name = QString::fromUtf8(comm.readAll().trimmed());
        out[tid.toInt()] = t;
    }
    return out;
}
// The threads that ran more than 50 ms since `before`, busiest first (the
// stand-in's sending thread is one of them: it sets how fast the body comes;
// threads that ended meanwhile, such as the guide writer's insert thread, are
// not listed).
void PrintThreadTimes(const char* what, const std::map<int, ThreadTimes>& before, double wallMs) {
    std::vector<std::pair<double, QString>> lines;
    for (const auto& [tid, now] : ReadThreadTimes()) {
        const auto it = before.find(tid);
        const CpuTimes start = it != before.end() ? it->second.times : CpuTimes{};
        const double ran = (now.times.run - start.run) / 1e6, waited = (now.times.wait - start.wait) / 1e6;
        if (ran > 50)
            lines.push_back({ran, QStringLiteral("    thread %1 %2: ran %3 ms (%4 %), waited for a CPU %5 ms")
                                      .arg(tid)
                                      .arg(now.name, -16)
                                      .arg(ran, 0, 'f', 0)
                                      .arg(wallMs > 0 ? 100 * ran / wallMs : 0, 0, 'f', 0)
                                      .arg(waited, 0, 'f', 0)});
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("  threads over %s (%.0f ms):\n", what, wallMs);
    for (const auto& line : lines) std::printf("%s\n", qPrintable(line.second));
}

// ---- The lean baseline ----------------------------------------------------

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: %s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

sqlite3* OpenBaseline(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) return nullptr;
    Exec(db, DbHelper::PAGE_SIZE);  // the app's page size for a new file
    for (const char* sql : DbSchema::CREATE_STATEMENTS) Exec(db, sql);
    // The app's journal: WAL, synchronous NORMAL, no checkpoint inside the
    // commit (it runs afterwards, outside the measured time, for both).
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db, "PRAGMA wal_autocheckpoint=0");
    Exec(db, "PRAGMA secure_delete=FAST");  // as the app's guide writer
    return db;
}

// One programme with its texts in place: views into the body, or into the
// parser's string buffer for escaped texts (valid for the whole document).
struct LeanRow {
    int64_t channel, begin, end, duration;
    std::string_view title, description;
};

// simdjson On-Demand over the whole body on this thread, a bare prepared
// insert on a second one, batches handed over through a small queue; then
// the title index rebuild and the commit, as the app's store does.
bool BaselineStore(sqlite3* db, const QByteArray& body, long long& rows) {
    using namespace simdjson;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<LeanRow>> queue;
    bool closing = false, failed = false;
    std::thread inserter([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        bool ok = Exec(db, "BEGIN IMMEDIATE") && Exec(db, "DELETE FROM \"EpgModel\"") &&
                  sqlite3_prepare_v2(db, DbSchema::INSERT_EPG, -1, &st, nullptr) == SQLITE_OK;
        for (;;) {
            std::vector<LeanRow> batch;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !queue.empty() || closing; });
                if (queue.empty()) break;
                batch = std::move(queue.front());
                queue.pop_front();
                changed.notify_all();
            }
            for (const LeanRow& r : batch) {
                if (!ok) break;
                sqlite3_bind_int64(st, 1, r.channel);
                sqlite3_bind_text(st, 2, r.title.data(), int(r.title.size()), SQLITE_STATIC);
                sqlite3_bind_text(st, 3, r.description.data(), int(r.description.size()), SQLITE_STATIC);
                sqlite3_bind_int64(st, 4, r.begin);
                sqlite3_bind_int64(st, 5, r.end);
                sqlite3_bind_int64(st, 6, r.duration);
                ok = sqlite3_step(st) == SQLITE_DONE;
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        ok = ok && Exec(db, DbSchema::REBUILD_EPG_SEARCH) && Exec(db, "COMMIT");
        if (!ok) Exec(db, "ROLLBACK");
        std::lock_guard lock(mutex);
        failed = !ok;
    });
    auto push = [&](std::vector<LeanRow>& batch) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return queue.size() < 4; });
        queue.push_back(std::move(batch));
        batch.clear();
        batch.reserve(2048);
        changed.notify_all();
    };
    // Texts in place: a string without escapes is its raw token.
    auto text = [](ondemand::value v) -> std::string_view {
        std::string_view raw = v.raw_json_token();
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\n')) raw.remove_suffix(1);
        const std::string_view inner = raw.substr(1, raw.size() - 2);
        if (inner.find('\\') == std::string_view::npos) return inner;
        return v.get_string();
    };
    ondemand::parser parser;
    padded_string_view json(body.constData(), size_t(body.size()), size_t(body.capacity()));
    std::vector<LeanRow> batch;
    batch.reserve(2048);
    auto doc = parser.iterate(json);
    for (auto channel : doc["response"]["data"].get_array()) {
        int64_t channelId = 0;
        std::vector<LeanRow> programmes;
        for (auto field : channel.get_object()) {
            const std::string_view key = field.unescaped_key();
            if (key == "channel_id") {
                channelId = field.value().get_int64();
            } else if (key == "epg") {
                for (auto prog : field.value().get_array()) {
                    LeanRow r{};
                    for (auto f : prog.get_object()) {
                        const std::string_view k = f.unescaped_key();
                        if (k == "title")
                            r.title = text(f.value());
                        else if (k == "description")
                            r.description = text(f.value());
                        else if (k == "begin")
                            r.begin = f.value().get_int64();
                        else if (k == "end")
                            r.end = f.value().get_int64();
                        else if (k == "duration")
                            r.duration = f.value().get_int64();
                    }
                    programmes.push_back(r);
                }
            }
        }
        for (LeanRow& r : programmes) {
            r.channel = channelId;
            batch.push_back(r);
            if (batch.size() >= 2048) push(batch);
        }
        rows += (long long)programmes.size();
    }
    if (!batch.empty()) push(batch);
    {
        std::lock_guard lock(mutex);
        closing = true;
        changed.notify_all();
    }
    inserter.join();
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bench::Args args(argc, argv);
    const int channels = args.Int("--channels", 1000), days = args.Int("--days", 14);
    const int runs = args.Int("--runs", 3, 1), follow = args.Int("--follow", 2, 0);
    const bool secure = !args.Flag("--http");
    const quib_standin::GuideStyle style = args.GuideStyle(quib_standin::GuideStyle::Realistic);
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_data_XXXXXX"));
    AppPaths::SetRoot(tmp.path());
    DbHelper::SetMessageHandler([](const QString&) {});

    quib_standin::Options options;
    options.httpsPort = secure ? 0 : -1;
    options.channels = channels;
    options.days = days;
    options.guideStyle = style;
    quib_standin::StandIn standin(options);
    if (!standin.Start()) {
        std::fprintf(stderr, "stand-in: %s\n", standin.LastError().c_str());
        return 1;
    }
    for (const auto& [key, value] : standin.ClientSettings(secure))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    standin.AddUser("bench", "bench-pass");

    Listener listener;
    {
        OrbApiManager chain(&listener);
        chain.AuthorizeUser(QStringLiteral("bench"), QStringLiteral("bench-pass"));
        Spin([&] { return listener.calls > 0; }, 20000);
    }
    if (!listener.ok) return 1;
    std::printf("line-up %d channels, guide %d days (%s), over %s\n", channels, days,
                style == quib_standin::GuideStyle::Realistic ? "realistic" : "plain", secure ? "HTTPS" : "HTTP");
    double bodyBytes = 0;

    auto* manager = new QuibApiManager();
    auto* dialog = new DataLoadingDialog(manager);
    manager->SetDataLoadingDialog(dialog);
    int loaded = 0;
    QObject::connect(manager, &QuibApiManager::OnDataLoadCallback, [&] { ++loaded; });
    // A load that fails ends here instead (and says so in its line).
    int failed = 0;
    QObject::connect(manager, &QuibApiManager::OnStoredDataFallback, [&] { ++loaded, ++failed; });

    std::vector<double> walls, worst, peaks, downloads, stores, baselines, guides;
    // The halves alone, on the same bytes.
    sqlite3* lean = OpenBaseline(tmp.path() + QStringLiteral("/baseline.db"));
    const QUrl guideUrl(QString::fromStdString(standin.MiddlewareBase(secure)) + QStringLiteral("epgall?token=") +
                        AppPrefs::GetToken() + QStringLiteral("&subsystem=80777"));
    std::vector<double> assembled;
    // Each run measures its halves right before its loads, so that the
    // machine's other work drifts as little as possible between the two.
    auto measureHalves = [&](int run) {
        QElapsedTimer t;
        // The download alone as the app downloads the guide: streamed
        // through the client's chunk queue to a thread that takes each chunk
        // and drops it (nothing assembled, parsed or stored).
        {
            auto stream = std::make_shared<BodyStream>();
            bool streamed = false;
            long long drained = 0;
            std::thread drain([&] {
                QByteArray chunk;
                while (stream->Pop(chunk) == BodyStream::Next::Chunk) drained += chunk.size(), chunk = QByteArray();
            });
            const bool trace = qEnvironmentVariableIsSet("BENCH_TRACE");
            const std::map<int, ThreadTimes> threads = trace ? ReadThreadTimes() : std::map<int, ThreadTimes>{};
            t.start();
            auto handle =
                HttpClient::Get(guideUrl, {}, [&](const RequestHandlePtr&, HttpResponse&) { streamed = true; });
            handle->SetMaxBodyBytes(RequestHandle::MAX_GUIDE_BYTES);
            handle->SetBodyStream(stream);
            Spin([&] { return streamed; }, 300000);
            drain.join();
            downloads.push_back(t.elapsed());
            if (trace) PrintThreadTimes("the download alone", threads, downloads.back());
            if (drained <= 0) std::fprintf(stderr, "streamed download got nothing\n");
        }
        // The same bytes assembled whole, for the other halves (this copy's
        // time is only reported: assembling costs page faults and copies the
        // app's download does not pay).
        QByteArray body;
        bool done = false;
        t.restart();
        auto handle = HttpClient::Get(guideUrl, {}, [&](const RequestHandlePtr&, HttpResponse& r) {
            body = std::move(r.body);
            done = true;
        });
        handle->SetMaxBodyBytes(RequestHandle::MAX_GUIDE_BYTES);
        Spin([&] { return done; }, 300000);
        assembled.push_back(t.elapsed());
        bodyBytes = double(body.size());
        // The lean baseline on the same bytes (its own file, replacing the guide it stored before).
        if (body.capacity() < body.size() + qsizetype(simdjson::SIMDJSON_PADDING))
            body.reserve(body.size() + qsizetype(simdjson::SIMDJSON_PADDING));
        long long leanRows = 0;
        t.restart();
        const bool leanOk = BaselineStore(lean, body, leanRows);
        baselines.push_back(t.elapsed());
        if (!leanOk) std::fprintf(stderr, "baseline store failed\n");
        sqlite3_wal_checkpoint_v2(lean, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        std::printf(
            "halves, run %d: download %.0f ms (%.1f MB; assembled whole %.0f ms), baseline parse + store %.0f ms (%lld "
            "rows)\n",
            run, downloads.back(), bodyBytes / 1e6, assembled.back(), baselines.back(), leanRows);
        t.restart();
        EpgAllBody guide(std::move(body));
        bool stored = false;
        auto job = DbHelper::GetInstance().StoreEpgInBackground(
            [guide](EpgWriter& writer) {
                return guide.ForEachProgramme([&writer](const EpgProgrammeView& p) {
                    return writer.Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
                });
            },
            [&](const EpgStoreJob::Result&) { stored = true; });
        Spin([&] { return stored; }, 300000);
        stores.push_back(t.elapsed());
        guide = EpgAllBody();
        std::printf("  app parse + store alone %.0f ms\n", stores.back());
        Spin([] { return false; }, DbHelper::CHECKPOINT_DELAY_MS + 200);
        DbHelper::WaitForBackgroundWork();
    };
    const int pauseMs = qEnvironmentVariableIntValue("BENCH_PAUSE_MS");
    std::unique_ptr<bench::StallWatch> watch;
    if (qEnvironmentVariableIsSet("BENCH_STACKS")) {
        const double ms = qEnvironmentVariable("BENCH_STACKS").toDouble();
        watch = std::make_unique<bench::StallWatch>(ms >= 2 ? ms : 4.0);
    }
    // Each run: a first load on a quiet database (the previous load's journal
    // copy done), then `follow` loads each started as the one before it
    // notified (a refresh within seconds of another: the previous load's
    // background work overlaps it).
    std::vector<double> worstFollowing;
    double worstFollowingMax = 0;
    const int loadsPerRun = 1 + follow;
    for (int load = 0; load < runs * loadsPerRun; ++load) {
        const int run = load / loadsPerRun;
        const bool first = load % loadsPerRun == 0;
        if (first) measureHalves(run);
        if (!first && pauseMs > 0) Spin([] { return false; }, pauseMs);
        if (!first && qEnvironmentVariableIsSet("BENCH_CHECKPOINT")) {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) std::printf("  journal mode %s\n", sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            int log = -1, done = -1;
            QElapsedTimer t;
            t.start();
            const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
            std::printf("  checkpoint rc %d: %d of %d frames, %lld ms\n", rc, done, log, t.elapsed());
            sqlite3_close(db);
        }
        ChannelPrefs::SetChannelUpdate(0);
        ChannelPrefs::SetEpgUpdate(0);
        std::vector<double> gaps;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        double worstAt = 0, worstGap = 0, worstWait = 0;
        const int schedFd = open("/proc/thread-self/schedstat", O_RDONLY);
        CpuTimes lastTimes = ReadCpuTimes(schedFd);
        auto record = [&] {
            const qint64 now = clock.nsecsElapsed();
            const CpuTimes times = ReadCpuTimes(schedFd);
            gaps.push_back((now - last) / 1e6);
            if (gaps.back() > worstGap)
                worstGap = gaps.back(), worstAt = last / 1e6, worstWait = (times.wait - lastTimes.wait) / 1e6;
            last = now;
            lastTimes = times;
            if (watch) watch->Beat();
        };
        QObject::connect(&tick, &QTimer::timeout, record);
        if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
            QObject::connect(dialog, &DataLoadingDialog::messageChanged, [&] {
                std::printf("  %8.1f ms %s\n", clock.nsecsElapsed() / 1e6, qPrintable(dialog->Message()));
            });
            QObject::connect(dialog, &DataLoadingDialog::activeChanged, [&] {
                std::printf("  %8.1f ms dialog %s\n", clock.nsecsElapsed() / 1e6,
                            dialog->IsActiveSelf() ? "shown" : "hidden");
            });
        }
        // The guide part of the load: from the guide's request (its dialog
        // text) to the notification.
        double guideAt = -1;
        std::map<int, ThreadTimes> guideThreads;
        const QString guideText = StringConstants::DOWNLOAD_CHANNELS_SCHEDULE();
        QObject::connect(dialog, &DataLoadingDialog::messageChanged, [&] {
            if (guideAt < 0 && dialog->Message() == guideText) {
                guideAt = clock.nsecsElapsed() / 1e6;
                if (qEnvironmentVariableIsSet("BENCH_TRACE")) guideThreads = ReadThreadTimes();
            }
        });
        // When the guide's body is all in (its progress reaches the end).
        double bodyInAt = -1;
        QObject::connect(dialog, &DataLoadingDialog::progressChanged, [&] {
            if (guideAt < 0 || bodyInAt >= 0 || bodyBytes <= 0) return;
            const QString text = dialog->ProgressText();  // "446.6 MB" (the guide is chunked: no total)
            if (text.endsWith(QLatin1String(" MB")) &&
                text.chopped(3).toDouble() >= bodyBytes / (1024.0 * 1024.0) - 0.05)
                bodyInAt = clock.nsecsElapsed() / 1e6;
        });
        tick.start(1);
        const int before = loaded, failedBefore = failed;
        const double residentBefore = StatusMb("VmRSS:");
        ResetPeak();
        QElapsedTimer wall;
        wall.start();
        static std::string label;
        label = "run " + std::to_string(run) + (first ? " first load" : " following load");
        if (watch) watch->Arm(true, label.c_str());
        manager->AbortRequests();
        manager->LoadChannelList();
        // The load itself is one call on the main thread: count it as a gap too.
        record();
        if (!Spin([&] { return loaded > before; }, 300000)) {
            std::fprintf(stderr, "run %d: no notification (%s)\n", run, label.c_str());
            return 1;
        }
        tick.stop();
        if (schedFd >= 0) close(schedFd);
        if (watch) watch->Arm(false);
        const double peak = StatusMb("VmHWM:") - residentBefore;
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::printf("  longest gap %.1f ms from %.1f ms\n", worstGap, worstAt);
        QObject::disconnect(dialog, nullptr, nullptr, nullptr);
        const double seconds = wall.elapsed() / 1e3;
        const double longest = *std::max_element(gaps.begin(), gaps.end());
        if (first) {
            if (guideAt >= 0) guides.push_back(clock.nsecsElapsed() / 1e6 - guideAt);
            if (guideAt >= 0 && bodyInAt >= 0)
                std::printf("  guide body all in after %.0f ms, stored %.0f ms later\n", bodyInAt - guideAt,
                            clock.nsecsElapsed() / 1e6 - bodyInAt);
            if (guideAt >= 0 && qEnvironmentVariableIsSet("BENCH_TRACE"))
                PrintThreadTimes("the guide part of the load", guideThreads, clock.nsecsElapsed() / 1e6 - guideAt);
            walls.push_back(seconds);
            peaks.push_back(peak);
            worst.push_back(longest);
        } else {
            if (load % loadsPerRun == 1) worstFollowing.push_back(0);
            worstFollowing.back() = std::max(worstFollowing.back(), longest);
            worstFollowingMax = std::max(worstFollowingMax, longest);
        }
        std::printf(
            "run %d, %s: %.2f s to the notification%s, %d programmes; main-thread gaps: longest %.1f ms (%.1f of it "
            "ready but without a CPU), p99 %.1f ms, p50 %.2f ms\n",
            run, first ? "first load" : "following load", seconds,
            failed > failedBefore ? " (FAILED, stored data kept)" : "", DbHelper::GetInstance().GetEpgCount(), longest,
            worstWait, Percentile(gaps, 0.99), Percentile(gaps, 0.5));
    }
    sqlite3_close(lean);
    std::printf("median: %.2f s load, %.1f ms longest main-thread gap", Median(walls), Median(worst));
    if (follow > 0)
        std::printf("; following loads: %.1f ms (median of each run's worst), %.1f ms at worst", Median(worstFollowing),
                    worstFollowingMax);
    std::printf("\n");
    const double bodyMb = bodyBytes / (1024.0 * 1024.0);
    const double slower = std::max(Median(downloads), Median(baselines));
    std::printf(
        "guide part of the first loads: %.0f ms median; slower half alone %.0f ms; target ratio <= 1.1, peak "
        "growth <= 0.5 x body\n",
        Median(guides), slower);
    std::printf(
        "result: load total=%.0f download=%.0f store=%.0f stall_max=%.1f stall_max_second=%.1f peak_rss_growth=%.0f "
        "body=%.0f guide=%.0f baseline=%.0f ratio=%.2f rss_per_body=%.2f\n",
        Median(walls) * 1000.0, Median(downloads), Median(stores), Median(worst), Median(worstFollowing), Median(peaks),
        bodyMb, Median(guides), Median(baselines), slower > 0 ? Median(guides) / slower : 0,
        bodyMb > 0 ? Median(peaks) / bodyMb : 0);
    if (watch) watch->Report();
    manager->Destroy();
    QCoreApplication::processEvents();
    DbHelper::ReleaseInstance();
    return 0;
}
