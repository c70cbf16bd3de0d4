// The input router: which layer of the stack takes a key. First over the real
// main group (its screens, dialogs and the app-wide console and loading
// overlay, keys sent to a window through the input layer), then the rules on
// their own with stand-in layers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "guide/TvGuidePanel.h"
#include "input/KeyCodes.h"
#include "player/TvPlayerPanel.h"
#include "screens/ConsolePanel.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "shell/MainScene.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/DataLoadingDialog.h"
#include "ui/InputRouter.h"
#include "ui/ShowMessageDialog.h"

using namespace com::fendo::quib::tv;

namespace {

// The main group in an app shell, with keys through a window.
struct MainGroup {
    // The order matters: the singleton is reset and the data stored before the shell exists, so
    // the scene opens on both. The three frames let home be shown and stepped before a test sends
    // its first key.
    MainGroup() {
        PersistentSingleton<AppManager>::ResetQuittingForTests();
        StoreFreshData();
        shell = std::make_unique<AppShell>();
        shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
        Frames(3);
    }
    // The shell goes first, then the events it left queued are delivered here and not during the
    // next case.
    ~MainGroup() {
        shell.reset();
        QCoreApplication::processEvents();
    }
    // Fresh data: home opens without its loading dialog.
    static void StoreFreshData() {
        // The database helper outlives the group, so it is emptied for each case before the same
        // ids are stored again.
        DbHelper& db = DbHelper::GetInstance();
        db.ClearDatabase();
        // Channel 11 has number 1 and channel 12 number 2. With 11 active, an Up that reaches the
        // player moves Playing() from "1" to "2", which is how the cases below see whether it got
        // through. A failed ASSERT_TRUE leaves this function but not the constructor that called
        // it.
        ASSERT_TRUE(
            db.SaveLineUp({GroupModel{7, 1, "G", ""}}, {ChannelModel{11, 110, 1, "C", "", "", false, true, 7, 1},
                                                        ChannelModel{12, 120, 2, "D", "", "", false, true, 7, 2}}));
        auto writer = db.BeginEpgStore();
        writer->Add(110, "Show", "", 1000, 2000, 1000);
        ASSERT_TRUE(writer->Commit());
        ChannelPrefs::SetActiveChannelId(11);
        ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
        ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) keys.Frame();
    }
    // Pressed and released between frames; the next frame hands it out.
    void Key(int qtKey) {
        keys.Tap(qtKey);
        keys.Frame();
    }
    MainScene* Scene() const { return qobject_cast<MainScene*>(shell->CurrentScene()); }
    MainNavigation* Nav() const { return MainNavigation::Instance(); }
    TvGuidePanel* Guide() const { return Nav()->Screen<TvGuidePanel>(); }
    // The number of the channel the player shows.
    QString Playing() const { return Nav()->Screen<TvPlayerPanel>()->PositionText(); }

    test::InputFixture keys;
    std::unique_ptr<AppShell> shell;
};

// Turns the table's Qt key into the trigger under which the router records it. F1 is no UiAction
// and is looked up as a raw key. An unlisted key fails the test, and the Back returned then merely
// completes the function; a new case with another key needs a line here.
Trigger TriggerOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left:
            return UiAction::Left;
        case Qt::Key_Right:
            return UiAction::Right;
        case Qt::Key_Up:
            return UiAction::Up;
        case Qt::Key_Return:
            return UiAction::Submit;
        case Qt::Key_Escape:
            return UiAction::Back;
        case Qt::Key_F1:
            return Trigger::RawKey(KeyCodes::F1);
        default:
            ADD_FAILURE() << "no trigger for key " << qtKey;
            return UiAction::Back;
    }
}

