// The app binary itself, started as a new process with a stored session
// against the stand-in, driven with keys under the test run's X server and
// ended by SIGTERM (as a desktop session ends it): the orderly quit runs, the
// process exits with status 0, and what the viewer did before is on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fstream>
#include <memory>
#include <sqlite3.h>

#include "TestEnv.h"
#include "engine/AppPaths.h"
#include "platform/CredentialStore.h"
#include "platform/SettingsStore.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {
namespace {

// The app's standard error, read as it comes: start-up marks and log lines.
class AppProcess {
public:
    ~AppProcess() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
    bool WaitFor(const QString& text, int timeoutMs) {
        QElapsedTimer wall;
        wall.start();
        while (!output.contains(text)) {
            if (wall.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) return false;
            process.waitForReadyRead(50);
            output += QString::fromLocal8Bit(process.readAllStandardError());
        }
        return true;
    }
    QProcess process;
    QString output;
};

// xdotool against the test run's X server.
bool XKeys(const QString& display, const QStringList& args) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), args);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

int CountRows(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

class AppQuit : public ::testing::Test {
protected:
    void SetUp() override {
        display = qEnvironmentVariable("QUIB_TEST_X_DISPLAY");
        if (qEnvironmentVariableIsEmpty("QUIB_TEST_KEYRING") || display.isEmpty())
            GTEST_SKIP() << "needs the test run's keyring and X server (scripts/test)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool missing";
    }

    // The stand-in with `options`, a stored session in the keyring entries of
    // the app's home, and the app started on it.
    void StartApp(quib_standin::Options options) {
        options.checkDeviceSlot = true;
        options.tokenLifetimeSec = 86400;
        standin = std::make_unique<quib_standin::StandIn>(options);
        ASSERT_TRUE(standin->Start()) << standin->LastError();
        const QString buildSettings = tmp.filePath(QStringLiteral("build.ini"));
        {
            std::ofstream out(buildSettings.toStdString());
            out << "[General]\n";
            for (const auto& [key, value] : standin->ClientSettings(true)) out << key << "=\"" << value << "\"\n";
        }
        const QString home = tmp.filePath(QStringLiteral("home"));
        const QString testRoot = AppPaths::Root();
        DbHelper::ReleaseInstance();
        AppPaths::SetRoot(home);
        CredentialStore::ResetForTests();
        AppPrefs::ReloadForTests();
        const bool keyring = CredentialStore::Instance().IsProtected();
        AppPrefs::SetUsername(QStringLiteral("demo"));
        AppPrefs::SetPassword(QStringLiteral("demo1234"));
        AppPrefs::SetToken(QStringLiteral("stored-session"));
        const bool written = CredentialStore::Instance().WaitForWrites();
        SettingsStore::ResetForTests();
        database = AppPaths::DataDir() + QStringLiteral("/QuibDatabase.db");
        settings = AppPaths::ConfigDir() + QLatin1Char('/') + QLatin1String(SettingsStore::SETTINGS_FILE_NAME);
        AppPaths::SetRoot(testRoot);
        CredentialStore::ResetForTests();
        AppPrefs::ReloadForTests();
        ASSERT_TRUE(keyring && written) << "the keyring took no session";

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("QUIB_START_TRACE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUIB_NULL_AUDIO"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUIB_VIDEO_RENDER"), QStringLiteral("software"));
        app.process.setProcessEnvironment(env);
        app.process.start(QStringLiteral(QUIB_APP),
                          {QStringLiteral("--settings"), buildSettings, QStringLiteral("--home"), home});
        ASSERT_TRUE(app.process.waitForStarted(10000));
    }

    // SIGTERM, as a desktop session ends the app; true once it has ended.
    bool Terminate(int timeoutMs) {
        if (::kill(static_cast<pid_t>(app.process.processId()), SIGTERM) != 0) return false;
        const bool ended = app.process.waitForFinished(timeoutMs);
        app.output += QString::fromLocal8Bit(app.process.readAllStandardError());
        return ended;
    }
    int Count(const char* sql) const { return CountRows(database, sql); }

    QString display, database, settings;
    std::unique_ptr<quib_standin::StandIn> standin;
    QTemporaryDir tmp;
    AppProcess app;
};

// Home, the player, the channel list, a favourite by a long OK, and SIGTERM
// while the list is still open (its edit not written yet).
TEST_F(AppQuit, SigtermWhileAFavouriteIsPendingExitsCleanlyWithItStored) {
    quib_standin::Options options;
    options.channels = 6;
    options.days = 1;
    StartApp(options);
    ASSERT_TRUE(app.WaitFor(QStringLiteral("start-trace: guide-stored"), 60000)) << app.output.toStdString();
    ASSERT_TRUE(app.WaitFor(QStringLiteral("start-trace: picture"), 30000)) << app.output.toStdString();

    // The pointer over the window gives it the keys (no window manager).
    ASSERT_TRUE(XKeys(display, {QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("360")}));
    QThread::msleep(300);
    ASSERT_TRUE(XKeys(display, {QStringLiteral("key"), QStringLiteral("Return")}));  // watch now: the player
    QThread::msleep(1000);
    ASSERT_TRUE(XKeys(display, {QStringLiteral("key"), QStringLiteral("Left")}));  // the channel list
    QThread::msleep(1000);
    ASSERT_TRUE(XKeys(display, {QStringLiteral("keydown"), QStringLiteral("Return")}));
    QThread::msleep(1600);  // a long OK: the highlighted channel becomes a favourite
    ASSERT_TRUE(XKeys(display, {QStringLiteral("keyup"), QStringLiteral("Return")}));
    QThread::msleep(500);
    EXPECT_EQ(Count("SELECT count(*) FROM FavoriteChannelId"), 0) << "written when the list closes";

    ASSERT_TRUE(Terminate(20000)) << "the app did not end after SIGTERM";
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << app.output.toStdString();
    EXPECT_EQ(app.process.exitCode(), 0) << app.output.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM FavoriteChannelId"), 1) << app.output.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM ChannelModel WHERE Id < 0"), 1);
    QSettings written(settings, QSettings::IniFormat);
    EXPECT_NE(written.value(QStringLiteral("KEY_CHANNEL_UPDATE")).toLongLong(), 0) << "the data stamps";
    EXPECT_NE(written.value(QStringLiteral("KEY_EPG_UPDATE")).toLongLong(), 0);
}

