/*
 * Checks what the start-up screen does with a stored session: which scene it opens, when, and what
 * it keeps or wipes on the way. Two clocks are at work. The screen's display time and retries run
 * on frame time, which moves only when a test runs frames through ManualTime, while the network
 * and keyring answer in real time, which WaitUntil lets pass. A test therefore prepares the
 * session and faults first, opens the screen, and then advances the two clocks in the order its
 * case needs. Scenes and their opening times are collected by the fixture.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "SessionFixture.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "platform/CredentialStore.h"
#include "session/ApplicationSplashScreen.h"
#include "session/AuthUtils.h"
#include "session/SceneNavigation.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;
using namespace com::fendo::quib::tv::test;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class SplashScreenTest : public SessionFixture {
protected:
    // The QPointer is null if the screen has already been deleted, for instance after a scene
    // change. The frame after Destroy comes before the fixture's own teardown, so the screen is
    // dealt with while its surroundings still exist.
    void TearDown() override {
        if (_splash) _splash->Destroy();
        _time.Frame();
        SessionFixture::TearDown();
    }
    // Creates the screen and runs its first frame (the screen starts); returns the start time.
    double Open() {
        _splash = new ApplicationSplashScreen();
        _time.Frame();
        return FrameLoop::Instance().Time();
    }
    // The chain has ended once the step that opens the scene is running, even if that step still
    // waits for the display time. An opened scene counts as well, since the step may be over by
    // then.
    bool OutcomeKnown() const {
        return _splash->IsRoutineRunning(QString::fromLatin1(ApplicationSplashScreen::OPEN_SCENE_STEP)) ||
               !_scenes.isEmpty();
    }
    // Runs frames until a scene opens (at most `limit` seconds).
    void RunUntilScene(double limit = 5.0) {
        // The limit is frame time: 5 s are about 300 frames, however quickly they run.
        for (double t = 0; t < limit && _scenes.isEmpty(); t += kFrame) _time.Frame();
    }
    // Stores one channel and one programme with non-zero marks, so that a wipe shows as 0 and kept
    // data as 1 or 12345. The programme goes under 110, the second number of the channel row,
    // whereas the active channel is set by the first, 11.
    void StoreSomeData() {
        ASSERT_TRUE(DbHelper::GetInstance().SaveLineUp({GroupModel{7, 1, "News", ""}},
                                                       {ChannelModel{11, 110, 1, "One", "", "", false, true, 7, 1}}));
        auto writer = DbHelper::GetInstance().BeginEpgStore();
        writer->Add(110, "Show", "", 1000, 2000, 1000);
        ASSERT_TRUE(writer->Commit());
        ChannelPrefs::SetActiveChannelId(11);
        ChannelPrefs::SetChannelUpdate(12345);
        ChannelPrefs::SetEpgUpdate(12345);
    }

    ManualTime _time;
    QPointer<ApplicationSplashScreen> _splash;
};

TEST_F(SplashScreenTest, WithoutTokenTheSignInScreensOpenAfterTheDisplayTime) {
    const double start = Open();
    // Stops at about 1.97 s, just short of the display time, so a scene that opens too early is
    // caught.
    _time.Run(2.0 - 2 * kFrame);
    EXPECT_TRUE(_scenes.isEmpty());
    RunUntilScene();
    ASSERT_EQ(_scenes, QStringList{"AuthScene"});
    // A scene can open only on a frame, so 2.0 s may become one frame more, about 2.017 s. The
    // 1e-6 absorbs the rounding of the summed frame steps.
    EXPECT_NEAR(_sceneTimes[0] - start, 2.0, kFrame + 1e-6);
    EXPECT_EQ(SceneNavigation::CurrentOrientation(), SceneNavigation::Orientation::FollowDevice);
    EXPECT_EQ(Service().RequestCount(""), 0) << "no token, no chain";
}

TEST_F(SplashScreenTest, EarlyAnswerWaitsForTheDisplayTime) {
    ASSERT_TRUE(SignIn());
    // SignIn runs the same chain, so its requests are dropped to let the counts at the end cover
    // the screen's own run.
    Service().ClearRequests();
    Service().InjectFault("check_if_exists", quib_standin::Fault::Delay(400));
    const double start = Open();
    _time.Run(0.5);
    // Real time passes here but no frames run, so the answer is in while the frame clock still
    // stands at about 0.5 s. The scene must then wait for the rest of the 2 s.
    ASSERT_TRUE(WaitUntil([&] { return OutcomeKnown(); }, 10000));
    EXPECT_TRUE(_scenes.isEmpty());
    RunUntilScene();
    ASSERT_EQ(_scenes, QStringList{"MainScene"});
    EXPECT_NEAR(_sceneTimes[0] - start, 2.0, kFrame + 1e-6);
    EXPECT_EQ(SceneNavigation::CurrentOrientation(), SceneNavigation::Orientation::LandscapeLeft);
    EXPECT_EQ(Service().RequestCount("check_if_exists"), 1) << "the chain runs again at every start";
    EXPECT_EQ(Service().RequestCount("login"), 1);
}

TEST_F(SplashScreenTest, LateAnswerOpensTheNextGroupAtOnce) {
    ASSERT_TRUE(SignIn());
    Service().InjectFault("check_if_exists", quib_standin::Fault::Delay(2000));
    const double start = Open();
    // These 3 s of frames pass faster than the 2000 delay in real time, so the display time is
    // over before the answer comes.
    _time.Run(3.0);
    ASSERT_FALSE(OutcomeKnown()) << "the answer came before 3 s of frame time";
    ASSERT_TRUE(WaitUntil([&] { return OutcomeKnown(); }, 10000));
    // A single frame must be enough, because no display time is left to wait for. The tolerance
    // below allows for this frame and for rounding.
    _time.Frame();
    ASSERT_EQ(_scenes, QStringList{"MainScene"});
    EXPECT_NEAR(_sceneTimes[0] - start, 3.0, 2 * kFrame + 1e-6);
}

// Runs frames while the network answers in real time, until a scene opens
// (at most `limit` seconds of frame time).
void RunWithNetworkUntilScene(ManualTime& time, const QStringList& scenes, double limit) {
    // The list is the fixture's own, passed by reference, so the loop sees a scene as soon as a
    // frame opens it. The short wait after each frame lets pending network events through; frames
    // alone would use up the limit without an answer being handled.
    for (double t = 0; t < limit && scenes.isEmpty(); t += kFrame) {
        time.Frame();
        WaitUntil([] { return false; }, 1);
    }
}

TEST_F(SplashScreenTest, OfflineStartWipesDataButKeepsCredentials) {
    // Must come before GoOffline: without a stored token the screen would start no chain and there
    // would be no retries to look at.
    ASSERT_TRUE(SignIn());
    StoreSomeData();
    const QString mac = AuthUtils::GetMacAddress();
    GoOffline();
    test::LogCapture log;
    const double start = Open();
    // No answer: "Connecting…" and the chain again, three times over about 10 s.
    ASSERT_TRUE(WaitUntil([&] { return !_splash->StatusText().isEmpty(); }, 10000));
    EXPECT_EQ(_splash->StatusText(), QStringLiteral("Connecting…"));
    RunWithNetworkUntilScene(_time, _scenes, 20.0);
    ASSERT_EQ(_scenes, QStringList{"AuthScene"});
    // The bounds are in frame time: the retries take 10 s, with up to 2 s on top for frames that
    // pass while a request fails.
    EXPECT_GE(_sceneTimes[0] - start, 10.0);
    EXPECT_LT(_sceneTimes[0] - start, 12.0);
    EXPECT_EQ(log.Count(QStringLiteral("trying again")), ApplicationSplashScreen::NO_ANSWER_RETRIES);
    // Then the usual way of a failed start.
    EXPECT_FALSE(AuthUtils::IsTokenExist());
    // The session's data goes, but user name, password and device address stay, so that the viewer
    // can sign in again as the same device.
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 0);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 0);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), 0);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), 0);
    EXPECT_EQ(AppPrefs::GetUsername(), User());
    EXPECT_EQ(AppPrefs::GetPassword(), Password());
    EXPECT_EQ(AppPrefs::GetMacAddress(), mac);
}

// The network comes up while the start-up waits: the session and the
// stored data are kept and the main screens open.
TEST_F(SplashScreenTest, NetworkUpDuringTheRetriesKeepsTheSession) {
    ASSERT_TRUE(SignIn());
    StoreSomeData();
    GoOffline();
    Open();
    ASSERT_TRUE(WaitUntil([&] { return !_splash->StatusText().isEmpty(); }, 10000));
    // Puts the service's settings back while the screen waits, so that a later retry reaches it.
    for (const auto& [key, value] : Service().ClientSettings(false))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    RunWithNetworkUntilScene(_time, _scenes, 20.0);
    ASSERT_EQ(_scenes, QStringList{"MainScene"});
    EXPECT_TRUE(AuthUtils::IsTokenExist());
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 1);
    // The screen may be gone once the main scene is open, so the pointer is tested before the text
    // is read.
    EXPECT_TRUE(_splash.isNull() || _splash->StatusText().isEmpty());
}

TEST_F(SplashScreenTest, RejectedStoredCredentialsLeadToTheSignInScreens) {
    ASSERT_TRUE(SignIn());
    // Changed only after the sign-in, so a token exists and the chain starts, but the user check
    // then refuses the password.
    AppPrefs::SetPassword(QStringLiteral("changed-elsewhere"));
    Open();
    ASSERT_TRUE(WaitUntil([&] { return OutcomeKnown(); }, 10000));
    RunUntilScene();
    EXPECT_EQ(_scenes, QStringList{"AuthScene"});
    EXPECT_FALSE(AuthUtils::IsTokenExist());
}

TEST_F(SplashScreenTest, DestroyedScreenAbortsItsChain) {
    ASSERT_TRUE(SignIn());
    Service().ClearRequests();
    Service().InjectFault("check_if_exists", quib_standin::Fault::Delay(300));
    Open();
    _splash->Destroy();
    _time.Frame();
    // Twice the delay in real time for a late answer, then 3 s of frames to pass the 2 s display
    // time. Neither may open a scene or send the next request of the chain.
    WaitUntil([] { return false; }, 600);
    _time.Run(3.0);
    EXPECT_TRUE(_scenes.isEmpty());
    EXPECT_EQ(Service().RequestCount("get_macmobile1"), 0);
}

// A keyring that is locked at start (and stays locked: nobody answers its
// unlock prompt) hides the stored session: the sign-in screens open, but
// the stored line-up and guide stay and the viewer is told why. Runs in a
// child process with a D-Bus session and a keyring of its own, since it
// locks the keyring.
TEST_F(SplashScreenTest, LockedKeyringAtStartWipesNothingAndSaysSo) {
    // The test runs twice: the parent finds the variable unset, starts this same program with it
    // set, checks the result and returns. The child skips this block and does the actual test.
    if (!qEnvironmentVariableIsSet("QUIB_KEYRING_CHILD")) {
        if (qEnvironmentVariableIsEmpty("QUIB_TEST_KEYRING")) GTEST_SKIP() << "no keyring in this run";
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon missing";
        // The child's HOME, removed with this object, so its keyring files stay apart from the
        // user's.
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUIB_KEYRING_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), home.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // With bash -c the argument after the command text becomes $0, here the path of the test
        // program. The keyring password goes in through standard input, and exec replaces the
        // shell, so the exit code is that of the tests.
        child.start(QStringLiteral("dbus-run-session"),
                    {QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"),
                     QStringLiteral("printf quib-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null "
                                    "&& exec \"$0\" --gtest_filter=SplashScreenTest.LockedKeyring*"),
                     QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // Exit code 0 alone is not enough, since a skipped test or a filter that matches nothing
        // also ends with it.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
        return;
    }
    // Nobody answers the unlock prompt in the child, so this bounds how long it is waited for.
    CredentialStore::SetUnlockTimeout(1500);
    AppPrefs::ReloadForTests();
    ASSERT_TRUE(CredentialStore::Instance().IsProtected()) << "the child's keyring is not usable";
    AppPrefs::SetToken(QStringLiteral("stored-token"));
    AppPrefs::SetUsername(QStringLiteral("demo"));
    AppPrefs::SetPassword(QStringLiteral("demo1234"));
    // The writes have to reach the keyring before it is locked, or there would be no stored
    // session to hide.
    ASSERT_TRUE(CredentialStore::Instance().WaitForWrites());
    StoreSomeData();

    // Lock the collection the entries are in.
    QDBusMessage lock = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    // Names both the default alias and the login collection, so the entries are covered in either.
    lock.setArguments({QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default")),
                               QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))})});
    const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();

    // Set up before the reload, because the warning about the locked keyring is logged while the
    // preferences are read.
    test::LogCapture log;
    AppPrefs::ReloadForTests();
    EXPECT_TRUE(AppPrefs::IsSessionStoreLocked());
    EXPECT_TRUE(log.Contains(QStringLiteral("keyring is locked"))) << log.Lines().join('\n').toStdString();
    Open();
    RunUntilScene();
    ASSERT_EQ(_scenes, QStringList{"AuthScene"});
    // The token cannot be read here, yet the data stays, unlike after the failed chain in
    // OfflineStartWipesDataButKeepsCredentials.
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 1);
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 1);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), 12345);
    EXPECT_EQ(Toasts(), QStringList{ApplicationSplashScreen::KeyringLockedText()});
    EXPECT_EQ(Service().RequestCount(""), 0);
}

}  // namespace
