// The shell's navigation driven through the real window: Main.qml loaded by
// a QQmlApplicationEngine, keys sent to the window, the input layer turning
// them into actions, and the screens' views checked for what is visible.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "guide/TvGuidePanel.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "screens/ConsolePanel.h"
#include "screens/DebugSettings.h"
#include "screens/GoSettingsDialog.h"
#include "screens/HomePanel.h"
#include "screens/SettingListPanel.h"
#include "screens/UpdateAppDialog.h"
#include "session/QuibApiManager.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/AuthNavigation.h"
#include "shell/AuthScene.h"
#include "shell/MainNavigation.h"
#include "shell/MainScene.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/DataLoadingDialog.h"
#include "ui/InputRouter.h"
#include "ui/MainNavigator.h"
#include "ui/ShowMessageDialog.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

using namespace com::fendo::quib::tv;

namespace {

// Couples the gtest life cycle to the shell harness. SetUp starts the shell but opens no group, so
// each test begins with Open for the group it needs.
class Scene : public ::testing::Test, public test::ShellHarness {
protected:
    void SetUp() override {
        // Fresh data: home opens without a loading dialog that would take the keys.
        StoreOneFreshChannel();
        // A failed start is fatal and skips the test body, but gtest still calls TearDown, so
        // StopShell also runs after a start that did not succeed.
        ASSERT_TRUE(StartShell());
    }
    void TearDown() override { StopShell(); }
    void Open(const char* name) { OpenGroup(name); }
    MainNavigation* Main() const { return MainNavigation::Instance(); }
    // Empty while the main group is not open, so a comparison fails with a readable message
    // instead of dereferencing null.
    QString Arrangement() const { return Main() ? Main()->CurrentArrangement() : QString(); }
    // Unlike Arrangement, this needs the main group to be open: Main() is not checked for null.
    SettingListPanel* Menu() const { return Main()->Screen<SettingListPanel>(); }
};

TEST_F(Scene, HomeMenuParametersAndBackWithKeys) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    EXPECT_EQ(Arrangement(), "Home");
    EXPECT_TRUE(Visible("watchNowButton"));
    EXPECT_TRUE(Visible("preview"));
    EXPECT_TRUE(Focused("watchNowButton"));
    EXPECT_TRUE(Menu()->IsActiveInHierarchy()) << "the menu is there, collapsed and inert";
    EXPECT_FALSE(Menu()->IsExpanded());
    EXPECT_FALSE(Menu()->IsInteractable());

    Key(Qt::Key_Left);
    EXPECT_EQ(Arrangement(), "Menu");
    EXPECT_TRUE(Visible("preview")) << "the menu slides over the home screen's preview";
    EXPECT_FALSE(Main()->Screen<HomePanel>()->IsInteractable());
    EXPECT_TRUE(Focused("tvGuideEntry")) << "the first entry takes the focus";

    Key(Qt::Key_Right);
    EXPECT_EQ(Arrangement(), "Home");
    // Right has just closed the menu, so it is opened again to try the second way out.
    Key(Qt::Key_Left);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Home") << "Back collapses the menu";
    EXPECT_EQ(quits, 0);

    Key(Qt::Key_Left);
    // The menu opens with the focus on its first entry, the guide, so one step down reaches the
    // parameters.
    Key(Qt::Key_Down);
    EXPECT_TRUE(Focused("parametersEntry"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Parameters");
    // The parameters lie over the menu, which must turn inert or both would act on the same arrow
    // keys.
    EXPECT_FALSE(Menu()->IsInteractable());
    EXPECT_TRUE(Focused("intervalEntry"));
    Key(Qt::Key_Down);
    EXPECT_TRUE(Focused("languageEntry"));

    // Left goes back one level to the menu, not straight home, and the menu must remember its
    // entry rather than start again at the first.
    Key(Qt::Key_Left);
    EXPECT_EQ(Arrangement(), "Menu");
    EXPECT_TRUE(Focused("parametersEntry")) << "focus returns to the entry selected before";

    Key(Qt::Key_Return);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);  // account information
    EXPECT_EQ(Arrangement(), "AccountInfo");
    EXPECT_TRUE(Focused("closeButton"));
    // Three Backs unwind the three levels in turn: AccountInfo to Parameters, Parameters to Menu,
    // Menu to Home. A Back handled by two layers at once would skip one of them.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Parameters") << "one Back, one step";
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Menu");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Home");
}

