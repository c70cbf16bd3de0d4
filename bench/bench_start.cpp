// Start-up time: the real app binary started as a new process with a stored
// session, against the stand-in service, from the fork to the home screen
// drawn and to the first picture of the home preview on the screen.
//
// Reproduce (from the repository root):
//
//     scripts/prepare-assets build/main && JOBS=4 scripts/build --target quib-tv bench_start &&
//     build/main/bench/bench_start
//
// The benchmark brings its own surroundings, so nothing of a desktop session
// is touched: a D-Bus session bus, an unlocked keyring in it (the stored
// session is read from there, as on a viewer's machine), an X server (Xvfb;
// --offscreen runs the app without one) and the stand-in service on loopback
// HTTPS (1000 channels x 14 days unless --channels/--days say otherwise). The
// app runs with QUIB_START_TRACE=1 and writes its time stamps to stderr
// (engine/StartTrace.h); each is taken relative to the moment just before
// the fork.
//
// Cases, interleaved, --runs times each (5):
//  - warm: line-up and guide stored and fresh; the start-up chain, home,
//    the stream address and the preview;
//  - fresh: the database removed before the start (a first start after
//    sign-in, or a cache gone stale): home loads the line-up and the guide;
//    the run waits for the guide to be stored as well;
//  - baseline: this binary started again as a bare Qt Quick process (the
//    same QML engine and window type, one rectangle) until its first frame is
//    drawn: what any Qt Quick app pays before it can show anything. The floor
//    of "home" is this plus the splash's 2 s minimum.
// Figures are medians over the runs (min-max in the table). It ends with
//     result: start home=<ms> picture=<ms> picture_fresh=<ms> baseline_window=<ms> floor=<ms>
// (home: warm runs; picture: warm; picture_fresh: fresh).
//
// Options: --runs N, --channels N, --days N, --offscreen, --app PATH (default
// the build's app/quib-tv next to this bench), --verbose (every mark of every run).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/StartTrace.h"
#include "platform/CredentialStore.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"

using namespace com::fendo::quib::tv;

