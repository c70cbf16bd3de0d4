// Focus requests as the views serve them, in the app's window: a layer names
// a control, its view hands the focus to that control by reference (the ids
// the view lists, the rows of its Repeaters), and a name the view does not
// list is a warning that names the layer.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <memory>
#include <vector>

#include "TestEnv.h"
#include "cast/CastController.h"
#include "cast/CastDeviceDialog.h"
#include "guide/TvGuideGroupDialog.h"
#include "guide/TvGuidePanel.h"
#include "guide/TvGuideSearch.h"
#include "harness/ShellHarness.h"
#include "player/TvPlayerPanel.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "shell/MainScene.h"
#include "ui/UiLayer.h"

using namespace com::fendo::quib::tv;

namespace {

// Start of the warning for an unlisted name. The tests want it absent after good requests and
// present exactly once after a bad one.
const QString kUnknown = QStringLiteral("has no control named");

class FocusTargets : public ::testing::Test, public test::ShellHarness {
protected:
    void SetUp() override {
        // The channel is stored before the shell starts, and the main scene opens only if the
        // start succeeded, because a failed ASSERT_TRUE leaves SetUp at once.
        StoreOneFreshChannel();
        ASSERT_TRUE(StartShell());
        OpenGroup(SceneNavigation::SCENE_NAME_MAIN);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so StopShell also follows a start
    // that failed.
    void TearDown() override { StopShell(); }
    MainNavigation* Main() const { return MainNavigation::Instance(); }
    TvGuidePanel* Guide() const { return Main()->Screen<TvGuidePanel>(); }
};

// The screens and dialogs whose names no flow test reaches, one after the
// other as a viewer would open them.
TEST_F(FocusTargets, EachLayerFocusesTheControlItNamesAndWarnsOfAnUnknownName) {
    // `open` runs when the loop reaches its row, not while the table is built, and returns the
    // layer whose focus is then tested.
    struct Case {
        const char* what;
        std::function<UiLayer*()> open;
        const char* control;
    };
    // The rows share one shell and depend on their order: the cast dialog opens over the player,
    // the next row closes it before opening the guide, and the last two need that guide.
    const std::vector<Case> cases = {
        {"player",
         [&]() -> UiLayer* {
             Main()->OpenTvPlayerPanel();
             return Main()->Screen<TvPlayerPanel>();
         },
         "videoSurface"},
        {"cast dialog without receivers",
         [&]() -> UiLayer* {
             CastDeviceDialog* dialog = SceneAs<MainScene>()->GetCastController()->Dialog();
             // With no receivers there is no device row to focus, so the close button is the
             // expected target.
             dialog->ShowPanel(QStringLiteral("Cast"), {});
             return dialog;
         },
         "castCloseButton"},
        {"guide from the player",
         [&]() -> UiLayer* {
             SceneAs<MainScene>()->GetCastController()->Dialog()->ClosePanel();
             Main()->OpenTvGuidePanel(false);
             return Guide();
         },
         "grid"},
        {"guide's group dialog",
         [&]() -> UiLayer* {
             Guide()->ShowGroupDialog();
             return Guide()->GroupDialog();
         },
         "groupList"},
        {"guide's search",
         [&]() -> UiLayer* {
             Guide()->ShowSearch();
             return Guide()->Search();
         },
         "guideSearchField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each row keeps the count of one below from including an earlier
        // row's warning.
        test::LogCapture log;
        UiLayer* layer = c.open();
        ASSERT_TRUE(layer);
        Frames(3);
        EXPECT_TRUE(layer->IsActiveInHierarchy());
        EXPECT_TRUE(Focused(c.control));
        EXPECT_FALSE(log.Contains(kUnknown)) << log.Lines().join('\n').toStdString();

        layer->RequestFocus(QStringLiteral("noSuchControl"));
        EXPECT_TRUE(Focused(c.control)) << "an unknown name leaves the focus where it was";
        // The meta-object gives the qualified name, such as com::fendo::quib::tv::TvPlayerPanel;
        // the last section, TvPlayerPanel, is what the warning must contain.
        const QString className =
            QString::fromLatin1(layer->metaObject()->className()).section(QStringLiteral("::"), -1);
        EXPECT_EQ(log.Count(kUnknown + QStringLiteral(" \"noSuchControl\"")), 1);
        EXPECT_TRUE(log.Contains(className)) << log.Lines().join('\n').toStdString();
    }
}

// A row a request names before its Repeater made it takes the focus when it
// comes, unless another request or the layer hiding came first.
TEST_F(FocusTargets, ARowNotMadeYetTakesTheFocusWhenItComes) {
    // Declared before the view that is handed its address, so it is destroyed after that view.
    UiLayer layer;
    layer.SetActive(true);
    QQmlComponent component(&app->Engine());
    // The probe's focusEntry has three answers: for "probeRow2" it gives the row itself, or null
    // while the Repeater has not made it, which means wait; for a name that is no row it gives
    // undefined, which means unknown. Each added row calls offerFocus, so a waiting request is
    // tried again.
    component.setData(R"(
        import QtQuick
        import Quib
        LayerView {
            id: view
            width: 600; height: 900
            property int rowCount: 1
            focusTargets: ({ probeOk: ok })
            function focusEntry(name: string): var {
                const row = /^probeRow(\d+)$/.exec(name)
                return row ? rows.itemAt(Number(row[1])) : undefined
            }
            FocusButton { id: ok; objectName: "probeOk" }
            Column {
                y: 100
                Repeater {
                    id: rows
                    model: view.rowCount
                    onItemAdded: view.offerFocus()
                    delegate: FocusButton { required property int index; objectName: "probeRow" + index }
                }
            }
        })",
                      QUrl(QStringLiteral("qrc:/focus-targets-test/Probe.qml")));
    // Passing the layer as an initial property sets it before the view's creation completes.
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({{QStringLiteral("uiLayer"), QVariant::fromValue(&layer)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    // An item can hold active focus only inside a window. The visual parent does not own it; the
    // unique_ptr does.
    qobject_cast<QQuickItem*>(view.get())->setParentItem(window->contentItem());
    const auto rows = [&](int n) { view->setProperty("rowCount", n); };
    test::LogCapture log;

    layer.RequestFocus(QStringLiteral("probeOk"));
    ASSERT_TRUE(Focused("probeOk"));
    layer.RequestFocus(QStringLiteral("probeRow2"));
    EXPECT_TRUE(Focused("probeOk")) << "row 2 is not made yet";
    // Row indexes start at 0, so three rows are the fewest that include probeRow2. The later steps
    // use the same pairing: row 4 with 5, row 6 with 7, row 8 with 9.
    rows(3);
    EXPECT_TRUE(Focused("probeRow2")) << "made, it takes the focus";

    layer.RequestFocus(QStringLiteral("probeRow4"));
    layer.RequestFocus(QStringLiteral("probeOk"));
    rows(5);
    EXPECT_TRUE(Focused("probeOk")) << "a later request replaces the waiting one";

    layer.RequestFocus(QStringLiteral("probeRow6"));
    layer.ClearFocus();
    rows(7);
    EXPECT_FALSE(Focused("probeRow6")) << "a clear drops the waiting request";

    layer.RequestFocus(QStringLiteral("probeRow8"));
    layer.SetActive(false);
    // Shown again with no frame between, so the request must be dropped by the hiding itself and
    // not by a later step.
    layer.SetActive(true);
    rows(9);
    EXPECT_FALSE(Focused("probeRow8")) << "hiding drops the waiting request";

    // None of the waiting rows has caused a warning, since a row not yet made is different from an
    // unknown name.
    EXPECT_FALSE(log.Contains(kUnknown));
    // The X does not match the digits in the probe's pattern, so focusEntry returns undefined and
    // the request fails at once instead of waiting.
    layer.RequestFocus(QStringLiteral("probeRowX"));
    EXPECT_EQ(log.Count(kUnknown + QStringLiteral(" \"probeRowX\"")), 1) << "not a row name: unknown";
}

}  // namespace
