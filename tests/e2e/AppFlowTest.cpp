// The app as the viewer meets it: Main.qml loaded like the app does, the
// start-up, sign-in and main groups switched by the real shell, the
// stand-in service on loopback HTTPS, the channel database on disk, libmpv
// decoding the live test stream and painting it in software (offscreen).
// Keys go to the window; timing rules run on manual frame time, network and
// decoder waits on real time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <memory>

#include "../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "platform/VideoPlayers.h"
#include "screens/AppShell.h"
#include "screens/AuthScene.h"
#include "screens/HomePanel.h"
#include "screens/MainNavigation.h"
#include "screens/ShowMessageDialog.h"
#include "screens/SignInPanel.h"
#include "screens/SplashScene.h"
#include "screens/StringConstants.h"
#include "screens/ValidationInputField.h"
#include "screens/ViewRegistry.h"
#include "session/SceneNavigation.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

class AppFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        quib_standin::Options options;
        options.httpPort = 0;  // the live streams answer on plain HTTP
        options.channels = 6;
        options.days = 1;
        options.checkDeviceSlot = true;
        _standin = std::make_unique<quib_standin::StandIn>(options);
        ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    }
    static void TearDownTestSuite() {
        VideoPlayers::Shutdown();
        _standin.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(_standin);
        BuildSettings::Reset();
        for (const auto& [key, value] : _standin->ClientSettings(true))
            BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
        _standin->ClearFaults();
        _standin->ClearRequests();
        _standin->SetSlot("demo", 1, "");
        _standin->SetSlot("demo", 2, quib_standin::kFreeSlotTwo);

        AppPrefs::SetToken(QString::fromLatin1(AppPrefs::NO_TOKEN));
        AppPrefs::SetUsername(QString());
        AppPrefs::SetPassword(QString());
        ChannelPrefs::SetActiveChannelId(0);
        ChannelPrefs::SetChannelUpdate(0);
        ChannelPrefs::SetEpgUpdate(0);
        DbHelper::GetInstance().ClearDatabase();

        PersistentSingleton<AppManager>::ResetQuittingForTests();
        input = std::make_unique<AppInputWrapper>();
        input->SetControllerSource(&pad);
        input->SetQuitHandler([this] { ++quits; });
        AppInputWrapper::SetAllowExitToHome(false);
        AppInputWrapper::SetTouchSupported(false);
        SceneNavigation::Reset();
        shell = std::make_unique<AppShell>();
        engine = std::make_unique<QQmlApplicationEngine>();
        RegisterViewTypes(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quib/Main.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        window->resize(1280, 720);
        window->requestActivate();
        EventSystem::Instance().SetWindow(window);
        shell->Attach(engine.get(), window);
        Frames(2);
    }

    void TearDown() override {
        AppInputWrapper::SetAllowExitToHome(false);
        if (VideoPlayer* player = VideoPlayers::Shared()) player->Close();
        engine.reset();
        shell.reset();
        input.reset();
        EventSystem::Instance().SetWindow(nullptr);
        SceneNavigation::Reset();
        // Late answers of aborted requests drain; destroyed groups go.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) time.Frame();
    }
    // Runs frames (manual time) while real network and decoder work goes on,
    // until `done` or `timeoutMs` of real time.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer wall;
        wall.start();
        while (!done()) {
            if (wall.elapsed() > timeoutMs) return false;
            time.Frame();
            test::WaitUntil([] { return false; }, 4);
        }
        return true;
    }
    void OpenScene(const char* name) {
        shell->OpenScene(QString::fromLatin1(name));
        Frames(3);
    }
    QString SceneName() const { return shell->SceneName(); }

    // A key pressed and released between frames, then two frames.
    void Key(int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &release);
        Frames(2);
    }
    void Type(const QString& text) {
        for (const QChar c : text) {
            int key = Qt::Key_unknown;
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                key = Qt::Key_A + (c.unicode() - 'a');
            else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                key = Qt::Key_A + (c.unicode() - 'A');
            else if (c.isDigit())
                key = Qt::Key_0 + (c.unicode() - '0');
            else if (c == QLatin1Char(' '))
                key = Qt::Key_Space;
            else if (c == QLatin1Char('@'))
                key = Qt::Key_At;
            else if (c == QLatin1Char('.'))
                key = Qt::Key_Period;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &release);
        }
        Frames(1);
    }
    // Clears the focused text field (select all, delete).
    void ClearField() {
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(window, &all);
        QKeyEvent allUp(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(window, &allUp);
        Key(Qt::Key_Delete);
    }

    QQuickItem* Item(const char* name) const { return window->findChild<QQuickItem*>(name); }
    bool Visible(const char* name) const {
        QQuickItem* item = Item(name);
        return item && item->isVisible();
    }
    bool Focused(const char* name) const {
        QQuickItem* item = Item(name);
        return item && item->hasActiveFocus();
    }
    // The error line the view shows under a field.
    QString ErrorLine(const char* fieldName) const {
        QQuickItem* field = Item(fieldName);
        return field ? field->property("errorText").toString() : QString();
    }
    SignInPanel* SignIn() const {
        auto* scene = qobject_cast<AuthScene*>(shell->CurrentScene());
        return scene ? scene->GetSignInPanel() : nullptr;
    }
    HomePanel* Home() const {
        MainNavigation* navigation = MainNavigation::Instance();
        return navigation ? navigation->GetScreens().homePanel : nullptr;
    }
    // Signs in on the sign-in screen with the keyboard.
    void SignInWithKeys(const QString& user, const QString& password) {
        ASSERT_TRUE(Focused("usernameField"));
        ClearField();
        Type(user);
        Key(Qt::Key_Down);
        ClearField();
        Type(password);
        Key(Qt::Key_Down);
        ASSERT_TRUE(Focused("signInButton"));
        Key(Qt::Key_Return);
    }

    static inline std::unique_ptr<quib_standin::StandIn> _standin;
    test::ManualTime time;
    test::FakeControllerSource pad;
    std::unique_ptr<AppInputWrapper> input;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    int quits = 0;
};