TEST_F(Scene, PlayerAndGuideWithKeys) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    Key(Qt::Key_Return);  // watch now
    EXPECT_EQ(Arrangement(), "Player");
    EXPECT_TRUE(Visible("videoSurface"));
    // The small preview on home must go when the full video surface takes over.
    EXPECT_FALSE(Visible("preview"));
    EXPECT_FALSE(Menu()->IsActiveInHierarchy()) << "the player only";

    Key(Qt::Key_Menu);
    EXPECT_EQ(Arrangement(), "Guide");
    EXPECT_FALSE(Main()->Screen<TvGuidePanel>()->IsGroupDialogVisible()) << "from the player: no group dialog";
    // Choosing in the guide leads back to the player, so the guide opened from there is a detour
    // and not a new level.
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Player");

    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Home");
    EXPECT_FALSE(Menu()->IsExpanded());
    EXPECT_EQ(quits, 0) << "the Back that led home does not quit";
    EXPECT_TRUE(AppInputWrapper::AllowExitToHome());
    // The harness only counts the quit and the shell keeps running, which lets the test go on with
    // the menu below.
    Key(Qt::Key_Escape);
    EXPECT_EQ(quits, 1) << "Back on home quits";

    // Guide from the menu: with its group dialog, which Back closes first.
    Key(Qt::Key_Left);
    // The guide entry already has the focus when the menu opens, so Return alone selects it.
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Guide");
    EXPECT_TRUE(Main()->Screen<TvGuidePanel>()->IsGroupDialogVisible());
    EXPECT_TRUE(Focused("groupList"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Guide");
    EXPECT_FALSE(Main()->Screen<TvGuidePanel>()->IsGroupDialogVisible());
    // With the dialog gone, the second Back leaves the guide for Home, although it was opened from
    // the menu.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Arrangement(), "Home");
}

TEST_F(Scene, LoadingOverlayKeepsBackFromQuittingAndHoldsTheFocus) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    AppManager::Instance()->ShowLoadingOverlay(true);
    // The focus request is carried out with the frames and not inside the call, so frames must
    // pass before the focus is checked.
    Frames(2);
    EXPECT_TRUE(AppManager::Instance()->IsLoadingOverlayVisible());
    EXPECT_TRUE(Focused("selectable"));
    // On bare home this key would quit, as PlayerAndGuideWithKeys shows. Here the overlay has to
    // swallow it.
    Key(Qt::Key_Escape);
    EXPECT_EQ(quits, 0);
    AppManager::Instance()->ShowLoadingOverlay(false);
    Frames(1);
    EXPECT_FALSE(AppManager::Instance()->IsLoadingOverlayVisible());
}