// SIGTERM while a guide download has stopped mid-body and its store holds
// the database's write lock: the store is cancelled at once (no partial
// guide, no guide stamp), the app ends within seconds with status 0, and
// the line-up stored before stays.
TEST_F(AppQuit, SigtermDuringAStalledGuideStoreCancelsItAndExitsCleanly) {
    quib_standin::Options options;
    options.channels = 60;
    options.days = 2;
    {
        quib_standin::StandIn sizing(options);
        const size_t body = sizing.EpgAllJson().size();
        StartApp(options);
        standin->InjectFault("epgall", quib_standin::Fault::StallMidBody(int64_t(body * 0.7)));
    }
    ASSERT_TRUE(app.WaitFor(QStringLiteral("start-trace: lineup-stored"), 60000)) << app.output.toStdString();
    QElapsedTimer wall;
    wall.start();
    bool locked = false;
    while (!locked && wall.elapsed() < 20000) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(database).constData(), &db);
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        locked = rc == SQLITE_BUSY;
        if (!locked) QThread::msleep(20);
    }
    ASSERT_TRUE(locked) << "the guide store never held the write lock";
    const int channels = Count("SELECT count(*) FROM ChannelModel");
    EXPECT_GT(channels, 0);

    wall.restart();
    ASSERT_TRUE(Terminate(20000)) << "the app did not end after SIGTERM";
    EXPECT_LT(wall.elapsed(), 5000) << "the quit waited for the stalled download";
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << app.output.toStdString();
    EXPECT_EQ(app.process.exitCode(), 0) << app.output.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM EpgModel"), 0) << "no part of the cancelled guide";
    EXPECT_EQ(Count("SELECT count(*) FROM ChannelModel"), channels);
    QSettings written(settings, QSettings::IniFormat);
    EXPECT_NE(written.value(QStringLiteral("KEY_CHANNEL_UPDATE")).toLongLong(), 0);
    EXPECT_EQ(written.value(QStringLiteral("KEY_EPG_UPDATE")).toLongLong(), 0) << "the guide is not stamped";
}

}  // namespace
}  // namespace com::fendo::quib::tv
