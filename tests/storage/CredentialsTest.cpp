/*
 * Checks where user name, password and token end up: in the keyring if there is one, otherwise in
 * memory, and in neither case in a file. Each test gets a temporary root of its own, and reloading
 * AppPrefs stands for a new run of the program. The cases without a usable keyring need another
 * session bus, so RunChildWithBus starts this same program again with a changed address and the
 * disabled test does the work there. The parent judges that run by exit code, output and duration.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "engine/AppPaths.h"
#include "platform/CredentialStore.h"
#include "platform/SettingsStore.h"
#include "storage/AppPrefs.h"

namespace com::fendo::quib::tv {
namespace {

// Counted rather than just searched for: none may appear with a working keyring, and exactly one
// without, however many values are written.
const QString kNoStorageWarning = QStringLiteral("No protected credential storage available");

// Files under `dir` whose bytes contain `secret`.
QStringList FilesContaining(const QString& dir, const QByteArray& secret) {
    // Hidden files are included because settings often live in them. The search is on raw bytes,
    // so callers pass the UTF-8 form of a secret; a file that cannot be opened adds no hit.
    QStringList hits;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)) hits << file.fileName();
    }
    return hits;
}

class CredentialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembered before the ASSERT, so that TearDown can restore it even if the temporary
        // directory is invalid.
        _previousRoot = AppPaths::Root();
        ASSERT_TRUE(_root.isValid());
        AppPaths::SetRoot(_root.path());
        // Comes after the change of root, so that nothing read under the previous root remains in
        // use.
        AppPrefs::ReloadForTests();
    }
    void TearDown() override {
        AppPrefs::ReloadForTests();
        AppPaths::SetRoot(_previousRoot);
    }
    QTemporaryDir _root;
    QString _previousRoot;
};

// Needs the unlocked test keyring of scripts/test (a session bus with the Secret Service).
TEST_F(CredentialsTest, RoundTripThroughTheKeyringAndAcrossReload) {
    if (qEnvironmentVariableIsEmpty("QUIB_TEST_KEYRING")) GTEST_SKIP() << "no test keyring (run through scripts/test)";
    test::LogCapture log;
    // The process id makes the text unique to this run, so an older entry cannot pass for it:
    // process 4242 uses "p4ss-é-4242". The accented letter also tests that the encoding survives
    // the round trip.
    const QString password = QStringLiteral("p4ss-\u00e9-%1").arg(QCoreApplication::applicationPid());
    AppPrefs::SetUsername(QStringLiteral("viewer@example.com"));
    AppPrefs::SetPassword(password);
    AppPrefs::SetToken(QStringLiteral("tok-123"));
    AppPrefs::SetToken(QStringLiteral("tok-456"));  // the later write wins
    // Writes finish in the background. Reloading before they are done could read the earlier token
    // or none.
    ASSERT_TRUE(CredentialStore::Instance().WaitForWrites());
    ASSERT_TRUE(CredentialStore::Instance().IsProtected()) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(log.Count(kNoStorageWarning), 0);

    AppPrefs::ReloadForTests();  // a new run: everything read from the keyring again
    EXPECT_EQ(AppPrefs::GetUsername(), "viewer@example.com");
    EXPECT_EQ(AppPrefs::GetPassword(), password);
    EXPECT_EQ(AppPrefs::GetToken(), "tok-456");
    EXPECT_TRUE(FilesContaining(_root.path(), password.toUtf8()).isEmpty());
    EXPECT_TRUE(FilesContaining(_root.path(), "tok-456").isEmpty());

    // Another root is another run's namespace: it sees none of these entries.
    QTemporaryDir other;
    // The root is changed before the reload, since the entries are looked up for the root in
    // force. Missing entries then give the defaults, "-1" for the token and an empty password.
    AppPaths::SetRoot(other.path());
    AppPrefs::ReloadForTests();
    EXPECT_EQ(AppPrefs::GetToken(), "-1");
    EXPECT_EQ(AppPrefs::GetPassword(), "");
}

// Runs in a child process whose session bus address leads nowhere (see below).
TEST_F(CredentialsTest, DISABLED_ChildWithoutProtectedStorage) {
    // The name's DISABLED_ prefix keeps this test out of ordinary runs, where the bus may well
    // work. The capture starts before the reload so that it also catches a warning given at first
    // use.
    test::LogCapture log;
    AppPrefs::ReloadForTests();
    const QString password = QStringLiteral("child-secret-%1").arg(QCoreApplication::applicationPid());
    AppPrefs::SetUsername(QStringLiteral("viewer"));
    AppPrefs::SetPassword(password);
    AppPrefs::SetToken(QStringLiteral("child-token"));
    // Writes the password once more, so that the count below shows that repeated writes do not
    // repeat the warning.
    AppPrefs::SetPassword(password);
    CredentialStore::Instance().WaitForWrites();
    EXPECT_FALSE(CredentialStore::Instance().IsProtected());
    EXPECT_EQ(AppPrefs::GetUsername(), "viewer");
    EXPECT_EQ(AppPrefs::GetPassword(), password);
    EXPECT_EQ(AppPrefs::GetToken(), "child-token");
    EXPECT_EQ(log.Count(kNoStorageWarning), 1) << log.Lines().join('\n').toStdString();
    // Plain settings still work beside it, and no secret reached any file.
    AppPrefs::SetMediaServer(QStringLiteral("https://media.example/"));
    AppPrefs::SetUpdateInterval(12);
    EXPECT_FALSE(SettingsStore::Instance().HasKey(QStringLiteral("KEY_PASSWORD")));
    EXPECT_EQ(FilesContaining(_root.path(), password.toUtf8()), QStringList());
    EXPECT_EQ(FilesContaining(_root.path(), "child-token"), QStringList());
    // Settings may also be written under the user's home, outside the test's root, so that place
    // is searched as well.
    EXPECT_EQ(FilesContaining(QDir::homePath() + QStringLiteral("/.config"), password.toUtf8()), QStringList());
}

// The values before a result is known are those of a failure: -1 never equals the expected exit
// code 0.
struct ChildRun {
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString output;
};

// Runs the child test above with the session bus address `busAddress`.
ChildRun RunChildWithBus(const QString& busAddress) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("QUIB_TEST_KEYRING"), QStringLiteral("1"));  // this bus is the test's own
    env.remove(QStringLiteral("DISPLAY"));
    // Log lines and test results may go to different streams; merged, they can both be searched in
    // the output.
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    // Measures the whole life of the child, including its start, so the bounds in the tests have
    // to leave room for that.
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=CredentialsTest.DISABLED_ChildWithoutProtectedStorage")});
    ChildRun run;
    if (!child.waitForFinished(30000)) child.kill();
    run.elapsedMs = timer.elapsed();
    // A crashed child has no meaningful exit code, so it is reported as -1.
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

TEST_F(CredentialsTest, WithoutSessionBusKeepsCredentialsInMemoryOnly) {
    const ChildRun run = RunChildWithBus(QStringLiteral("unix:path=/nonexistent/quib-no-bus"));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.output.toStdString();
    // No bus fails fast; the time-out is for a storage that does not answer.
    EXPECT_LT(run.elapsedMs, CredentialStore::kDefaultTimeoutMs) << run.output.toStdString();
}

// Owns the storage's bus name and never answers a call.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true marks the call as handled, so Qt sends no error reply of its own. With false
    // the caller would get an error at once and its time-out would never be tested.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

TEST_F(CredentialsTest, StorageThatNeverAnswersTimesOutToMemory) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir busDir;
    const QString config = busDir.filePath(QStringLiteral("bus.conf"));
    {
        // The block closes the file, so the whole text is on disk before the daemon reads it.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(busDir.path())
                       .toUtf8());
    }
    QProcess daemon;
    // Without forking the daemon stays the direct child of this QProcess, so terminate reaches it.
    // Its first output line is the address to connect to.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                 QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    ASSERT_TRUE(daemon.waitForStarted());
    // Waits for a complete line, since part of an address would be useless to the child.
    ASSERT_TRUE(test::WaitUntil([&] { return daemon.canReadLine(); }, 5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Lives in a block of its own because a named connection closes only when no
        // QDBusConnection object refers to it any more; disconnectFromBus comes after the block.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("quib-silent-storage"));
        ASSERT_TRUE(bus.isConnected());
        SilentService silent;
        // SubPath sends calls for every path below the root to the silent object. It is registered
        // before the name is taken, so no caller finds the name without it.
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

        const ChildRun run = RunChildWithBus(address);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("no answer within"))) << run.output.toStdString();
        // The lower bound shows that the child really waited, with a tenth allowed for a timer
        // that fires early. The upper one leaves 5 s for starting up and for the rest of the test.
        EXPECT_GE(run.elapsedMs, CredentialStore::kDefaultTimeoutMs * 9 / 10);  // coarse timer
        EXPECT_LT(run.elapsedMs, CredentialStore::kDefaultTimeoutMs + 5000) << run.output.toStdString();
        // Done while the object still exists; it is destroyed at the end of this block, before the
        // connection.
        bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("quib-silent-storage"));
    // Asks the daemon to end and gives it up to 5 s, so that it is normally gone before its
    // directory is removed.
    daemon.terminate();
    daemon.waitForFinished(5000);
}

}  // namespace
}  // namespace com::fendo::quib::tv
