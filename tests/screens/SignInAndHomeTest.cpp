// The sign-in screens' field rules, the welcome and create-account Back
// rules, the home screen's rules without the network, and the remote's Back
// while a web page is open.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include "../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "screens/CreateAccountPanel.h"
#include "screens/HomePanel.h"
#include "screens/QuibWebView.h"
#include "screens/SignInPanel.h"
#include "screens/ValidationInputField.h"
#include "screens/WebPageInput.h"
#include "screens/WelcomePanel.h"
#include "session/QuibApiManager.h"
#include "session/SceneNavigation.h"
#include "shell/AuthNavigation.h"
#include "shell/AuthScene.h"
#include "shell/MainNavigation.h"
#include "shell/MainScene.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/Localization.h"
#include "ui/ShowMessageDialog.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

using namespace com::fendo::quib::tv;

namespace {

using Type = ValidationInputFieldType;

// Each row is checked twice: through the message that GetErrorMessage returns, and through the
// state the field takes on when its text is set. The label passed to the constructor is what
// appears in the message, even when the type is Email.
TEST(ValidationInputFieldTest, MessagesNameTheFieldAndTheProblem) {
    struct Case {
        Type type;
        const char* text;
        const char* message;  // "" = valid
    };
    // The rows mark the limits of each rule. An expiration date is checked for its shape only, so
    // 99/99 passes while the four-digit year fails. The email rule refuses a capital letter and a
    // domain without a dot. UsernameOrEmail accepts text that fits either rule, and empty text
    // gets the "required" message instead of the "valid" one.
    const Case cases[] = {
        {Type::Standart, "", "Username Is required!"},
        {Type::Standart, "any text at all", ""},
        {Type::Username, "user_name-1", ""},
        {Type::Username, "user@mail.com", "Please enter a valid Username"},
        {Type::Username, "two words", "Please enter a valid Username"},
        {Type::Email, "someone@mail.example.com", ""},
        {Type::Email, "plainuser", "Please enter a valid Username"},
        {Type::Email, "Someone@mail.com", "Please enter a valid Username"},
        {Type::ExpirationDate, "99/99", ""},
        {Type::ExpirationDate, "12/2025", "Please enter a valid Username"},
        {Type::UsernameOrEmail, "demo", ""},
        {Type::UsernameOrEmail, "someone@mail.com", ""},
        {Type::UsernameOrEmail, "someone@localhost", "Please enter a valid Username"},
        {Type::UsernameOrEmail, "Someone@mail.com", "Please enter a valid Username"},
        {Type::UsernameOrEmail, "", "Username Is required!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ValidationInputField field(c.type, "Username");
        // The result is optional: no value means the text is valid, which value_or turns into the
        // empty message used in the table.
        const auto message = field.GetErrorMessage(QString::fromUtf8(c.text));
        EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(c.message));
        // Setting "x" first makes the next call a real change even in the rows with empty text, so
        // validation is sure to run.
        field.SetText(QStringLiteral("x"));  // a change validates
        field.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(field.IsInputValid(), *c.message == '\0');
        EXPECT_EQ(field.IsErrorVisible(), *c.message != '\0');
        EXPECT_EQ(field.ErrorText(), QString::fromUtf8(c.message));
    }
}

// Validity and the visibility of the error line are separate states. HideError resets both, while
// UpdateErrorMessage works out validity and message again without bringing the line back.
TEST(ValidationInputFieldTest, HiddenErrorsStayHiddenAndVisibleOnesFollowTheText) {
    ValidationInputField field(Type::Username, "Username");
    field.SetText(QStringLiteral("a b"));
    ASSERT_TRUE(field.IsErrorVisible());
    field.HideError();
    EXPECT_TRUE(field.IsValid()) << "hiding counts as valid until the next check";
    field.UpdateErrorMessage();
    EXPECT_FALSE(field.IsErrorVisible()) << "a hidden line stays hidden";
    EXPECT_FALSE(field.IsInputValid()) << "the next check sees the text again";
    EXPECT_EQ(field.ErrorText(), "Please enter a valid Username");
}

// The credentials are stored before a test builds its panel, because the panel reads them when it
// is set up. Language, credentials and the exit permission are shared by the whole process, so
// TearDown resets them whatever the test did.
struct SignInPanelTest : ::testing::Test {
    void SetUp() override {
        AppPrefs::SetUsername(QStringLiteral("stored_user"));
        AppPrefs::SetPassword(QStringLiteral("stored pass"));
        Localization::Instance().SetCurrentLanguage(QStringLiteral("en"));
    }
    void TearDown() override {
        Localization::Instance().SetCurrentLanguage(QStringLiteral("en"));
        // A panel that is still active when the test ends would leave this permission switched on.
        AppInputWrapper::SetAllowExitToHome(false);
        AppPrefs::SetUsername(QString());
        AppPrefs::SetPassword(QString());
    }
    test::ManualTime time;
};

// One frame must pass before the fields are read. Filling them from storage must not show an
// error, and the permission to quit with Back lasts only while the panel is active.
TEST_F(SignInPanelTest, StoredCredentialsAndSupportFactsAtSetUp) {
    SignInPanel panel;
    time.Frame();
    EXPECT_EQ(panel.UsernameField()->Text(), "stored_user");
    EXPECT_EQ(panel.PasswordField()->Text(), "stored pass");
    EXPECT_FALSE(panel.UsernameField()->IsErrorVisible());
    EXPECT_EQ(panel.MacAddressText(), AppPrefs::GetMacAddress());
    EXPECT_EQ(panel.AppVersionText(), BuildSettings::VersionText());
    EXPECT_TRUE(AppInputWrapper::AllowExitToHome()) << "Back quits from the sign-in screen";
    panel.SetActive(false);
    EXPECT_FALSE(AppInputWrapper::AllowExitToHome());
}

// The texts are refreshed 0.05 s after the language changes. The first run stops at 0.03 s, where
// the old text must still stand, and the second reaches 0.07 s, where the German text must have
// replaced it.
TEST_F(SignInPanelTest, VisibleErrorsFollowALanguageChangeAFrameLater) {
    SignInPanel panel;
    time.Frame();
    // Going from the stored name to empty text is a change, so the field validates and shows its
    // error. The password is not touched and keeps its error line hidden.
    panel.UsernameField()->SetText(QString());
    ASSERT_EQ(panel.UsernameField()->ErrorText(), "Username Is required!");
    ASSERT_FALSE(panel.PasswordField()->IsErrorVisible());

    ASSERT_TRUE(Localization::Instance().SetCurrentLanguage(QStringLiteral("de")));
    time.Run(0.03);
    EXPECT_EQ(panel.UsernameField()->ErrorText(), "Username Is required!") << "not before 0.05 s";
    time.Run(0.04);
    EXPECT_EQ(panel.UsernameField()->ErrorText(), "Benutzername ist erforderlich!");
    EXPECT_FALSE(panel.PasswordField()->IsErrorVisible()) << "a hidden error line stays hidden";
}

TEST_F(SignInPanelTest, InvalidFieldsStartNoSignIn) {
    SignInPanel panel;
    time.Frame();
    panel.UsernameField()->SetText(QStringLiteral("bad name"));
    panel.PasswordField()->SetText(QString());
    // After HideError the field counts as valid although its text has a blank in it. The click
    // must therefore check the text afresh and not rely on the stored state.
    panel.UsernameField()->HideError();
    panel.OnSignInClick();
    EXPECT_TRUE(panel.UsernameField()->IsErrorVisible()) << "both fields show their errors";
    EXPECT_TRUE(panel.PasswordField()->IsErrorVisible());
    EXPECT_FALSE(panel.LoadingDialog()->IsActiveSelf()) << "nothing was started";
}

// Screens without views: keys through a window to the input layer, the
// app-wide manager with its overlay layer.
struct KeysFixture : ::testing::Test {
    // The quitting flag is cleared before the manager is created, so that a flag set in an earlier
    // test cannot affect it. The overlay query reads the manager through this fixture, so it may
    // be called only while the manager exists.
    KeysFixture() {
        PersistentSingleton<AppManager>::ResetQuittingForTests();
        manager = std::make_unique<AppManager>();
        manager->SetSystemCanvas(&canvas);
        fixture.input->SetLoadingOverlayQuery([this] { return manager->IsLoadingOverlayVisible(); });
    }
    // The manager goes first, while the canvas and the input fixture it works with are still
    // alive. No event loop runs here, so objects waiting for deleteLater are removed by sending
    // those events by hand.
    ~KeysFixture() override {
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) fixture.Frame();
    }
    // Two frames follow each key, so the checks after it see the screen change as well as the key
    // press.
    void Key(int key) {
        fixture.Tap(key);
        Frames(2);
    }
    void Back() { Key(Qt::Key_Escape); }
    // Gives empty text while the toast is hidden, so comparing it with a message also proves that
    // the toast is showing.
    QString Toast() const { return canvas.ToastMessage()->IsActiveSelf() ? canvas.ToastMessage()->Text() : QString(); }

