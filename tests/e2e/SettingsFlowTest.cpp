// The settings screens end to end: signed in on the stand-in with keys, the
// menu and the parameters driven with keys, restarts done by rebuilding the
// shell and reading the settings and the database back from disk.
#include <QTemporaryDir>

#include "AppFlowFixture.h"
#include "api/LoginDTO.h"
#include "platform/SettingsStore.h"
#include "screens/AccountInfoPanel.h"
#include "screens/SettingListPanel.h"
#include "screens/SettingParametersPanel.h"
#include "session/AuthUtils.h"
#include "ui/Localization.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

using namespace com::fendo::quib::tv;

namespace {

class SettingsFlow : public test::AppFlow {
protected:
    // The interval test, for one, ends at 8 hours, and in German if it skips half-way; without
    // these resets the next test would start from there. The base class's TearDown runs last
    // because _standin is still used here.
    void TearDown() override {
        Localization::Instance().SetCurrentLanguage(QStringLiteral("en"));
        AppPrefs::SetUpdateInterval(6);
        AppPrefs::SetMacmobileTwoAuthorized(false);
        _standin->SetAppVersion(100);
        AppFlow::TearDown();
    }

    MainNavigation* Main() const { return MainNavigation::Instance(); }
    // Empty while there is no MainNavigation, so a comparison fails as a plain mismatch. Menu()
    // below has no such check and needs the main scene to be up.
    QString Arrangement() const { return Main() ? Main()->CurrentArrangement() : QString(); }
    SettingListPanel* Menu() const { return Main()->Screen<SettingListPanel>(); }
    // A missing item gives an empty string rather than a null dereference, so a renamed item shows
    // up as a failed comparison.
    QString ItemText(const char* name) const {
        QQuickItem* item = Item(name);
        return item ? item->property("text").toString() : QString();
    }
    // Settings rows keep their label in "text" and their current choice in "value": in German the
    // language row has "Sprache" in the one and "Deutsch" in the other.
    QString EntryValue(const char* name) const {
        QQuickItem* item = Item(name);
        return item ? item->property("value").toString() : QString();
    }

    // Signs in with keys and waits for home with line-up and guide stored.
    void SignInAndLoad() {
        OpenScene(SceneNavigation::SCENE_NAME_AUTH);
        SignInWithKeys(QStringLiteral("demo"), QStringLiteral("demo1234"));
        ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
        // An idle manager alone would not prove that a load took place, since
        // QuibApiManagerLoading is also false when there is no manager. The guide rows show that
        // data did arrive.
        ASSERT_TRUE(RunUntil(
            [&] { return DbHelper::GetInstance().GetEpgCount() > 0 && !QuibApiManagerLoading() && Home(); }, 20000));
        Frames(3);
        ASSERT_EQ(Arrangement(), "Home");
    }
    // Only declared here: the body needs QuibApiManager, whose header is included further down.
    static bool QuibApiManagerLoading();

    // From home: the menu, then `downs` entries down.
    void OpenMenuEntry(int downs) {
        // Left on home opens the menu, and the presses count from the entry focused then: 1
        // reaches the entry that opens the parameters, 6 the logout entry.
        Key(Qt::Key_Left);
        ASSERT_EQ(Arrangement(), "Menu");
        for (int i = 0; i < downs; ++i) Key(Qt::Key_Down);
    }
    // A restart: the groups go, settings and credentials are read back from
    // disk, and the app opens on its start-up screen again.
    void Restart() {
        // The callback drops what the process still holds in memory. Without it the getters could
        // return values that never reached the disk, and the checks after a restart would prove
        // nothing.
        ASSERT_TRUE(RestartShell([] {
            AppPrefs::ReloadForTests();
            AuthUtils::SetLoginDto(LoginDTO());
            Localization::Instance().Init();
        }));
        // Cleared before the scene opens, so that request counts cover the new start alone; the
        // sign-out test expects 0 logins here although it signed in earlier.
        _standin->ClearRequests();
        OpenScene(SplashScene::SCENE_NAME);
    }
};

}  // namespace

#include "session/QuibApiManager.h"