namespace {

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The bare Qt Quick process of the baseline: one window, one rectangle, the
// first frame marked.
int RunBaselineChild(int argc, char** argv) {
    StartTrace::Mark("main");
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nWindow { width: 1280; height: 720; visible: true; color: \"black\";"
        " Rectangle { anchors.centerIn: parent; width: 200; height: 100; color: \"#2060c0\" } }",
        QUrl());
    QObject* root = component.create();
    auto* window = qobject_cast<QQuickWindow*>(root);
    if (!window) {
        std::fprintf(stderr, "baseline: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { StartTrace::MarkOnce("first-frame"); }, Qt::DirectConnection);
    return app.exec();
}

// A helper process of the surroundings, stopped (by its id) when it goes.
struct Helper {
    QProcess process;
    ~Helper() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
};

// One start of a child: its marks in ms after the fork.
struct Marks {
    std::map<std::string, double> at;
    bool Has(const std::string& name) const { return at.count(name) > 0; }
    double Get(const std::string& name) const {
        auto it = at.find(name);
        return it == at.end() ? -1 : it->second;
    }
};

// Starts `program` and reads its marks until every mark of `until` has come
// (or `timeoutMs`), then, once `settled` holds (or 20 s), stops it.
Marks RunChild(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const std::vector<std::string>& until, int timeoutMs, bool verbose,
               const std::function<bool()>& settled = {}) {
    Marks marks;
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardOutputFile(QProcess::nullDevice());
    QByteArray pending;
    long long forkNs = 0;
    auto done = [&] {
        for (const std::string& name : until)
            if (!marks.Has(name)) return false;
        return true;
    };
    QObject::connect(&child, &QProcess::readyReadStandardError, [&] {
        pending += child.readAllStandardError();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (!line.startsWith("start-trace: ")) {
                if (verbose) std::fprintf(stderr, "  | %s\n", line.constData());
                continue;
            }
            const QList<QByteArray> parts = line.mid(13).split(' ');
            if (parts.size() < 3 || !parts[2].startsWith("mono_ns=")) continue;
            const long long ns = parts[2].mid(8).toLongLong();
            const std::string name = parts[0].toStdString();
            if (!marks.Has(name)) marks.at[name] = (ns - forkNs) / 1e6;
            if (verbose) std::fprintf(stderr, "  %-16s %8.1f ms\n", name.c_str(), (ns - forkNs) / 1e6);
        }
    });
    forkNs = MonotonicNs();
    child.start(program, args);
    if (!child.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return marks;
    }
    QElapsedTimer wall;
    wall.start();
    while (!done() && wall.elapsed() < timeoutMs && child.state() != QProcess::NotRunning) child.waitForReadyRead(50);
    wall.restart();
    while (settled && !settled() && wall.elapsed() < 20000 && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(50);
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    return marks;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Args args(argc, argv);
    if (args.Flag("--baseline-child")) return RunBaselineChild(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = args.Int("--runs", 5, 1), channels = args.Int("--channels", 1000), days = args.Int("--days", 14);
    const bool offscreen = args.Flag("--offscreen"), verbose = args.Flag("--verbose");
    const QString appPath =
        QFileInfo(args.Text("--app", QCoreApplication::applicationDirPath() + QStringLiteral("/../app/quib-tv")))
            .absoluteFilePath();
    if (!QFileInfo(appPath).isExecutable()) {
        std::fprintf(stderr, "no app at %s (build the target quib-tv, or pass --app)\n", qPrintable(appPath));
        return 1;
    }

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_start_XXXXXX"));
    const QString home = tmp.path() + QStringLiteral("/home");
    const QString runtime = tmp.path() + QStringLiteral("/xdg");
    const QString keyringHome = tmp.path() + QStringLiteral("/keyring");
    for (const QString& d : {home, runtime, keyringHome}) QDir().mkpath(d);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // ---- Surroundings: session bus, keyring, X server, stand-in ----
    Helper bus;
    bus.process.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.process.waitForReadyRead(10000)) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    const QByteArray busAddress = bus.process.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(busAddress));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    Helper keyring;
    {
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("HOME"), keyringHome);
        keyring.process.setProcessEnvironment(env);
        // It forks its daemon (which ends with the bus) and exits once the
        // login collection is unlocked with the password from stdin.
        keyring.process.start(QStringLiteral("gnome-keyring-daemon"),
                              {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!keyring.process.waitForStarted(10000)) {
            std::fprintf(stderr, "gnome-keyring-daemon did not start\n");
            return 1;
        }
        keyring.process.write("quib-bench");
        keyring.process.closeWriteChannel();
        keyring.process.waitForFinished(10000);
    }

    Helper xserver;
    if (!offscreen) {
        xserver.process.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xserver.process.waitForReadyRead(10000)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        const QString display = QStringLiteral(":") + QString::fromLatin1(xserver.process.readLine().trimmed());
        base.insert(QStringLiteral("DISPLAY"), display);
        base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    } else {
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    quib_standin::Options options;
    options.channels = channels;
    options.days = days;
    options.checkDeviceSlot = true;
    options.tokenLifetimeSec = 86400;
    quib_standin::StandIn standin(options);
    if (!standin.Start()) {
        std::fprintf(stderr, "stand-in: %s\n", standin.LastError().c_str());
        return 1;
    }
    const QString settingsFile = tmp.path() + QStringLiteral("/settings.ini");
    {
        std::ofstream out(settingsFile.toStdString());
        out << "[General]\n";
        for (const auto& [key, value] : standin.ClientSettings(true)) out << key << "=\"" << value << "\"\n";
    }

    // ---- The stored session, in the keyring the app reads ----
    AppPaths::SetRoot(home);
    BuildSettings::Init({QStringLiteral("--settings"), settingsFile});
    // The keyring answers once it has registered on the bus.
    QElapsedTimer wait;
    wait.start();
    bool stored = false;
    while (!stored && wait.elapsed() < 10000) {
        CredentialStore::ResetForTests();
        AppPrefs::ReloadForTests();
        if (!CredentialStore::Instance().IsProtected()) {
            QThread::msleep(100);
            continue;
        }
        AppPrefs::SetUsername(QStringLiteral("demo"));
        AppPrefs::SetPassword(QStringLiteral("demo1234"));
        AppPrefs::SetToken(QStringLiteral("stored-session"));
        stored = CredentialStore::Instance().WaitForWrites(5000) && CredentialStore::Instance().IsProtected();
        if (!stored) QThread::msleep(100);
    }
    if (!stored) {
        std::fprintf(stderr, "the keyring took no session\n");
        return 1;
    }

    QProcessEnvironment appEnv = base;
    appEnv.insert(QStringLiteral("QUIB_START_TRACE"), QStringLiteral("1"));
    appEnv.insert(QStringLiteral("QUIB_NULL_AUDIO"), QStringLiteral("1"));
    const QStringList appArgs{QStringLiteral("--settings"), settingsFile, QStringLiteral("--home"), home};
    const QString database = home + QStringLiteral("/data/QuibDatabase.db");
    // After a guide store the app copies the journal into the file and
    // truncates it a few seconds later; a start after a kill before that
    // first reads the whole journal (~70 ms for a 1000 x 14 guide). A viewer's
    // app runs on after a store, so the fresh runs wait for it.
    auto journalSettled = [&] { return QFileInfo(database + QStringLiteral("-wal")).size() < (1 << 20); };
    auto removeDatabase = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(database + QLatin1String(suffix));
    };

    std::printf("start-up of %s: %d channels x %d days, %s, %d runs; load average %s\n", qPrintable(appPath), channels,
                days, offscreen ? "offscreen" : "Xvfb", runs, qPrintable(LoadAverage()));
    // The first start fills the database (and the file caches); not counted.
    removeDatabase();
    const Marks prime = RunChild(appPath, appArgs, appEnv, {"picture", "guide-stored"}, 90000, verbose, journalSettled);
    if (!prime.Has("guide-stored")) {
        std::fprintf(stderr, "the first start stored no guide (marks: %zu)\n", prime.at.size());
        return 1;
    }

    const std::vector<std::string> columns = {"main",          "application", "prefs",     "qml",
                                              "first-frame",   "splash",      "signed-in", "home",
                                              "lineup-stored", "preview-url", "picture",   "guide-stored"};
    std::vector<Marks> warm, fresh, bare;
    for (int run = 0; run < runs; ++run) {
        if (verbose) std::fprintf(stderr, "warm %d\n", run + 1);
        warm.push_back(RunChild(appPath, appArgs, appEnv, {"picture"}, 30000, verbose));
        removeDatabase();
        if (verbose) std::fprintf(stderr, "fresh %d\n", run + 1);
        fresh.push_back(
            RunChild(appPath, appArgs, appEnv, {"picture", "guide-stored"}, 90000, verbose, journalSettled));
        QProcessEnvironment bareEnv = base;
        bareEnv.insert(QStringLiteral("QUIB_START_TRACE"), QStringLiteral("1"));
        bare.push_back(RunChild(QCoreApplication::applicationFilePath(), {QStringLiteral("--baseline-child")}, bareEnv,
                                {"first-frame"}, 20000, verbose));
    }

    auto column = [](const std::vector<Marks>& set, const std::string& name) {
        std::vector<double> v;
        for (const Marks& m : set)
            if (m.Has(name)) v.push_back(m.Get(name));
        return v;
    };
    auto printCase = [&](const char* title, const std::vector<Marks>& set) {
        std::printf("\n%s (ms after the fork: median [min-max] over %zu runs)\n", title, set.size());
        for (const std::string& name : columns) {
            const std::vector<double> v = column(set, name);
            if (v.empty()) continue;
            std::printf("  %-14s %7.0f  [%5.0f-%5.0f]%s\n", name.c_str(), Median(v),
                        *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                        v.size() < set.size() ? "  (not in every run)" : "");
        }
    };
    printCase("warm cache", warm);
    printCase("fresh cache", fresh);
    printCase("baseline: bare Qt Quick window", bare);

    const double home_ = Median(column(warm, "home"));
    const double picture = Median(column(warm, "picture"));
    const double pictureFresh = Median(column(fresh, "picture"));
    const double window = Median(column(bare, "first-frame"));
    std::printf("\nload average after: %s\n", qPrintable(LoadAverage()));
    std::printf("result: start home=%.0f picture=%.0f picture_fresh=%.0f baseline_window=%.0f floor=%.0f\n", home_,
                picture, pictureFresh, window, window + 2000.0);
    return 0;
}
