// The app as the viewer meets it: Main.qml loaded like the app does, the
// start-up, sign-in and main groups switched by the real shell, the
// stand-in service on loopback HTTPS, the channel database on disk, libmpv
// decoding the live test stream and painting it in software (offscreen).
// Keys go to the window; timing rules run on manual frame time, network and
// decoder waits on real time.
#include "AppFlowFixture.h"

using namespace com::fendo::quib::tv;
using com::fendo::quib::tv::test::AppFlow;

namespace {

// Share of pixels that are clearly not black.
double LitShare(const QImage& picture) {
    // No picture yet counts as fully dark, so callers can poll this before the first frame
    // arrives.
    if (picture.isNull()) return 0;
    // Scaling down first fixes the work at 64 x 36 = 2304 pixels whatever the video size. With
    // 1152 of them above grey level 40 the result is 0.5.
    const QImage small = picture.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (qGray(small.pixel(x, y)) > 40) ++lit;
    return double(lit) / (small.width() * small.height());
}

TEST_F(AppFlow, StartWithoutSessionOpensSignInAfterTheDisplayTime) {
    OpenScene(SplashScene::SCENE_NAME);
    const double start = FrameLoop::Instance().Time();
    // The two runs stand on either side of the 2 second minimum: 1.9 is just short of it, and 2.1
    // in total is just past it.
    time.Run(1.9);
    EXPECT_EQ(SceneName(), SplashScene::SCENE_NAME) << "the start-up screen stays its minimal time";
    time.Run(0.2);
    EXPECT_EQ(SceneName(), SceneNavigation::SCENE_NAME_AUTH);
    EXPECT_GE(FrameLoop::Instance().Time() - start, 2.0);
    Frames(3);
    EXPECT_TRUE(Visible("signInButton"));
    EXPECT_TRUE(Focused("usernameField"));
    EXPECT_TRUE(_standin->Requests().empty()) << "without a session nothing is asked of the services";
}

// The stored token is out of date on purpose: the start must sign in again with the stored name
// and password and save a new token, not carry on with the old one.
TEST_F(AppFlow, StoredSessionSignsInAgainAndOpensHomeAfterTheDisplayTime) {
    AppPrefs::SetUsername(QStringLiteral("demo"));
    AppPrefs::SetPassword(QStringLiteral("demo1234"));
    AppPrefs::SetToken(QStringLiteral("stale-token"));
    const double start = FrameLoop::Instance().Time();
    OpenScene(SplashScene::SCENE_NAME);
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
    // Only a lower limit can be checked, because the services' answers may take longer than the
    // display time.
    EXPECT_GE(FrameLoop::Instance().Time() - start, 2.0) << "the start-up screen stays its minimal time";
    EXPECT_EQ(_standin->RequestCount("check_if_exists"), 1) << "the services check the device at each start";
    EXPECT_EQ(_standin->RequestCount("login"), 1);
    EXPECT_NE(AppPrefs::GetToken(), "stale-token");
    Frames(3);
    EXPECT_TRUE(Visible("watchNowButton"));
}

TEST_F(AppFlow, InvalidFieldsShowTheirErrorsAndSendNothing) {
    OpenScene(SceneNavigation::SCENE_NAME_AUTH);
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(ErrorLine("usernameField"), "") << "no error before anything is typed";

    struct Case {
        const char* user;
        const char* password;
        const char* userError;
        const char* passwordError;
    };
    // Each row has at least one invalid field, so none may send a request. An empty expected error
    // also checks that the message from the row before has gone, as with the password in the
    // second row.
    const Case cases[] = {
        {"", "", "Username Is required!", "Password Is required!"},
        {"", "secret", "Username Is required!", ""},
        {"two words", "secret", "Please enter a valid Username", ""},
        {"Me@mail.com", "secret", "Please enter a valid Username", ""},
        {"demo", "", "", "Password Is required!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The fields keep the text of the previous row, so each pass starts again at the first
        // field and clears both before typing.
        SignIn()->RequestFocus(QStringLiteral("usernameField"));
        Frames(1);
        ClearField();
        Type(QString::fromUtf8(c.user));
        Key(Qt::Key_Down);
        ClearField();
        Type(QString::fromUtf8(c.password));
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
        // The condition is false throughout, so this simply runs the app until the 100 ms limit. A
        // request sent by mistake gets time to arrive before the request list is checked.
        RunUntil([] { return false; }, 100);
        EXPECT_EQ(ErrorLine("usernameField"), c.userError);
        EXPECT_EQ(ErrorLine("passwordField"), c.passwordError);
        EXPECT_FALSE(SignIn()->LoadingDialog()->IsActiveSelf());
    }
    EXPECT_TRUE(_standin->Requests().empty()) << "invalid fields send nothing";

    // Errors appear while typing and go once the text is valid.
    SignIn()->RequestFocus(QStringLiteral("usernameField"));
    Frames(1);
    ClearField();
    Type(QStringLiteral("a b"));
    EXPECT_EQ(ErrorLine("usernameField"), "Please enter a valid Username");
    // Two key presses turn "a b" into "a " and then "a"; only the second removes the space that
    // made the name invalid.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(ErrorLine("usernameField"), "");
}

TEST_F(AppFlow, WrongPasswordShowsTheAccountMessage) {
    OpenScene(SceneNavigation::SCENE_NAME_AUTH);
    SignInWithKeys(QStringLiteral("demo"), QStringLiteral("wrong1234"));
    // Has to be checked before the wait below, because the waiting layer is gone again by the time
    // the message shows.
    EXPECT_TRUE(SignIn()->LoadingDialog()->IsActiveSelf()) << "the waiting layer shows while the chain runs";
    ShowMessageDialog* dialog = SignIn()->GetShowMessageDialog();
    ASSERT_TRUE(RunUntil([&] { return dialog->IsActiveInHierarchy(); }, 10000));
    EXPECT_EQ(dialog->Text(), "Incorrect username or password. Please check your details and try again.");
    EXPECT_FALSE(SignIn()->LoadingDialog()->IsActiveSelf());
    Frames(2);
    EXPECT_TRUE(Focused("okButton"));
    // The account check comes earlier in the chain than the login request, so a refused password
    // must end the chain there.
    EXPECT_EQ(_standin->RequestCount("login"), 0) << "the middleware is not asked for a wrong password";
    EXPECT_EQ(SceneName(), SceneNavigation::SCENE_NAME_AUTH);

    // Closing the message leaves the viewer on the sign-in screen, free to try again; it neither
    // changes the group nor quits.
    Key(Qt::Key_Return);
    time.Run(0.2);
    EXPECT_FALSE(dialog->IsActiveInHierarchy());
    EXPECT_EQ(SceneName(), SceneNavigation::SCENE_NAME_AUTH);
    EXPECT_EQ(quits, 0);
}

TEST_F(AppFlow, SignInReachesHomeWithDataAndALivePreview) {
    OpenScene(SceneNavigation::SCENE_NAME_AUTH);
    SignInWithKeys(QStringLiteral("demo"), QStringLiteral("demo1234"));
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000))
        << "sign-in did not reach the main group";
    EXPECT_NE(AppPrefs::GetToken(), QString::fromLatin1(AppPrefs::NO_TOKEN));
    // The service must now hold this device's address in the first slot, which shows that signing
    // in registered the device and did not just fetch a token.
    EXPECT_EQ(QString::fromStdString(_standin->Slot("demo", 1)), AppPrefs::GetMacAddress());