namespace {

bool SettingsFlow::QuibApiManagerLoading() {
    QuibApiManager* manager = QuibApiManager::Instance();
    return manager && manager->IsLoading();
}

TEST_F(SettingsFlow, MenuSlidesOverThePlayingPreview) {
    SignInAndLoad();
    // Waits for a real first frame, as a preview that never started could not show that the menu
    // leaves it running.
    ASSERT_TRUE(RunUntil([&] { return Home()->IsPlayerStarted(); }, 20000)) << "no first frame in the preview";
    VideoPlayer* player = VideoPlayers::Shared();
    int closes = 0;
    // Counts each close, so a close followed by a quick reopen is caught too, which the final
    // state would hide. The lambda refers to locals while the player is shared, so the checks up
    // to the disconnect are EXPECTs: an ASSERT could return with the connection still in place.
    const auto watch = QObject::connect(player, &VideoPlayer::mediaOpenChanged, [&] {
        if (!player->IsMediaOpen()) ++closes;
    });
    Key(Qt::Key_Left);
    EXPECT_EQ(Arrangement(), "Menu");
    // The condition is never true, so this simply lets 300 ms pass.
    RunUntil([] { return false; }, 300);
    EXPECT_TRUE(player->IsPlaying()) << "the preview keeps playing under the menu";
    EXPECT_EQ(closes, 0) << "the preview's media stays open";
    EXPECT_TRUE(Visible("previewSurface"));
    EXPECT_FALSE(Focused("watchNowButton"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Home");
    EXPECT_EQ(quits, 0) << "Back closes the menu; it does not quit";
    EXPECT_TRUE(player->IsPlaying());
    Frames(2);
    EXPECT_TRUE(Focused("watchNowButton"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(quits, 1) << "home takes Back again once the menu is closed";
    QObject::disconnect(watch);
}

TEST_F(SettingsFlow, SignOutClearsSessionAndDataAndARestartLandsOnSignIn) {
    SignInAndLoad();
    // Sets the condition for the zero set_macmobile2 requests below: a device in the first slot
    // signs out without asking the service.
    ASSERT_FALSE(AppPrefs::IsMacmobileTwoAuthorized()) << "demo's first slot was free";
    OpenMenuEntry(6);
    ASSERT_TRUE(Focused("logoutEntry"));
    Key(Qt::Key_Return);
    Frames(3);
    EXPECT_EQ(SceneName(), SceneNavigation::SCENE_NAME_AUTH);
    EXPECT_EQ(_standin->RequestCount("set_macmobile2"), 0) << "no slot to free: no request";
    EXPECT_EQ(AppPrefs::GetToken(), QString::fromLatin1(AppPrefs::NO_TOKEN));
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 0);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 0);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), 0);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), 0);
    EXPECT_EQ(AppPrefs::GetUsername(), "demo") << "the credentials stay for the sign-in screen";
    EXPECT_TRUE(AuthUtils::GetLoginDto().Token.isEmpty()) << "the session's login record goes with the token";

    Restart();
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_AUTH; }, 5000));
    EXPECT_EQ(_standin->RequestCount("login"), 0) << "signed out: the restart does not sign in";
    EXPECT_EQ(_standin->RequestCount("check_if_exists"), 0);
}

TEST_F(SettingsFlow, SignOutFreesTheSecondSlotOrStaysSignedInWhenRefused) {
    // With slot one taken, sign-in falls back to slot two, the case in which signing out has to
    // send a request.
    _standin->SetSlot("demo", 1, "AA:BB:CC:DD:EE:01");  // another device holds the first slot
    SignInAndLoad();
    ASSERT_TRUE(AppPrefs::IsMacmobileTwoAuthorized());
    ASSERT_EQ(QString::fromStdString(_standin->Slot("demo", 2)), AuthUtils::GetMacAddress());
    const QString token = AppPrefs::GetToken();
    const int channels = DbHelper::GetInstance().GetChannelsCount();

    // Refused by the account service, then no answer at all: the toast says
    // why, the viewer stays signed in and keeps the data.
    struct Case {
        const char* what;
        quib_standin::Fault fault;
        QString toast;
    };
    // The answers come a moment later, so the test sees the menu waiting for them.
    auto later = [](quib_standin::Fault f) {
        f.delayMs = 300;
        return f;
    };
    // The toast text has two sources: a refusal carries the service's own message, while a 503
    // shows the standard phrase for that status.
    const Case cases[] = {
        {"refused", later(quib_standin::Fault::Envelope(0, "Slot is locked")), QStringLiteral("Slot is locked")},
        {"service fails", later(quib_standin::Fault::Status(503)), QStringLiteral("Service Unavailable")},
    };
    // Opened once for both cases: after a failure the menu stays up with the focus back on the
    // logout entry, so the next Return tries again.
    OpenMenuEntry(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _standin->InjectFault("set_macmobile2", c.fault);
        Key(Qt::Key_Return);
        EXPECT_FALSE(Menu()->IsInteractable()) << "the menu waits for the answer";
        EXPECT_TRUE(Menu()->IsLoadingIconVisible());
        ASSERT_TRUE(RunUntil([&] { return !Menu()->IsLoadingIconVisible(); }, 10000));
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_EQ(SceneName(), SceneNavigation::SCENE_NAME_MAIN);
        EXPECT_EQ(AppPrefs::GetToken(), token);
        EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), channels);
        EXPECT_TRUE(Menu()->IsInteractable());
        Frames(2);
        EXPECT_TRUE(Focused("logoutEntry")) << "the focus comes back to the entry";
        _standin->ClearFaults();
    }

    // Forgets the failed attempts, so the request examined below is the one that succeeded.
    _standin->ClearRequests();
    Key(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_AUTH; }, 10000));
    const auto release = _standin->LastRequest("set_macmobile2");
    ASSERT_TRUE(release);
    // A slot is freed by storing a marker value in place of the device's address, not by a
    // separate delete request.
    EXPECT_EQ(release->Param("mac"), quib_standin::kFreeSlotTwo);
    EXPECT_EQ(release->Param("username"), "demo");
    EXPECT_EQ(_standin->Slot("demo", 2), quib_standin::kFreeSlotTwo) << "the slot is free for another device";
    EXPECT_EQ(AppPrefs::GetToken(), QString::fromLatin1(AppPrefs::NO_TOKEN));
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 0);
}