    // Members are destroyed in reverse order, so the input fixture outlives the canvas and the
    // manager declared after it.
    test::InputFixture fixture;
    SystemCanvas canvas;
    std::unique_ptr<AppManager> manager;
};

// The sign-in group without views.
struct AuthGroupTest : KeysFixture {
    // Built after the base class has set up the manager and destroyed before the base destructor
    // removes it, so the scene has an app manager for its whole life.
    std::unique_ptr<AuthScene> scene = std::make_unique<AuthScene>();
};

TEST_F(AuthGroupTest, WelcomeAndCreateAccountReturnOnBackUnlessSomethingIsShown) {
    AuthNavigation* nav = scene->Navigation();
    // Both screens go through the same steps. Each blocker is closed before the next one is shown,
    // so every refused Back has a single cause.
    for (const bool welcome : {true, false}) {
        SCOPED_TRACE(welcome ? "welcome" : "create account");
        UiLayer* loading =
            welcome ? scene->GetWelcomePanel()->LoadingDialog() : scene->GetCreateAccountPanel()->LoadingDialog();
        ShowMessageDialog* message = welcome ? scene->GetWelcomePanel()->GetShowMessageDialog()
                                             : scene->GetCreateAccountPanel()->GetShowMessageDialog();
        const QString name = welcome ? QStringLiteral("Welcome") : QStringLiteral("CreateAccount");
        welcome ? nav->OpenWelcomePanel() : nav->OpenCreateAccountPanel();
        Frames(2);

        loading->SetActive(true);
        Back();
        EXPECT_EQ(nav->CurrentScreen(), name) << "the waiting layer blocks Back";
        loading->SetActive(false);
        message->ShowPanel(QStringLiteral("m"), [] {});
        Back();
        EXPECT_EQ(nav->CurrentScreen(), name) << "the message blocks Back";
        message->SetActive(false);
        // This layer belongs to the app-wide manager and not to the screen. The input layer learns
        // of it through the query installed in the fixture.
        AppManager::Instance()->ShowLoadingOverlay(true);
        Back();
        EXPECT_EQ(nav->CurrentScreen(), name) << "the loading overlay blocks Back";
        AppManager::Instance()->ShowLoadingOverlay(false);
        // With nothing shown, Back returns to the sign-in screen, where Back may quit. The same
        // key press must not be used a second time for that.
        Back();
        EXPECT_EQ(nav->CurrentScreen(), "SignIn");
        EXPECT_EQ(fixture.quits, 0) << "the Back that returns to sign-in does not also quit";
    }
    EXPECT_EQ(scene->GetWelcomePanel()->HeaderText(), "Your final step");
    EXPECT_EQ(scene->GetWelcomePanel()->HeaderFontSize(), 56);
}

