#include "SessionFixture.h"
#include "engine/FrameLoop.h"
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
    bool OutcomeKnown() const {
        return _splash->IsRoutineRunning(QString::fromLatin1(ApplicationSplashScreen::OPEN_SCENE_STEP)) ||
               !_scenes.isEmpty();
    }
    // Runs frames until a scene opens (at most `limit` seconds).
    void RunUntilScene(double limit = 5.0) {
        for (double t = 0; t < limit && _scenes.isEmpty(); t += kFrame) _time.Frame();
    }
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
    _time.Run(2.0 - 2 * kFrame);
    EXPECT_TRUE(_scenes.isEmpty());
    RunUntilScene();
    ASSERT_EQ(_scenes, QStringList{"AuthScene"});
    EXPECT_NEAR(_sceneTimes[0] - start, 2.0, kFrame + 1e-6);
    EXPECT_EQ(SceneNavigation::CurrentOrientation(), SceneNavigation::Orientation::FollowDevice);
    EXPECT_EQ(Service().RequestCount(""), 0) << "no token, no chain";
}

TEST_F(SplashScreenTest, EarlyAnswerWaitsForTheDisplayTime) {
    ASSERT_TRUE(SignIn());
    Service().ClearRequests();
    Service().InjectFault("check_if_exists", quib_standin::Fault::Delay(400));
    const double start = Open();
    _time.Run(0.5);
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
    _time.Run(3.0);
    ASSERT_FALSE(OutcomeKnown()) << "the answer came before 3 s of frame time";
    ASSERT_TRUE(WaitUntil([&] { return OutcomeKnown(); }, 10000));
    _time.Frame();
    ASSERT_EQ(_scenes, QStringList{"MainScene"});
    EXPECT_NEAR(_sceneTimes[0] - start, 3.0, 2 * kFrame + 1e-6);
}

TEST_F(SplashScreenTest, OfflineStartWipesDataButKeepsCredentials) {
    ASSERT_TRUE(SignIn());
    StoreSomeData();
    const QString mac = AuthUtils::GetMacAddress();
    GoOffline();
    const double start = Open();
    ASSERT_TRUE(WaitUntil([&] { return OutcomeKnown(); }, 10000));
    RunUntilScene();
    ASSERT_EQ(_scenes, QStringList{"AuthScene"});
    EXPECT_NEAR(_sceneTimes[0] - start, 2.0, kFrame + 1e-6);
    EXPECT_FALSE(AuthUtils::IsTokenExist());
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 0);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 0);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), 0);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), 0);
    EXPECT_EQ(AppPrefs::GetUsername(), User());
    EXPECT_EQ(AppPrefs::GetPassword(), Password());
    EXPECT_EQ(AppPrefs::GetMacAddress(), mac);
}

TEST_F(SplashScreenTest, RejectedStoredCredentialsLeadToTheSignInScreens) {
    ASSERT_TRUE(SignIn());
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
    WaitUntil([] { return false; }, 600);
    _time.Run(3.0);
    EXPECT_TRUE(_scenes.isEmpty());
    EXPECT_EQ(Service().RequestCount("get_macmobile1"), 0);
}

}  // namespace