TEST_F(Scene, DebugSettingsAndGoToSettingsDialog) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    Key(Qt::Key_Left);
    // Opened by a call while the menu is expanded, so two layers that react to Back lie on top of
    // each other.
    Main()->ShowDebugSettings(true);
    Frames(2);
    EXPECT_FALSE(Menu()->IsInteractable());
    EXPECT_TRUE(Focused("keyLogSwitch"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(Main()->Screen<DebugSettings>()->IsKeyLogEnabled());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Menu()->IsInteractable());
    EXPECT_EQ(Arrangement(), "Menu") << "closing the diagnostics does not also close the menu";

    // The go-to-settings dialog leads to the parameters over the menu.
    Key(Qt::Key_Right);
    auto* dialog = Main()->Screen<GoSettingsDialog>();
    ASSERT_TRUE(dialog);
    dialog->ShowPanel("Your session has ended");
    Frames(2);
    EXPECT_TRUE(Focused("settingsButton"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Parameters");
    EXPECT_FALSE(dialog->IsActiveInHierarchy());
}

TEST_F(Scene, SignInGroupAndTheGroupSwitch) {
    Open(SceneNavigation::SCENE_NAME_AUTH);
    auto* auth = AuthNavigation::Instance();
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->CurrentScreen(), "SignIn");
    EXPECT_TRUE(Visible("usernameField"));
    EXPECT_FALSE(Visible("watchNowButton"));
    auth->OpenCreateAccountPanel();
    Frames(2);
    EXPECT_TRUE(Focused("continueButton"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(auth->CurrentScreen(), "SignIn");
    EXPECT_EQ(quits, 0);

    // The toast and the manager survive a group switch; the old group goes whole.
    QPointer<SceneGroup> old = shell->CurrentScene();
    AppManager::Instance()->ShowToast("Hello");
    SceneNavigation::OpenMainScene();
    Frames(2);
    // Objects released with deleteLater live until their DeferredDelete event is delivered.
    // Sending it here destroys the old group before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(shell->SceneName(), SceneNavigation::SCENE_NAME_MAIN);
    EXPECT_EQ(AuthNavigation::Instance(), nullptr);
    EXPECT_EQ(Arrangement(), "Home");
    // The toast belongs to the system canvas of the shell and not to a group, so it outlives the
    // sign-in group it was shown over.
    EXPECT_TRUE(shell->GetSystemCanvas()->ToastMessage()->IsActiveInHierarchy());
    EXPECT_TRUE(Visible("toastPill"));
}

TEST_F(Scene, F1ConsoleMakesTheAppInertAndGivesTheFocusBack) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    Key(Qt::Key_Left);
    ASSERT_TRUE(Focused("tvGuideEntry"));
    // Three presses make a full round. The first makes the console interactable and turns the
    // app's input off, the second turns the input on again, and the third leaves the console
    // invisible with the old focus restored.
    Key(Qt::Key_F1);
    EXPECT_EQ(shell->Console()->GetConsoleState(), ConsolePanel::ConsoleState::Interactable);
    EXPECT_FALSE(input->IsInputEnabled());
    Key(Qt::Key_Right);  // does not reach the menu
    EXPECT_EQ(Arrangement(), "Menu");
    // The same window receives the key, but its text now goes to the console line.
    Key(Qt::Key_A, "a");
    EXPECT_EQ(shell->Console()->ConsoleText(), "a");
    Key(Qt::Key_F1);
    EXPECT_TRUE(input->IsInputEnabled());
    Key(Qt::Key_F1);
    EXPECT_EQ(shell->Console()->GetConsoleState(), ConsolePanel::ConsoleState::Invisible);
    EXPECT_TRUE(Focused("tvGuideEntry")) << "the focus from before the console";
    Key(Qt::Key_Right);
    EXPECT_EQ(Arrangement(), "Home");
}

TEST_F(Scene, DataManagerDialogsShowOverThePlayerAndOkSignsOut) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    auto* scene = qobject_cast<MainScene*>(shell->CurrentScene());
    ASSERT_TRUE(scene);
    QuibApiManager* manager = QuibApiManager::Instance();
    ASSERT_TRUE(manager);
    Key(Qt::Key_Return);  // watch now
    ASSERT_EQ(Arrangement(), "Player");

    // A reload started from the player shows its loading dialog there.
    ChannelPrefs::SetChannelUpdate(0);
    manager->AbortRequests();
    manager->LoadChannelList();
    EXPECT_TRUE(scene->GetDataLoadingDialog()->IsActiveInHierarchy());
    EXPECT_TRUE(Visible("dataManagerLoadingDialog"));
    // Clear up after the reload: the loading dialog would otherwise stay over the player and
    // compete with the message dialog for focus and keys, and the current time makes the channel
    // data count as fresh again.
    manager->AbortRequests();
    scene->GetDataLoadingDialog()->SetActive(false);
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());

    // The silent sign-in failed: the message shows over the player, OK focused,
    // and OK leads to the sign-in group.
    manager->OnUserNotExists();
    Frames(2);
    ASSERT_EQ(Arrangement(), "Player");
    EXPECT_TRUE(Visible("dataManagerMessageDialog"));
    QQuickItem* dialogView = Item("dataManagerMessageDialog");
    ASSERT_TRUE(dialogView);
    // The button is searched for inside this dialog's own view, so a button of the same name in
    // another dialog cannot satisfy the check.
    auto* ok = dialogView->findChild<QQuickItem*>(QString::fromLatin1(ShowMessageDialog::OK_BUTTON));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->hasActiveFocus());
    EXPECT_EQ(scene->GetShowMessageDialog()->Text(),
              "Incorrect username or password. Please check your details and try again.");
    // The dialog is modal: the player under it does not act on keys.
    Key(Qt::Key_Escape);
    Frames(2);
    EXPECT_EQ(Arrangement(), "Player");
    EXPECT_TRUE(Visible("dataManagerMessageDialog"));

    Key(Qt::Key_Return);
    // OK closes the dialog and runs its callback only after a tenth of a second, so 0.2 s is
    // enough for the switch to the sign-in group to happen.
    time.Run(0.2);
    // The main group is released with a deferred delete, and this destroys it before Instance() is
    // expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->SceneName(), SceneNavigation::SCENE_NAME_AUTH);
    EXPECT_EQ(MainNavigation::Instance(), nullptr);
}