// The same click is made twice, and only touch support differs. Without touch the create-account
// screen opens and no page is made; with touch a page opens and the screen stays on sign-in.
TEST_F(AuthGroupTest, RegisterOpensThePageOnTouchAndTheScreenOtherwise) {
    BuildSettings::Set(QStringLiteral("register_url"), QStringLiteral("https://example.test/pages/register"));
    SignInPanel* signIn = scene->GetSignInPanel();
    Frames(2);
    signIn->OnRegisterClick();
    EXPECT_EQ(scene->Navigation()->CurrentScreen(), "CreateAccount");
    EXPECT_EQ(WebPages::Instance().Count(), 0);

    scene->Navigation()->OpenSignInPanel();
    AppInputWrapper::SetTouchSupported(true);
    signIn->OnRegisterClick();
    // Switched off before the assertion below, which would leave the test on failure and let the
    // setting reach later tests.
    AppInputWrapper::SetTouchSupported(false);
    ASSERT_EQ(WebPages::Instance().Count(), 1);
    auto* page = qobject_cast<QuibWebView*>(WebPages::Instance().Pages().constFirst());
    EXPECT_EQ(page->Title(), "Register");
    EXPECT_EQ(page->parent(), scene.get()) << "inside the sign-in screen's parent layer";
    EXPECT_FALSE(page->CloseOnPause());
    EXPECT_EQ(scene->Navigation()->CurrentScreen(), "SignIn");
    // Destroy alone does not finish the removal; the deferred delete must be delivered too, or the
    // page would still exist when the scene is torn down.
    page->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BuildSettings::Reset();
}