// Share of pixels that are clearly not black.
double LitShare(const QImage& picture) {
    if (picture.isNull()) return 0;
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

TEST_F(AppFlow, StoredSessionSignsInAgainAndOpensHomeAfterTheDisplayTime) {
    AppPrefs::SetUsername(QStringLiteral("demo"));
    AppPrefs::SetPassword(QStringLiteral("demo1234"));
    AppPrefs::SetToken(QStringLiteral("stale-token"));
    const double start = FrameLoop::Instance().Time();
    OpenScene(SplashScene::SCENE_NAME);
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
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
    const Case cases[] = {
        {"", "", "Username Is required!", "Password Is required!"},
        {"", "secret", "Username Is required!", ""},
        {"two words", "secret", "Please enter a valid Username", ""},
        {"Me@mail.com", "secret", "Please enter a valid Username", ""},
        {"demo", "", "", "Password Is required!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SignIn()->RequestFocus(QStringLiteral("usernameField"));
        Frames(1);
        ClearField();
        Type(QString::fromUtf8(c.user));
        Key(Qt::Key_Down);
        ClearField();
        Type(QString::fromUtf8(c.password));
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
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
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(ErrorLine("usernameField"), "");
}

TEST_F(AppFlow, WrongPasswordShowsTheAccountMessage) {
    OpenScene(SceneNavigation::SCENE_NAME_AUTH);
    SignInWithKeys(QStringLiteral("demo"), QStringLiteral("wrong1234"));
    EXPECT_TRUE(SignIn()->LoadingDialog()->IsActiveSelf()) << "the waiting layer shows while the chain runs";
    ShowMessageDialog* dialog = SignIn()->GetShowMessageDialog();
    ASSERT_TRUE(RunUntil([&] { return dialog->IsActiveInHierarchy(); }, 10000));
    EXPECT_EQ(dialog->Text(), "Incorrect username or password. Please check your details and try again.");
    EXPECT_FALSE(SignIn()->LoadingDialog()->IsActiveSelf());
    Frames(2);
    EXPECT_TRUE(Focused("okButton"));
    EXPECT_EQ(_standin->RequestCount("login"), 0) << "the middleware is not asked for a wrong password";
    EXPECT_EQ(SceneName(), SceneNavigation::SCENE_NAME_AUTH);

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
    EXPECT_EQ(QString::fromStdString(_standin->Slot("demo", 1)), AppPrefs::GetMacAddress());

    // Line-up and guide land in the database.
    ASSERT_TRUE(RunUntil([] { return DbHelper::GetInstance().GetEpgCount() > 0; }, 20000));
    EXPECT_GT(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_TRUE(DbHelper::GetInstance().IsChannelExist(ChannelPrefs::GetActiveChannelId()));

    // The preview plays the active channel and shows a picture.
    HomePanel* home = Home();
    ASSERT_TRUE(home);
    ASSERT_TRUE(RunUntil([&] { return home->IsPlayerStarted(); }, 20000)) << "no first frame in the preview";
    VideoPlayer* player = VideoPlayers::Shared();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(_standin->RequestCount("channel_url"), 1);
    ASSERT_TRUE(RunUntil([&] { return LitShare(player->CurrentPicture()) > 0.5; }, 10000))
        << "the preview's picture stays black";
    EXPECT_FALSE(home->IsLoadingIconVisible());
    EXPECT_TRUE(Visible("previewSurface"));
    EXPECT_TRUE(Focused("watchNowButton"));

    // The player screen takes the shared player: the first picture of a
    // channel it zaps to is not the (hidden) preview's to stop.
    MainNavigation::Instance()->OpenTvPlayerPanel();
    Frames(2);
    const quint64 generation = VideoPlayers::Shared()->Generation();
    int heldAfterFirstFrame = 0;
    const auto watch = QObject::connect(player, &VideoPlayer::playingChanged, [&] {
        if (!player->IsPlaying() && player->IsFirstFrameReady()) ++heldAfterFirstFrame;
    });
    Key(Qt::Key_Up);
    ASSERT_TRUE(RunUntil(
        [&] { return VideoPlayers::Shared()->Generation() > generation && player->IsFirstFrameReady(); }, 10000))
        << "the player screen did not zap";
    RunUntil([] { return false; }, 100);
    QObject::disconnect(watch);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(heldAfterFirstFrame, 0) << "nothing held the zapped channel once it showed";
    Key(Qt::Key_Escape);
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
    EXPECT_EQ(quits, 1);
}

}  // namespace