// Each case arranges the app, sends one key and checks two things: which layer the router says
// took it, and what the app looks like afterwards. The second check catches a key that acted on a
// lower layer as well.
TEST(InputRouterTest, WhoTakesTheKeyInTheMainGroup) {
    // `ran` is compared with the routes recorded for the key, so where no route exists its value
    // checks nothing. An empty `arrange` or `after` is skipped.
    struct Case {
        const char* stack;
        std::function<void(MainGroup&)> arrange;
        int key;
        const char* takenBy;  // "" = nobody
        bool ran;             // false: taken by a blocking layer without a command
        std::function<bool(MainGroup&)> after;
    };
    // The returned check keeps the bare pointer, so `name` must be a string literal or something
    // else that outlives the table.
    const auto arrangement = [](const char* name) {
        return [name](MainGroup& g) { return g.Nav()->CurrentArrangement() == QLatin1String(name); };
    };
    // The frames after opening matter: a layer shown in a frame does not get that frame's keys.
    const auto player = [](MainGroup& g) {
        g.Nav()->OpenTvPlayerPanel();
        g.Frames(2);
    };
    // Each call moves the console on by one state: one call leaves it Interactable, two leave it
    // Visible.
    const auto console = [](MainGroup& g) {
        g.Key(Qt::Key_F1);
        g.Frames(1);
    };
    const Case cases[] = {
        {"home", {}, Qt::Key_Left, "HomePanel", true, arrangement("Menu")},
        {"home over the inert menu", {}, Qt::Key_Right, "", false, arrangement("Home")},
        {"home: OK opens the player, which does not take it too",
         {},
         Qt::Key_Return,
         "HomePanel",
         true,
         arrangement("Player")},
        {"message dialog over the player",
         [&](MainGroup& g) {
             // Without the dialog Escape would lead from the player to Home, as a later row shows,
             // so still being in Player proves that the key stopped at the dialog.
             player(g);
             g.Scene()->GetShowMessageDialog()->ShowPanel(QStringLiteral("m"), {});
             g.Frames(1);
         },
         Qt::Key_Escape, "DataManagerMessageDialog", false, arrangement("Player")},
        {"loading dialog over the player",
         [&](MainGroup& g) {
             // Playing() staying at "1" shows that the player did not zap underneath; Up would
             // have made it "2".
             player(g);
             g.Scene()->GetDataLoadingDialog()->SetActive(true);
             g.Frames(1);
         },
         Qt::Key_Up, "DataManagerLoadingDialog", false, [](MainGroup& g) { return g.Playing() == "1"; }},
        {"loading dialog over the guide",
         [](MainGroup& g) {
             g.Nav()->OpenTvGuidePanel(false);
             g.Scene()->GetDataLoadingDialog()->SetActive(true);
             g.Frames(2);
         },
         Qt::Key_Return, "DataManagerLoadingDialog", false, arrangement("Guide")},
        {"message dialog over the guide's group dialog",
         [](MainGroup& g) {
             g.Nav()->OpenTvGuidePanel(true);
             g.Scene()->GetShowMessageDialog()->ShowPanel(QStringLiteral("m"), {});
             g.Frames(2);
         },
         Qt::Key_Escape, "DataManagerMessageDialog", false,
         [](MainGroup& g) { return g.Guide()->IsGroupDialogVisible(); }},
        {"group dialog inside the guide",
         [](MainGroup& g) {
             // One Escape closes the group dialog and must not also leave the guide below it, so
             // both are checked.
             g.Nav()->OpenTvGuidePanel(true);
             g.Frames(2);
         },
         Qt::Key_Escape, "TvGuideGroupDialog", true,
         [](MainGroup& g) { return g.Nav()->CurrentArrangement() == "Guide" && !g.Guide()->IsGroupDialogVisible(); }},
        {"group dialog opened between frames, by a view's handler of the key",
         [](MainGroup& g) {
             g.Nav()->OpenTvGuidePanel(false);
             g.Frames(2);
             // The loop's Key() taps Escape once more before the frame runs. The first tap came
             // before the dialog was shown, so the dialog blocks in that frame but does not run
             // its own Back, and it stays open.
             g.keys.Tap(Qt::Key_Escape);    // the key arrives,
             g.Guide()->ShowGroupDialog();  // a view's handler of it shows the dialog
         },
         Qt::Key_Escape, "TvGuideGroupDialog", false, [](MainGroup& g) { return g.Guide()->IsGroupDialogVisible(); }},
        {"console over everything: F1", player, Qt::Key_F1, "ConsolePanel", true,
         [](MainGroup& g) {
             return g.shell->Console()->GetConsoleState() == ConsolePanel::ConsoleState::Interactable;
         }},
        {"console open over the player: the arrows are the console's",
         [&](MainGroup& g) {
             // No layer is recorded as the taker here: the console's hold on input keeps Up from
             // the player without a route of its own.
             player(g);
             console(g);
         },
         Qt::Key_Up, "", false, [](MainGroup& g) { return g.Playing() == "1"; }},
        {"console open over the player: Back is never gated",
         [&](MainGroup& g) {
             player(g);
             console(g);
         },
         Qt::Key_Escape, "TvPlayerPanel", true, arrangement("Home")},
        {"console shown but not open: the player zaps",
         [&](MainGroup& g) {
             // Two F1 presses bring the console to Visible, which gives the app its input back, so
             // Up moves from channel 1 to 2.
             player(g);
             console(g);
             console(g);
         },
         Qt::Key_Up, "TvPlayerPanel", true, [](MainGroup& g) { return g.Playing() == "2"; }},
        {"loading overlay over home", [](MainGroup&) { AppManager::Instance()->ShowLoadingOverlay(true); },
         Qt::Key_Left, "LoadingOverlay", false, arrangement("Home")},
        {"diagnostics over the menu, which its Back makes live again",
         [](MainGroup& g) {
             // Left opens the menu first, so the menu lies under the diagnostics. Back closes them
             // and makes the menu live in the same frame; the arrangement staying at Menu shows
             // that the key was not used twice.
             g.Key(Qt::Key_Left);
             g.Nav()->ShowDebugSettings(true);
             g.Frames(2);
         },
         Qt::Key_Escape, "DebugSettings", true, arrangement("Menu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        // A new group for each row means no dialog or console state carries over, so these rows
        // can be reordered freely.
        MainGroup group;
        ASSERT_TRUE(group.Scene());
        if (c.arrange) c.arrange(group);
        group.Key(c.key);
        const Trigger trigger = TriggerOf(c.key);
        EXPECT_EQ(InputRouter::Instance().LastTakenBy(trigger), QString::fromLatin1(c.takenBy));
        for (const InputRouter::Route& route : InputRouter::Instance().LastRoutes()) {
            if (route.trigger == trigger) {
                EXPECT_EQ(route.ran, c.ran);
            }
        }
        if (c.after) {
            EXPECT_TRUE(c.after(group));
        }
    }
}

// ---- The rules with stand-in layers ---------------------------------------

class FakeSource : public InputSource {
public:
    // The router asks about one trigger at a time, so the order inside `fired` has no effect;
    // layers and keymap rows decide who goes first.
    bool Fired(const Trigger& t) const override {
        return std::any_of(fired.begin(), fired.end(), [&](const Trigger& f) { return f == t; });
    }
    std::vector<Trigger> fired;
};

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake source is in place before the first frame, so the router takes its triggers
        // from it from the start.
        source = std::make_shared<FakeSource>();
        InputRouter::Instance().SetSource(source);
        time.Frame();
    }
    void TearDown() override { InputRouter::Instance().SetSource(nullptr); }
    // Layers without a parent hang under `root`, which deletes them with the fixture. Siblings
    // stack in the order of creation, so the order of calls in a test is part of its setup.
    UiLayer* Layer(QObject* parent, const char* name, UiLayer::LayerKind kind = UiLayer::LayerKind::Screen) {
        auto* layer = new UiLayer(parent ? parent : &root);
        layer->setObjectName(QString::fromLatin1(name));
        layer->SetLayerKind(kind);
        return layer;
    }
    // A keymap that records which of the layer's rows ran.
    void Bind(UiLayer* layer, std::vector<Trigger> triggers, std::function<void()> extra = {}) {
        Keymap keymap;
        for (const Trigger& t : triggers) {
            // The trigger and the extra command are copied into the row, because the arguments are
            // gone when the key comes. The name is recorded before `extra` runs, so a command that
            // hides its own layer is still listed.
            keymap.push_back({t, [this, layer, t, extra] {
                                  ran.push_back(layer->objectName() + QStringLiteral(":") + t.Name());
                                  if (extra) extra();
                              }});
        }
        layer->SetKeymap(std::move(keymap));
    }
    void Press(std::vector<Trigger> triggers) {
        // Clearing first means `ran` holds just this press. Emptying `fired` after the frame keeps
        // a plain time.Frame() in a test from repeating the keys.
        ran.clear();
        source->fired = std::move(triggers);
        time.Frame();
        source->fired.clear();
    }

    // A window and the input layer: the keys sent to it count as arrived
    // (the triggers themselves come from the fake source).
    test::InputFixture input;
    // A reference into `input`, so `input` has to stay declared above it; members are initialised
    // in declaration order.
    test::ManualTime& time = input.time;
    std::shared_ptr<FakeSource> source;
    UiLayer root;
    QStringList ran;
};