// Follows Back through a page's whole life: the page's own history first, then closing, then the
// hide, in which the key does nothing. Only after the page has gone does the sign-in screen's quit
// rule apply again.
TEST_F(AuthGroupTest, BackWithAPageOpenGoesToThePageOnly) {
    (void)WebPageInput::Instance();
    Frames(2);
    ASSERT_TRUE(AppInputWrapper::AllowExitToHome()) << "the sign-in screen lets Back quit";
    // QPointer turns null when the page is deleted, so the test can check for the deletion without
    // touching a dead object.
    QPointer<QuibWebView> page =
        QuibWebView::OpenInWebView(QStringLiteral("https://example.test/"), QStringLiteral("HELP"), scene.get(), true);
    Frames(1);
    EXPECT_FALSE(AppInputWrapper::AllowExitToHome()) << "Back does not quit over a page";

    page->SetCanGoBack(true);
    int wentBack = 0;
    QObject::connect(page.data(), &QuibWebView::goBackRequested, [&] { ++wentBack; });
    // While the page can go back, the key only raises the request and the page stays open. Once it
    // cannot, the same key starts closing it.
    Back();
    EXPECT_EQ(wentBack, 1);
    EXPECT_FALSE(page->IsClosing());
    page->SetCanGoBack(false);
    Back();
    EXPECT_TRUE(page->IsClosing());
    Back();  // during the hide: nobody acts, nothing quits
    EXPECT_EQ(fixture.quits, 0);
    // Half a second lets the hide finish, and the deferred delete sent next then removes the page.
    fixture.time.Run(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(AppInputWrapper::AllowExitToHome()) << "the screen's quit rule comes back";
    Back();
    EXPECT_EQ(fixture.quits, 1);
}

// The main group without views, on a stored line-up and guide.
struct HomeTest : KeysFixture {
    // The service address is a loopback one, so a load started by a test does not leave this
    // machine. The data gets the current time, which makes it fresh when home opens.
    void SetUp() override {
        BuildSettings::Set(QStringLiteral("middleware_base_url"), QStringLiteral("http://127.0.0.1:9/api/v1/"));
        StoreData(DateUtils::GetCurrentLocalTicks());
    }
    // The scene and its deferred deletes are finished before the database is cleared and the
    // settings are reset, so no screen is left to see them change.
    void TearDown() override {
        scene.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbHelper::GetInstance().ClearDatabase();
        BuildSettings::Reset();
    }
    // Fills the database and both update stamps with one channel and one programme. The guide
    // entry is stored under 110, the channel's second number, while the active channel is chosen
    // by its first, 11. A failed ASSERT leaves only this function, so SetUp would still go on.
    static void StoreData(qint64 stamp) {
        DbHelper& db = DbHelper::GetInstance();
        db.ClearDatabase();
        ASSERT_TRUE(
            db.SaveLineUp({GroupModel{7, 1, "G", ""}}, {ChannelModel{11, 110, 1, "C", "", "", false, true, 7, 1}}));
        auto writer = db.BeginEpgStore();
        writer->Add(110, "Show", "", 1000, 2000, 1000);
        ASSERT_TRUE(writer->Commit());
        ChannelPrefs::SetActiveChannelId(11);
        ChannelPrefs::SetChannelUpdate(stamp);
        ChannelPrefs::SetEpgUpdate(stamp);
    }
    // Looks the panel up through the navigation singleton, so a test must build the scene before
    // calling it.
    HomePanel* Home() const { return MainNavigation::Instance()->Screen<HomePanel>(); }
    QString Arrangement() const { return MainNavigation::Instance()->CurrentArrangement(); }

    // Left empty until the test body, because the stored data must be in place before the main
    // group is built.
    std::unique_ptr<MainScene> scene;
};

// The logo shows when width divided by height is below 0.94. 939 / 1000 = 0.939 passes, 940 / 1000
// does not, and 1080 / 1920 = 0.5625 is well below. A size of 0x0 gives no logo.
TEST(HomeLogoTest, LogoShowsOnPortraitLikeScreensOnly) {
    EXPECT_FALSE(HomePanel::IsLogoVisibleFor(1920, 1080));
    EXPECT_TRUE(HomePanel::IsLogoVisibleFor(1080, 1920));
    EXPECT_FALSE(HomePanel::IsLogoVisibleFor(940, 1000)) << "exactly 0.94 is not below it";
    EXPECT_TRUE(HomePanel::IsLogoVisibleFor(939, 1000));
    EXPECT_FALSE(HomePanel::IsLogoVisibleFor(0, 0));
    HomePanel home;
    home.SetScreenSize(QSizeF(720, 1280));
    EXPECT_TRUE(home.IsLogoVisible());
    home.SetScreenSize(QSizeF(1280, 720));
    EXPECT_FALSE(home.IsLogoVisible());
}

// First an open message must swallow both keys. Then the message is closed and OK reaches the
// watch-now action, which finds no usable channels.
TEST_F(HomeTest, DialogsTakeTheKeysAndWatchNowNeedsChannels) {
    scene = std::make_unique<MainScene>();
    Frames(3);
    ASSERT_EQ(Arrangement(), "Home");
    ASSERT_FALSE(Home()->IsCovered()) << "fresh data: no loading dialog";

    Home()->GetShowMessageDialog()->ShowPanel(QStringLiteral("m"), [] {});
    Frames(1);
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Home") << "Left and OK do nothing while the message is open";
    Home()->GetShowMessageDialog()->SetActive(false);

    // Channels gone stale: watch now reloads and says the player is not available.
    ChannelPrefs::SetChannelUpdate(0);
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Home");
    EXPECT_EQ(Toast(), "Tv Player not available");
    EXPECT_TRUE(QuibApiManager::Instance()->IsLoading()) << "a new load started";
    EXPECT_TRUE(Home()->IsCovered()) << "its loading dialog now takes the keys";
}

TEST_F(HomeTest, ReturningWithStaleDataClosesThePreviewAndLoadsAgain) {
    scene = std::make_unique<MainScene>();
    Frames(3);
    ASSERT_TRUE(Home()->IsPanelStarted());
    // Ends any load still running from the start, so the one seen at the end can only come from
    // returning home.
    QuibApiManager::Instance()->AbortRequests();
    MainNavigation::Instance()->OpenTvPlayerPanel();
    Frames(2);
    ASSERT_FALSE(QuibApiManager::Instance()->IsLoading());

    // Only the guide is aged, by 400 hours; the channels keep their fresh stamp. A stale guide
    // alone must be enough to stop the preview and load again.
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks() - 400 * DateUtils::TICKS_PER_HOUR);
    MainNavigation::Instance()->OpenHomePanel();
    Frames(1);
    EXPECT_FALSE(Home()->IsPlayerStarted());
    EXPECT_FALSE(Home()->MediaPlayer()->IsMediaOpen());
    EXPECT_TRUE(QuibApiManager::Instance()->IsLoading());
}