// The arrangement tables name the layers of their group by name: a misspelt
// or forgotten name would make a step do nothing without a word.
void ExpectTableMatchesLayers(const std::vector<Arrangement>& table, const std::vector<SceneLayer>& layers,
                              const char* group) {
    QStringList names;
    // Collects the names for the checks below. A null component would leave a step nothing to act
    // on, and a name listed twice would make it unclear which layer a step means.
    for (const SceneLayer& layer : layers) {
        EXPECT_TRUE(layer.component) << group << ": " << layer.name.toStdString();
        EXPECT_FALSE(names.contains(layer.name)) << group << ": twice " << layer.name.toStdString();
        names << layer.name;
    }
    QStringList rows;
    // All row names are gathered before any step is checked, because a Run step may name a row
    // that stands later in the table.
    for (const Arrangement& row : table) rows << QString::fromLatin1(row.name);
    for (const Arrangement& row : table) {
        for (const ArrangementStep& step : row.steps) {
            // Steps come in two shapes: Run names another row in arg and carries no layer, and the
            // others name a layer of the group.
            if (step.step == LayerStep::Run) {
                EXPECT_TRUE(rows.contains(QString::fromLatin1(step.arg)))
                    << group << " " << row.name << ": " << step.arg;
                EXPECT_FALSE(step.layer) << group << " " << row.name;
            } else {
                // The null test comes first, so a step without a layer is reported as "(none)"
                // instead of being looked up.
                EXPECT_TRUE(step.layer && names.contains(QString::fromLatin1(step.layer)))
                    << group << " " << row.name << ": " << (step.layer ? step.layer : "(none)");
            }
        }
    }
}

TEST_F(Scene, EveryArrangementNamesLayersOfItsGroup) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    ASSERT_TRUE(Main());
    ExpectTableMatchesLayers(MainNavigation::Arrangements(), Main()->Layers(), "main");
    // Screens run a row by name; a name the table lacks changes nothing.
    ASSERT_TRUE(MainNavigator::Current());
    // Arrange returns whether the table has the row. The unknown name below returns false and must
    // leave Player in place, with no half-applied change.
    EXPECT_TRUE(MainNavigator::Current()->Arrange(QStringLiteral("Player")));
    EXPECT_EQ(Arrangement(), "Player");
    EXPECT_FALSE(MainNavigator::Current()->Arrange(QStringLiteral("Recordings")));
    EXPECT_EQ(Arrangement(), "Player");
    // Opening the sign-in group replaces the main one, so the main table has to be checked before
    // this line.
    Open(SceneNavigation::SCENE_NAME_AUTH);
    ASSERT_TRUE(AuthNavigation::Instance());
    ExpectTableMatchesLayers(AuthNavigation::Arrangements(), AuthNavigation::Instance()->Layers(), "auth");
}

// What draws on top is what takes the keys first: the group's views stack in
// the order the router stacks their layers, whatever the order of the list.
TEST_F(Scene, ViewsStackAsTheRouterStacksTheirLayers) {
    Open(SceneNavigation::SCENE_NAME_MAIN);
    auto* scene = SceneAs<MainScene>();
    ASSERT_TRUE(scene);
    // Screens under three dialogs: the update dialog is listed after the
    // go-to-settings dialog but lies under it (a child of home, made before it).
    Main()->Screen<HomePanel>()->GetUpdateAppDialog()->SetActive(true);
    Main()->Screen<GoSettingsDialog>()->ShowPanel(QStringLiteral("Your session has ended"));
    scene->GetShowMessageDialog()->ShowPanel(QStringLiteral("Signed out"), [] {});
    Frames(2);
    QStringList routed;  // topmost first
    // The router's stack is the outer loop, so the names come out in its order and not in the
    // order of the list. Layers that are not in the group's list, such as those of the shell, drop
    // out.
    for (UiLayer* layer : InputRouter::Instance().Stack())
        for (const SceneLayer& listed : scene->Layers())
            if (listed.component == layer) routed << listed.name;
    // Asserted against a fixed list first: comparing the two orders alone would also pass if both
    // were wrong in the same way, or both empty.
    ASSERT_EQ(routed, (QStringList{"dataManagerMessage", "goSettings", "updateApp", "menu", "ticker", "feed", "home"}));
    QQuickItem* homeView = Item("homeLayer");
    ASSERT_TRUE(homeView);
    QStringList drawn;  // topmost first: a later sibling draws over an earlier one
    // The layers' views are siblings, so the parent of the home view gives access to them all.
    const QList<QQuickItem*> views = homeView->parentItem()->childItems();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        // A view is named after its layer with "Layer" added: cutting five characters turns
        // "homeLayer" into "home". The minimum keeps the cut within shorter names, as chopped()
        // requires. Siblings whose shortened name is no routed layer are skipped.
        const QString name = (*it)->objectName().chopped(std::min<qsizetype>(5, (*it)->objectName().size()));
        if (routed.contains(name)) drawn << name;
    }
    EXPECT_EQ(drawn, routed);
}

}  // namespace