TEST_F(Rules, OrderConsumptionAndBlocking) {
    UiLayer* screen = Layer(nullptr, "screen");
    UiLayer* later = Layer(nullptr, "later");  // a later sibling lies above
    // A child of the lower screen, yet expected above `later` as well: the kind of layer counts
    // before its place in the tree.
    UiLayer* overlay = Layer(screen, "overlay", UiLayer::LayerKind::Overlay);
    UiLayer* dialog = Layer(nullptr, "dialog", UiLayer::LayerKind::Dialog);  // made before, still above screens
    Bind(screen, {UiAction::Up, UiAction::Down, UiAction::Back});
    Bind(later, {UiAction::Back, UiAction::Left});
    Bind(overlay, {UiAction::Down});
    dialog->SetActive(false);
    // This frame lets the new layers count as shown, since keys of the frame in which a layer
    // appears are not its own.
    time.Frame();

    const std::vector<UiLayer*> stack = InputRouter::Instance().Stack();
    ASSERT_GE(stack.size(), 4u);
    EXPECT_EQ(stack[0], overlay) << "an overlay lies above every screen";
    EXPECT_EQ(stack[1], later);
    EXPECT_EQ(stack[2], screen);

    Press({UiAction::Back});
    EXPECT_EQ(ran, QStringList{"later:Back"}) << "the upper layer takes it, the lower never sees it";
    Press({UiAction::Up, UiAction::Down});
    EXPECT_EQ(ran, (QStringList{"overlay:Down", "screen:Up"})) << "what the overlay does not take goes on down";
    // Left is named first here, but `later` lists Back first, and the keymap's order wins. Left is
    // then dropped: neither the overlay nor the screen has a row for it, so it ends with no taker.
    Press({UiAction::Left, UiAction::Back});
    EXPECT_EQ(ran, QStringList{"later:Back"}) << "one command per layer and frame, its first row first";
    EXPECT_EQ(InputRouter::Instance().LastTakenBy(UiAction::Left), "");

    // The overlay has no row for Up. Blocking alone makes it the recorded taker, and the screen's
    // own Up row does not run.
    overlay->SetBlocksBelow(true);
    Press({UiAction::Up});
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(InputRouter::Instance().LastTakenBy(UiAction::Up), "overlay") << "a blocking overlay takes all";
    overlay->SetBlocksBelow(false);

    // The dialog has no keymap at all and still stops both keys, because its kind blocks what lies
    // below.
    dialog->SetActive(true);
    time.Frame();
    Press({UiAction::Up, UiAction::Back});
    EXPECT_TRUE(ran.isEmpty()) << "nothing under a shown dialog";
    EXPECT_TRUE(screen->IsCovered());
    EXPECT_FALSE(dialog->IsCovered());
    dialog->SetActive(false);
    // No frame passes between hiding the dialog and this press: the block ends at once, and the
    // screen need not wait because it was shown all along.
    Press({UiAction::Up});
    EXPECT_EQ(ran, QStringList{"screen:Up"}) << "a hidden dialog blocks nothing";

    // `later` still lies above the screen and has its Back row, but being inert it neither runs
    // the row nor holds the key back.
    later->SetInteractable(false);
    Press({UiAction::Back});
    EXPECT_EQ(ran, QStringList{"screen:Back"}) << "an inert layer is passed over";
}

