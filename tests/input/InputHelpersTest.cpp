/*
 * Tests the small helpers that sit on top of the input layer: touch gestures, long presses, focus
 * colours, arrow movement between fields, panel focus, scrolling to a row and touch-only elements.
 * Helpers are given their items through setters, or by their place in a QML tree, and are then
 * driven by direct calls, by sent events or by changes of focus and visibility. Timed behaviour
 * depends on frames run by the test, so nothing waits on a real clock. Results are read from
 * signals counted in lambdas and from item properties.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <functional>
#include <memory>

#include "InputTestSupport.h"
#include "input/ButtonLongPress.h"
#include "input/ButtonTextSelector.h"
#include "input/InputFieldArrowKeysHelper.h"
#include "input/InputViewTypes.h"
#include "input/PanelSelectionController.h"
#include "input/SelectableImageColor.h"
#include "input/TouchDetector.h"
#include "input/TouchOnlyItem.h"
#include "input/VerticalScrollToSelection.h"

using namespace com::fendo::quib::tv;
using test::InputFixture;
using Phase = TouchDetector::Phase;

namespace {

// The tables fill this by position as left, right, up, down, tap, so the order of the fields must
// not change. An empty {} means that no gesture is expected.
struct SwipeCounts {
    int left = 0, right = 0, up = 0, down = 0, tap = 0;
    bool operator==(const SwipeCounts&) const = default;
};

// Lets a failed comparison print the five counts by name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const SwipeCounts& c) {
    return os << "{left " << c.left << ", right " << c.right << ", up " << c.up << ", down " << c.down << ", tap "
              << c.tap << "}";
}

// The lambdas keep a reference to the counts and have no receiver object, so the detector must not
// emit after the counts have gone out of scope.
void Count(TouchDetector& d, SwipeCounts& c) {
    QObject::connect(&d, &TouchDetector::leftSwipe, [&] { ++c.left; });
    QObject::connect(&d, &TouchDetector::rightSwipe, [&] { ++c.right; });
    QObject::connect(&d, &TouchDetector::upSwipe, [&] { ++c.up; });
    QObject::connect(&d, &TouchDetector::downSwipe, [&] { ++c.down; });
    QObject::connect(&d, &TouchDetector::singleTap, [&] { ++c.tap; });
}

// Sends touch events to a plain window (the input layer's filter sees every window).
class TouchSender {
public:
    explicit TouchSender(QWindow* window)
        : _window(window),
          _device("test touch", 777, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                  QInputDevice::Capability::Position, 10, 0) {}
    // Point id 1 and the same device are used in each event, which ties begin, update and end
    // together as one finger.
    void Send(QEvent::Type type, QEventPoint::State state, QPointF windowPos) {
        QEventPoint p(1, state, windowPos, windowPos);
        QTouchEvent e(type, &_device, Qt::NoModifier, {p});
        QCoreApplication::sendEvent(_window, &e);
    }
    void Press(QPointF p) { Send(QEvent::TouchBegin, QEventPoint::Pressed, p); }
    void Move(QPointF p) { Send(QEvent::TouchUpdate, QEventPoint::Updated, p); }
    void Release(QPointF p) { Send(QEvent::TouchEnd, QEventPoint::Released, p); }

private:
    QWindow* _window;
    QPointingDevice _device;
};

}  // namespace

TEST(TouchDetector, SwipeAndTapRules) {
    // Thresholds 100 px; screen y grows upwards.
    struct Case {
        const char* name;
        QPointF from, to;  // screen pixels, y up
        double duration;
        bool taps;
        SwipeCounts expected;
    };
    // From (200,100) to (205,300) is 200 px up and 5 px across, so only up counts. A distance of
    // exactly 100 is not enough, and each axis is judged separately. A swipe still counts at 0.4 s
    // but not at 0.6 s; a tap counts at 0.2 s but not at 0.35 s.
    const std::vector<Case> cases = {
        {"quick upward flick", {200, 100}, {205, 300}, 0.2, true, {0, 0, 1, 0, 0}},
        {"same flick lasting 0.6 s", {200, 100}, {205, 300}, 0.6, true, {}},
        {"downward", {200, 300}, {200, 100}, 0.2, true, {0, 0, 0, 1, 0}},
        {"right", {100, 200}, {300, 200}, 0.4, true, {0, 1, 0, 0, 0}},
        {"left", {300, 200}, {100, 200}, 0.4, true, {1, 0, 0, 0, 0}},
        {"diagonal gives both", {100, 100}, {300, 300}, 0.2, true, {0, 1, 1, 0, 0}},
        {"exactly the threshold is no swipe", {200, 200}, {300, 200}, 0.4, true, {}},
        {"short touch is a tap", {200, 200}, {250, 240}, 0.2, true, {0, 0, 0, 0, 1}},
        {"taps switched off", {200, 200}, {250, 240}, 0.2, false, {}},
        {"too slow for a tap", {200, 200}, {200, 200}, 0.35, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        TouchDetector d;
        d.SetMinSwipeDistX(100);
        d.SetMinSwipeDistY(100);
        d.SetShouldReactToTaps(c.taps);
        SwipeCounts counts;
        Count(d, counts);
        d.HandleTouch(Phase::Began, c.from, c.from);
        // The duration exists only on the frame clock. Without these frames, both calls would fall
        // at the same time and each gesture would look instant.
        f.time.Run(c.duration);
        d.HandleTouch(Phase::Ended, c.to, c.to);
        EXPECT_EQ(counts, c.expected);
    }
}

TEST(TouchDetector, RealTouchesThroughTheWindowAndLeavingTheArea) {
    InputFixture f;
    // A bare window, separate from the fixture's own, so the touches can reach the detector only
    // through the application-wide input layer.
    QWindow window;
    window.resize(800, 600);
    QQuickItem area;  // the detector's element: x 0..400, y 0..600 of the window
    area.setSize(QSizeF(400, 600));
    TouchDetector d;
    d.SetTarget(&area);
    d.SetMinSwipeDistX(100);
    d.SetMinSwipeDistY(100);
    SwipeCounts counts;
    Count(d, counts);
    f.Frame();
    TouchSender touch(&window);

    // Finger moves up the window (y down in window coordinates): an up swipe.
    touch.Press({100, 500});
    f.Frame();
    EXPECT_TRUE(d.IsSwipeBegan());
    touch.Move({100, 400});
    f.Frame();
    touch.Release({100, 300});
    f.Frame();
    // The window y falls from 500 to 300, which is 200 px upwards once y is flipped, so this is up
    // and not down.
    EXPECT_EQ(counts, (SwipeCounts{0, 0, 1, 0, 0}));

    // Sliding out to the right ends the gesture there, before the release.
    counts = {};
    touch.Press({250, 300});
    f.Frame();
    // The finger has moved exactly 100 px and is still inside the area, so neither the distance
    // nor the edge ends the gesture yet.
    touch.Move({350, 300});
    f.Frame();
    EXPECT_EQ(counts, SwipeCounts{});
    // 420 lies beyond the right edge at 400. The gesture is closed at this point with a distance
    // of 170 px, enough for a right swipe.
    touch.Move({420, 300});
    f.Frame();
    EXPECT_EQ(counts, (SwipeCounts{0, 1, 0, 0, 0}));
    EXPECT_FALSE(d.IsSwipeBegan());
    // The finger is still down after the gesture has ended, and its later release must not count
    // as a second swipe or as a tap.
    touch.Release({600, 300});
    f.Frame();
    EXPECT_EQ(counts, (SwipeCounts{0, 1, 0, 0, 0}));

    // A tap that begins and ends between two frames is still a tap.
    counts = {};
    touch.Press({50, 50});
    touch.Release({50, 50});
    f.Frame();
    f.Frame();
    EXPECT_EQ(counts, (SwipeCounts{0, 0, 0, 0, 1}));
}

TEST(ButtonLongPress, TapLongPressAndDrag) {
    struct Case {
        const char* name;
        std::function<void(ButtonLongPress&, test::ManualTime&)> gesture;
        int clicks, longPresses;
    };
    // The hold time is 1 s. The drag row stays down for 1.3 s and the exit row for 1.5 s in total,
    // so only the cancelling call can keep their long press from firing. The last row shows that a
    // fired long press suppresses the click of its own release, not that of the next press.
    const std::vector<Case> cases = {
        {"release after 0.5 s clicks",
         [](ButtonLongPress& b, test::ManualTime& t) {
             b.PointerDown();
             t.Run(0.5);
             b.PointerUp();
         },
         1, 0},
        {"holding 1 s long-presses without a click",
         [](ButtonLongPress& b, test::ManualTime& t) {
             b.PointerDown();
             // The 0.05 s on top of the hold time are three frames, so rounding in the frame times
             // cannot decide the result.
             t.Run(1.05);
             b.PointerUp();
         },
         0, 1},
        {"starting a drag cancels both",
         [](ButtonLongPress& b, test::ManualTime& t) {
             b.PointerDown();
             t.Run(0.3);
             b.BeginDrag();
             b.Drag();
             t.Run(1.0);
             b.EndDrag();
             b.PointerUp();
         },
         0, 0},
        {"leaving the row cancels the long press",
         [](ButtonLongPress& b, test::ManualTime& t) {
             b.PointerDown();
             t.Run(0.5);
             b.PointerExit();
             t.Run(1.0);
         },
         0, 0},
        {"a new press after a long press clicks again",
         [](ButtonLongPress& b, test::ManualTime& t) {
             b.PointerDown();
             t.Run(1.1);
             b.PointerUp();
             b.PointerDown();
             t.Run(0.1);
             b.PointerUp();
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These helpers need frames but no key or pad state, so the clock is used alone, without
        // an InputFixture. A new one per case keeps timings apart.
        test::ManualTime time;
        time.Frame();
        ButtonLongPress button;
        int clicks = 0, longs = 0;
        QObject::connect(&button, &ButtonLongPress::click, [&] { ++clicks; });
        QObject::connect(&button, &ButtonLongPress::longPress, [&] { ++longs; });
        time.Frame();
        c.gesture(button, time);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(longs, c.longPresses);
    }
}

TEST(ButtonLongPress, LongPressFiresAtHoldTimeAndNotWhenHidden) {
    test::ManualTime time;
    QQuickItem row;
    ButtonLongPress button;
    button.SetTarget(&row);
    int longs = 0;
    QObject::connect(&button, &ButtonLongPress::longPress, [&] { ++longs; });
    time.Frame();
    button.PointerDown();
    // The two runs bracket the hold time: nothing at 0.95 s, one signal at 1.05 s. The signal
    // comes while the pointer is still down, not on release.
    time.Run(0.95);
    EXPECT_EQ(longs, 0);
    time.Run(0.1);
    EXPECT_EQ(longs, 1);

    button.PointerDown();
    time.Run(0.5);
    row.setVisible(false);  // hidden rows drop their pending long press
    // The row is shown again at once, so it is visible for the rest of the hold. The press still
    // stays cancelled, although 1.5 s pass in total.
    row.setVisible(true);
    time.Run(1.0);
    EXPECT_EQ(longs, 1);
}

TEST(FocusStyles, TextAndImageFollowFocusAndSchemeColour) {
    InputFixture f;
    auto* button = new QQuickItem(f.window->contentItem());
    auto* other = new QQuickItem(f.window->contentItem());
    auto* label = new QQuickItem(button);  // stands for a Text: anything with a colour property
    label->setProperty("color", QColor(Qt::black));
    auto* background = new QQuickItem(button);
    background->setProperty("color", QColor(Qt::black));

    ButtonTextSelector text;
    text.SetTarget(button);
    text.SetButtonText(label);
    // The alpha values of 200 here and 100, 255 and 150 below differ on purpose, so the checks can
    // tell which colour was used and whether its alpha was kept.
    text.SetColorSelected(QColor(255, 0, 0, 200));
    text.SetColorDeselected(QColor(Qt::gray));

    SelectableImageColor image;
    // Two items are involved: the button is watched for focus, while the colour is written to its
    // background.
    image.SetImageTarget(background);
    image.SetTarget(button);
    image.SetNormalColor(QColor(10, 10, 10, 100));
    image.SetHighlightedColor(QColor(20, 20, 20, 255));
    image.SetPressedColor(QColor(30, 30, 30, 150));

    const auto colorOf = [](QQuickItem* item) { return item->property("color").value<QColor>(); };
    button->forceActiveFocus();
    EXPECT_EQ(colorOf(label), QColor(255, 0, 0, 200));
    EXPECT_EQ(colorOf(background), QColor(20, 20, 20, 255));
    image.PointerDown();
    EXPECT_EQ(colorOf(background), QColor(30, 30, 30, 150));
    image.PointerUp();
    // After the release the normal colour is shown although the button still has the focus; the
    // highlight does not come back by itself.
    EXPECT_EQ(colorOf(background), QColor(10, 10, 10, 100));

    // Scheme colour: selected text keeps its alpha and is repainted at once.
    text.SetMainColor(QColor(0, 128, 255));
    EXPECT_EQ(colorOf(label), QColor(0, 128, 255, 200));
    // One scheme colour replaces red, green and blue in all three colours, and each keeps its
    // alpha: 255 highlighted, 150 pressed and 100 normal. The background was showing normal, so it
    // is repainted with 100.
    image.SetColors(QColor(0, 128, 255));
    EXPECT_EQ(image.HighlightedColor(), QColor(0, 128, 255, 255));
    EXPECT_EQ(image.PressedColor(), QColor(0, 128, 255, 150));
    EXPECT_EQ(colorOf(background), QColor(0, 128, 255, 100));

    other->forceActiveFocus();
    EXPECT_EQ(colorOf(label), QColor(Qt::gray));
    EXPECT_EQ(colorOf(background), QColor(0, 128, 255, 100));

    button->forceActiveFocus();
    // The button has the focus again at this point, so it is the hiding alone that has to bring
    // back the deselected colour, without a frame in between.
    button->setVisible(false);  // hidden: deselected look
    EXPECT_EQ(colorOf(label), QColor(Qt::gray));
}

TEST(FocusStyles, SchemeColourLeavesADeselectedTextAlone) {
    // Button and label are in no window, so the button cannot have the active focus and the text
    // counts as deselected throughout.
    QQuickItem button;
    auto* label = new QQuickItem(&button);
    label->setProperty("color", QColor(Qt::gray));
    ButtonTextSelector text;
    text.SetTarget(&button);
    text.SetButtonText(label);
    text.SetMainColor(QColor(0, 255, 0));
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(Qt::gray));
    // The new colour is stored even though nothing is repainted; it is there for the next time the
    // text is selected.
    EXPECT_EQ(text.ColorSelected().green(), 255);
}

TEST(InputFieldArrowKeysHelper, ArrowsMoveBetweenListedActiveElements) {
    InputFixture f;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            property alias user: user
            property alias password: password
            property alias hidden: hidden
            property alias button: button
            TextInput { id: user }
            TextInput { id: password; text: "abc" }
            Item { id: hidden; visible: false }
            Item { id: button }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* form = qobject_cast<QQuickItem*>(root.get());
    form->setParentItem(f.window->contentItem());
    auto item = [&](const char* name) { return root->property(name).value<QQuickItem*>(); };

    // Declared after the form, so the helper is destroyed before the items it refers to.
    InputFieldArrowKeysHelper helper;
    helper.SetTarget(form);
    // The order of this list, not the position on screen, decides where Up and Down lead.
    helper.SetItems({item("user"), item("password"), item("hidden"), item("button")});
    f.Frame();
    item("user")->forceActiveFocus();

    f.Tap(Qt::Key_Down);
    f.Frame();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), item("password"));
    // The field holds "abc", so position 3 is behind the last character.
    EXPECT_EQ(item("password")->property("cursorPosition").toInt(), 3);  // ready for typing at the end
    f.Tap(Qt::Key_Down);
    f.Frame();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), item("button"));  // the hidden one is skipped
    // At the end of the list the focus stays where it is; it does not wrap round to the first
    // field.
    f.Tap(Qt::Key_Down);
    f.Frame();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), item("button"));  // nothing below
    f.Tap(Qt::Key_Up);
    f.Frame();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), item("password"));
    f.input->OnKeyDown("166");  // channel up counts as Up
    f.Frame();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), item("user"));
}

TEST(PanelSelectionController, ArrowWithoutFocusSelectsFirstOrAlternative) {
    InputFixture f;
    auto* panel = new QQuickItem(f.window->contentItem());
    auto* first = new QQuickItem(panel);
    auto* alt = new QQuickItem(panel);
    auto* elsewhere = new QQuickItem(f.window->contentItem());
    PanelSelectionController controller;
    controller.SetTarget(panel);
    controller.SetFirstSelected(first);
    controller.SetAltSelected(alt);
    f.Frame();
    EventSystem& events = EventSystem::Instance();
    // The controller acts only while nothing usable is selected, so the test starts from an
    // explicitly empty selection.
    events.SetSelected(nullptr);
    ASSERT_EQ(events.CurrentSelected(), nullptr);

    f.Frame();
    EXPECT_EQ(events.CurrentSelected(), nullptr);  // no arrow, no change
    // The direction does not matter here: Left leads to the first element just as another arrow
    // would, because there is no current element to move from.
    f.Tap(Qt::Key_Left);
    f.Frame();
    EXPECT_EQ(events.CurrentSelected(), first);

    // The focused element disappears; the first one is hidden too: the alternative.
    first->setVisible(false);
    f.Tap(Qt::Key_Right);
    f.Frame();
    EXPECT_EQ(events.CurrentSelected(), alt);

    // A focus on a visible element stays.
    elsewhere->forceActiveFocus();
    // The arrow is pressed while an element outside the panel is selected. The controller must
    // leave it alone even though it is not one of its own.
    f.Tap(Qt::Key_Up);
    f.Frame();
    EXPECT_EQ(events.CurrentSelected(), elsewhere);

    // Hiding the panel takes the focus off its elements, not off other panels.
    panel->setVisible(false);
    EXPECT_EQ(events.CurrentSelected(), elsewhere);
    panel->setVisible(true);
    alt->forceActiveFocus();
    panel->setVisible(false);
    // The focus is gone as soon as the panel is hidden; no frame is run before this check.
    EXPECT_EQ(events.CurrentSelected(), nullptr);
}

TEST(VerticalScrollToSelection, ScrollOffsetTable) {
    // Row top, scroll position, row height and window height go in. A positive offset means
    // scrolling back towards the start, a negative one further down.
    struct Case {
        double top, scroll, h, window, offset;
    };
    // With scroll 400 the window covers 400 to 700. A row at 650 ends at 750, which gives 700 -
    // 750 = -50. A row at 450 is 50 below the top but should have one row height of 100 above it,
    // which gives 100 - 50 = 50. A row at 300 gives 100 + 100 = 200 by the same sum.
    const std::vector<Case> cases = {
        {500, 400, 100, 300, 0},     // fully inside, more than one row below the top
        {450, 400, 100, 300, 50},    // within one row of the top
        {300, 400, 100, 300, 200},   // above the window
        {650, 400, 100, 300, -50},   // reaching below the window
        {900, 400, 100, 300, -300},  // far below
        {600, 400, 100, 300, 0},     // bottom edge exactly at the window's bottom
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(VerticalScrollToSelection::GetScrollOffset(c.top, c.scroll, c.h, c.window), c.offset)
            << c.top << " " << c.scroll;
    }
}

TEST(VerticalScrollToSelection, StepsTowardsTheSelectedRowEachFrame) {
    InputFixture f;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Flickable {
            width: 200; height: 300
            contentHeight: 2000
            property alias row: row
            Item { id: row; y: 1500; width: 200; height: 100 }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* view = qobject_cast<QQuickItem*>(root.get());
    view->setParentItem(f.window->contentItem());
    auto* row = root->property("row").value<QQuickItem*>();

    VerticalScrollToSelection scroller;
    scroller.SetScrollView(view);
    // This frame supplies the 1/60 s frame time that the first scroll step is scaled by.
    f.Frame();
    // One 60 fps frame: offset -1300 (row bottom 1600, window bottom 300),
    // normalised step 2 * -1300 / 2000 * (1/60) * 10 = -0.2167 of the 1700 px range.
    scroller.UpdateVerticalScrollPosition(row);
    // The range is 2000 - 300 = 1700 px, so the first step is 1700 * 0.2167 = 368.3 px.
    EXPECT_NEAR(view->property("contentY").toDouble(), 1700 * (2.0 * 1300 / 2000 / 60 * 10), 1e-6);

    // Each step is a fixed share of what is left, about 28 percent, so the movement slows down
    // near its goal. After 300 frames or 5 s the remainder is far below the tolerances.
    for (int i = 0; i < 300; ++i) {
        f.Frame();
        scroller.UpdateVerticalScrollPosition(row);
    }
    const double contentY = view->property("contentY").toDouble();
    EXPECT_GE(1500, contentY + 100 - 1e-6);  // not within one row of the top
    EXPECT_LE(1600, contentY + 300 + 1e-6);  // bottom inside the window
    // The expected rest position is contentY 1300, where the window covers 1300 to 1600 and the
    // row at 1500 to 1600 just fits.
    EXPECT_NEAR(contentY + 300, 1600, 1.0);  // settled at the bottom edge
}

TEST(TouchOnlyItem, HidesItsElementOutsideTouchMode) {
    InputFixture f;
    for (bool touch : {false, true}) {
        AppInputWrapper::SetTouchSupported(touch);
        QQuickItem parent;
        auto* button = new QQuickItem(&parent);
        // The parent starts hidden so that the button becomes visible only after the helper has
        // its target. Showing the parent is then the change the helper has to react to.
        parent.setVisible(false);
        TouchOnlyItem helper;
        helper.SetTarget(button);
        parent.setVisible(true);
        // The parent is visible by now, so a false here can only come from the button's own
        // visibility.
        EXPECT_EQ(button->isVisible(), touch) << touch;
    }
}

TEST(InputViewTypes, HelpersAttachInQml) {
    InputFixture f;
    // The types have to be registered before the component is created, or the import of Quib.Input
    // cannot be resolved.
    RegisterInputViewTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Quib.Input
        Item {
            id: root
            width: 100; height: 100
            property int taps: 0
            property bool touch: AppInput.touchSupported
            property alias detector: detector
            property alias touchOnly: touchOnly
            TouchDetector { id: detector; minSwipeDistX: 50; minSwipeDistY: 50; onSingleTap: root.taps++ }
            Item { id: touchOnly; TouchOnlyItem {} }
            ButtonLongPress {}
            ButtonTextSelector {}
            SelectableImageColor {}
            InputFieldArrowKeysHelper { items: [touchOnly] }
            PanelSelectionController { firstSelected: touchOnly }
            VerticalScrollToSelection {}
            function select() { EventSystem.setSelected(touchOnly) }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* detector = root->property("detector").value<TouchDetector*>();
    ASSERT_TRUE(detector);
    // No target is set in the QML above: a helper takes the item it is declared in, here the root.
    EXPECT_EQ(detector->Target(), root.get());
    EXPECT_EQ(detector->MinSwipeDistX(), 50);
    // The inner TouchOnlyItem has hidden its parent item, since touch mode is off at this stage.
    EXPECT_FALSE(root->property("touchOnly").value<QQuickItem*>()->isVisible());
    detector->HandleTouch(Phase::Began, {10, 10}, {0, 0});
    // Both calls use the same points with no frame between them, so distance and duration are zero
    // and the gesture is a tap.
    detector->HandleTouch(Phase::Ended, {10, 10}, {0, 0});
    EXPECT_EQ(root->property("taps").toInt(), 1);
    AppInputWrapper::SetTouchSupported(true);
    // The QML binding follows the static setter at once, without a frame or a new query from QML.
    EXPECT_TRUE(root->property("touch").toBool());
    // Touch mode is set through a static call and is not tied to this fixture, so it is switched
    // off again before the test ends.
    AppInputWrapper::SetTouchSupported(false);
}