TEST_F(SettingsFlow, IntervalAndLanguageCyclesSurviveARestart) {
    SignInAndLoad();
    // Starting at 12, the presses go 24, disabled (stored as -1), 4, 6, 8, which covers the wrap.
    // It stops at 8, which differs from both the 12 set here and the 6 that TearDown sets, so
    // finding 8 after the restart shows that the key presses were stored.
    AppPrefs::SetUpdateInterval(12);
    OpenMenuEntry(1);
    Key(Qt::Key_Return);
    ASSERT_EQ(Arrangement(), "Parameters");
    ASSERT_TRUE(Focused("intervalEntry"));
    EXPECT_EQ(EntryValue("intervalEntry"), "12 HOURS");
    Key(Qt::Key_Return);
    EXPECT_EQ(EntryValue("intervalEntry"), "24 HOURS");
    Key(Qt::Key_Return);
    EXPECT_EQ(EntryValue("intervalEntry"), "DISABLED");
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), -1);
    Key(Qt::Key_Return);
    EXPECT_EQ(EntryValue("intervalEntry"), "4 HOURS");
    Key(Qt::Key_Return);
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 6);
    Key(Qt::Key_Return);
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 8);

    // The language entry: the next language, with every text in it at once.
    Key(Qt::Key_Down);
    ASSERT_TRUE(Focused("languageEntry"));
    EXPECT_EQ(EntryValue("languageEntry"), "English");
    Key(Qt::Key_Return);
    Frames(2);
    EXPECT_EQ(EntryValue("languageEntry"), "Deutsch");
    EXPECT_EQ(ItemText("languageEntry"), "Sprache") << "the views retranslate live";
    EXPECT_EQ(EntryValue("intervalEntry"), "8 STUNDEN");
    EXPECT_EQ(StringConstants::TITLE_HELP(), "HILFE");

    Restart();
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 8);
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), "de");
    // The interval and language are checked before this point, so they are covered even where the
    // token cannot be kept.
    if (AppPrefs::GetToken() == QLatin1String(AppPrefs::NO_TOKEN))
        GTEST_SKIP() << "no keyring here: the session itself does not survive the restart";
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
    ASSERT_TRUE(RunUntil([&] { return !QuibApiManagerLoading(); }, 20000));
    Frames(3);
    Main()->OpenSettingListPanel();
    Main()->OpenSettingParametersPanel();
    Frames(3);
    EXPECT_EQ(EntryValue("intervalEntry"), "8 STUNDEN");
    EXPECT_EQ(EntryValue("languageEntry"), "Deutsch");
    // Two more steps wrap round to the first language.
    Main()->Screen<SettingParametersPanel>()->ApplyNextLanguage();
    // Deutsch plus two steps is English again, so the cycle has three languages; a fourth would
    // need another call here.
    Main()->Screen<SettingParametersPanel>()->ApplyNextLanguage();
    Frames(2);
    EXPECT_EQ(EntryValue("languageEntry"), "English");
}