TEST_F(Rules, ALayerShownThisFrameWaitsForTheNext) {
    UiLayer* lower = Layer(nullptr, "lower");
    UiLayer* upper = Layer(nullptr, "upper");
    // Back on the upper layer hides it and shows the lower one, in the frame.
    Bind(upper, {UiAction::Back}, [&] {
        upper->SetActive(false);
        lower->SetActive(true);
    });
    Bind(lower, {UiAction::Submit});
    lower->SetActive(false);
    time.Frame();

    // Both keys are in the same frame. Back shows the lower layer while the keys are being handed
    // out, so Submit would run there if the router judged layers by their state at that moment.
    Press({UiAction::Back, UiAction::Submit});
    EXPECT_EQ(ran, QStringList{"upper:Back"}) << "shown during the frame: the frame's keys are not its";
    Press({UiAction::Submit});
    EXPECT_EQ(ran, QStringList{"lower:Submit"});

    // Shown between frames by a view's handler of the key: the next frame's
    // key arrived before it, so it waits one more.
    lower->SetActive(false);
    time.Frame();
    // The tap just sets the moment of arrival, before the layer is shown; the Submit itself comes
    // from the fake source in Press.
    input.Tap(Qt::Key_Return);
    lower->SetActive(true);
    Press({UiAction::Submit});
    EXPECT_TRUE(ran.isEmpty());
    // A frame has now passed since the layer was shown and no newer tap is needed, so the same
    // trigger gets through.
    Press({UiAction::Submit});
    EXPECT_EQ(ran, QStringList{"lower:Submit"});

    // Shown between frames before the key arrived (by an answer from the
    // network): the key is its own in the next frame.
    lower->SetActive(false);
    time.Frame();
    lower->SetActive(true);
    // The same two calls as above in the other order: shown first, tapped second, and the layer
    // takes the key without waiting.
    input.Tap(Qt::Key_Return);
    Press({UiAction::Submit});
    EXPECT_EQ(ran, QStringList{"lower:Submit"});

    // Made interactable counts as shown.
    lower->SetInteractable(false);
    // The frame lets the inert state settle, so the tap clearly arrives before the layer becomes
    // interactable again.
    time.Frame();
    input.Tap(Qt::Key_Return);
    lower->SetInteractable(true);
    Press({UiAction::Submit});
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(Rules, WhenConditionAndADestroyedLayer) {
    UiLayer* screen = Layer(nullptr, "screen");
    UiLayer* top = Layer(nullptr, "top");
    bool allowed = false;
    // Two rows for one trigger: the first whose condition holds runs, and a row without a
    // condition always qualifies. `allowed` is captured by reference, so changing it takes effect
    // without setting a new keymap.
    screen->SetKeymap({{UiAction::Up, [&] { ran << "screen:Up"; }, [&] { return allowed; }},
                       {UiAction::Up, [&] { ran << "screen:Up2"; }}});
    // A command that destroys its own layer: the hand-out goes on safely.
    top->SetKeymap({{UiAction::Back, [&] { delete top; }}});
    time.Frame();
    Press({UiAction::Up});
    EXPECT_EQ(ran, QStringList{"screen:Up2"}) << "a row whose condition fails is skipped";
    allowed = true;
    Press({UiAction::Up});
    EXPECT_EQ(ran, QStringList{"screen:Up"});
    // Back deletes `top` in the middle of the hand-out, and Up must still reach the screen in the
    // same frame.
    Press({UiAction::Back, UiAction::Up});
    EXPECT_EQ(ran, QStringList{"screen:Up"});
    // The layer no longer exists here, so the router has to answer from a name it kept and not
    // from the layer.
    EXPECT_EQ(InputRouter::Instance().LastTakenBy(UiAction::Back), "top");
}

}  // namespace