// The same account is opened over HTTP and then over HTTPS. The refusal must leave a log line and
// a toast but no page, and the accepted page must show its title only.
TEST_F(HomeTest, AccountPageOpensOnlyOverHttps) {
    scene = std::make_unique<MainScene>();
    Frames(2);
    AppPrefs::SetUsername(QStringLiteral("demo"));
    AppPrefs::SetPassword(QStringLiteral("s3cret&pass"));
    // Capturing starts before the first attempt, so the password check at the end covers the log
    // lines of both attempts.
    test::LogCapture log;
    BuildSettings::Set(QStringLiteral("account_page_url"), QStringLiteral("http://example.test/account/"));
    MainNavigation::Instance()->OpenMyAccountUrl();
    EXPECT_EQ(WebPages::Instance().Count(), 0) << "refused over plain HTTP";
    EXPECT_TRUE(log.Contains(QStringLiteral("Account page refused")));
    EXPECT_EQ(Toast(), "Not available for now") << "the viewer is told";

    BuildSettings::Set(QStringLiteral("account_page_url"), QStringLiteral("https://example.test/account/"));
    MainNavigation::Instance()->OpenMyAccountUrl();
    ASSERT_EQ(WebPages::Instance().Count(), 1);
    auto* page = qobject_cast<QuibWebView*>(WebPages::Instance().Pages().constFirst());
    EXPECT_EQ(page->Title(), "MY ACCOUNT") << "the toolbar shows the title, never the address";
    EXPECT_EQ(page->Url().scheme(), "https");
    // The query is read fully decoded because the ampersand in the password may be percent-encoded
    // there.
    EXPECT_EQ(page->Url().query(QUrl::FullyDecoded).contains(QStringLiteral("s3cret&pass")), true);
    for (const QString& line : log.Lines()) EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
    page->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppPrefs::SetUsername(QString());
    AppPrefs::SetPassword(QString());
}

}  // namespace