    // Line-up and guide land in the database.
    ASSERT_TRUE(RunUntil([] { return DbHelper::GetInstance().GetEpgCount() > 0; }, 20000));
    // No further wait is needed for the channels: guide entries have arrived by now, and the
    // line-up is expected to be stored before them.
    EXPECT_GT(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_TRUE(DbHelper::GetInstance().IsChannelExist(ChannelPrefs::GetActiveChannelId()));

    // The preview plays the active channel and shows a picture.
    HomePanel* home = Home();
    ASSERT_TRUE(home);
    ASSERT_TRUE(RunUntil([&] { return home->IsPlayerStarted(); }, 20000)) << "no first frame in the preview";
    VideoPlayer* player = VideoPlayers::Shared();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(_standin->RequestCount("channel_url"), 1);
    // A first frame alone doesn't prove that anything can be seen, so more than half of the
    // picture has to be lit.
    ASSERT_TRUE(RunUntil([&] { return LitShare(player->CurrentPicture()) > 0.5; }, 10000))
        << "the preview's picture stays black";
    EXPECT_FALSE(home->IsLoadingIconVisible());
    EXPECT_TRUE(Visible("previewSurface"));
    EXPECT_TRUE(Focused("watchNowButton"));

    // The player screen takes the shared player: the first picture of a
    // channel it zaps to is not the (hidden) preview's to stop.
    MainNavigation::Instance()->OpenTvPlayerPanel();
    Frames(2);
    // The player object is shared, so its first-frame flag may still be set from the preview. A
    // higher generation tells that the flag belongs to the newly opened channel.
    const quint64 generation = VideoPlayers::Shared()->Generation();
    int heldAfterFirstFrame = 0;
    // Counts each switch to "not playing" that happens while a frame is ready. A short stop that
    // is undone at once would escape the plain check of IsPlaying at the end.
    const auto watch = QObject::connect(player, &VideoPlayer::playingChanged, [&] {
        if (!player->IsPlaying() && player->IsFirstFrameReady()) ++heldAfterFirstFrame;
    });
    Key(Qt::Key_Up);
    ASSERT_TRUE(RunUntil(
        [&] { return VideoPlayers::Shared()->Generation() > generation && player->IsFirstFrameReady(); }, 10000))
        << "the player screen did not zap";
    // Leaves 100 ms for a late stop to arrive before the counter is read.
    RunUntil([] { return false; }, 100);
    // Disconnected before going home, so that state changes on the way back are not counted. The
    // lambda also refers to local variables and must not outlive them.
    QObject::disconnect(watch);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(heldAfterFirstFrame, 0) << "nothing held the zapped channel once it showed";
    Key(Qt::Key_Escape);
    // Ends the test if home isn't showing, since the quit checks below mean nothing on another
    // screen.
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Home");
    EXPECT_TRUE(player->IsPlaying()) << "the preview plays again on return";
    EXPECT_EQ(quits, 0) << "the Back that returns home does not quit";
    Frames(2);

    // Back quits from home, but not while the loading overlay is shown.
    AppManager::Instance()->ShowLoadingOverlay(true);
    Frames(2);
    Key(Qt::Key_Escape);
    EXPECT_EQ(quits, 0) << "Back must not quit behind the loading overlay";
    AppManager::Instance()->ShowLoadingOverlay(false);
    Frames(2);
    Key(Qt::Key_Escape);
    // Back was pressed three times: to leave the player, behind the overlay, and now. A total of 1
    // shows that only the last press quit, and that the one behind the overlay was dropped, not
    // saved for later.
    EXPECT_EQ(quits, 1);
}

}  // namespace