TEST_F(SettingsFlow, AccountInformationShowsEveryFieldTheServiceSent) {
    SignInAndLoad();
    // One Down in the menu leads to the parameters, where the focus starts on the interval; two
    // more pass the language and reach the account entry.
    OpenMenuEntry(1);
    Key(Qt::Key_Return);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_TRUE(Focused("accountInfoEntry"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Arrangement(), "AccountInfo");
    EXPECT_TRUE(Focused("closeButton"));
    AccountInfoPanel* info = Main()->Screen<AccountInfoPanel>();
    EXPECT_EQ(info->AppVersionText(),
              QStringLiteral("%1 (build %2)").arg(BuildSettings::VersionName()).arg(BuildSettings::VersionCode()));
    EXPECT_EQ(info->MacAddressText(), AuthUtils::GetMacAddress());
    EXPECT_EQ(info->LoginText(), "demo");
    EXPECT_EQ(info->PackageNameText(), "Quib Premium");
    EXPECT_EQ(info->ExpirationDateText(), "2027-12-31");
    EXPECT_EQ(info->RegionText(), "Europe");
    // And the view shows them, not placeholders.
    QList<QQuickItem*> values;
    // A std::function, because the lambda has to call itself by name while walking the visual
    // tree.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("accountInfoValue")) values << item;
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(window->contentItem());
    // Six values, one for each getter checked above; a new field changes this number. The dash
    // compared below is the placeholder for a field without a value.
    ASSERT_EQ(values.size(), 6);
    for (QQuickItem* value : values) EXPECT_NE(value->property("text").toString(), QStringLiteral("\u2014"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Parameters");
}

// A newer version on the service: offered on home after the data load;
// Back cancels the offer (0.1 s later) and does not quit the app.
TEST_F(SettingsFlow, NewerVersionIsOfferedOnHomeAndBackOnlyCancelsIt) {
    QTemporaryDir install;
    BuildSettings::Set(QStringLiteral("install_dir"), install.path());
    // Set before signing in, because the offer follows the data load. One above the running build
    // is the smallest version that counts as newer.
    _standin->SetAppVersion(BuildSettings::VersionCode() + 1);
    SignInAndLoad();
    ASSERT_TRUE(RunUntil([&] { return Visible("updateButton"); }, 10000)) << "no update offered";
    Frames(2);
    EXPECT_TRUE(Focused("updateButton"));
    EXPECT_EQ(ItemText("updateVersionText"), QStringLiteral("Version %1").arg(BuildSettings::VersionCode() + 1));
    // On plain home this key would open the menu, so staying on "Home" shows that the offer takes
    // the keys.
    Key(Qt::Key_Left);
    EXPECT_EQ(Arrangement(), "Home") << "the offer holds the keys";
    Key(Qt::Key_Escape);
    // Manual frame time, enough to pass the 0.1 s after which the cancel takes effect.
    time.Run(0.2);
    EXPECT_FALSE(Visible("updateButton"));
    EXPECT_EQ(quits, 0) << "Back cancels the offer, it does not quit";
    EXPECT_EQ(_standin->RequestCount("apk"), 0);
    Frames(3);
    Key(Qt::Key_Escape);
    EXPECT_EQ(quits, 1) << "with the offer gone, Back on home quits again";
}

// Full screen on the offscreen platform, which honours the request: on at
// the display's largest resolution, off again; the label follows the
// window's own state. (Half of the largest resolution is checked on a
// display of a known size, and under a real window manager, elsewhere.)
TEST_F(SettingsFlow, FullScreenToggleFollowsTheWindow) {
    SignInAndLoad();
    OpenMenuEntry(1);
    Key(Qt::Key_Return);
    // Three steps down from the interval: language, account information, full screen.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
    ASSERT_TRUE(Focused("fullscreenEntry"));
    EXPECT_EQ(ItemText("fullscreenStatus"), "FALSE");
    EXPECT_EQ(EntryValue("fullscreenEntry"), "Off");
    const QSize screen = window->screen()->size();
    Key(Qt::Key_Return);
    // The window's state is awaited before the label is read, since the label follows the window
    // and not the key press.
    ASSERT_TRUE(RunUntil([&] { return window->visibility() == QWindow::FullScreen; }, 3000));
    Frames(2);
    EXPECT_EQ(window->size(), screen);
    EXPECT_EQ(ItemText("fullscreenStatus"), "TRUE");
    EXPECT_EQ(EntryValue("fullscreenEntry"), "On");
    Key(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return window->visibility() != QWindow::FullScreen; }, 3000));
    Frames(3);
    // Only narrower than the screen is required; the exact windowed size is left open.
    EXPECT_LT(window->width(), screen.width());
    EXPECT_EQ(ItemText("fullscreenStatus"), "FALSE");
    EXPECT_EQ(EntryValue("fullscreenEntry"), "Off");
}

}  // namespace
