/*
 * Shows that controller input moves the focus and triggers key handlers in plain QML, with no
 * controller code in the layout. Pad state is set on the fixture, Frame() turns it into key events
 * for the focused item, and the effects are read from counters on the QML root. The second half
 * switches the pad off and checks that a keyboard key is not delivered twice.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

#include "InputTestSupport.h"

using namespace com::fendo::quib::tv;
using test::InputFixture;

// A controller drives an ordinary QML layout the way a keyboard does.
TEST(FocusForwarding, ControllerDrivesKeyNavigationAndKeyHandlersInQml) {
    InputFixture f;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            id: root
            width: 400; height: 100
            property int submits: 0
            property int cancels: 0
            property alias first: first
            property alias second: second
            Rectangle {
                id: first; width: 100; height: 100
                KeyNavigation.right: second
                Keys.onReturnPressed: root.submits++
            }
            Rectangle {
                id: second; x: 200; width: 100; height: 100
                Keys.onReturnPressed: root.submits += 10
                Keys.onEscapePressed: root.cancels++
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Only the visual parent is set, so the unique_ptr keeps ownership. It is declared after the
    // fixture and frees the layout before the window goes.
    qobject_cast<QQuickItem*>(root.get())->setParentItem(f.window->contentItem());
    auto* first = root->property("first").value<QQuickItem*>();
    auto* second = root->property("second").value<QQuickItem*>();
    EventSystem::Instance().SetSelected(first);
    ASSERT_EQ(EventSystem::Instance().CurrentSelected(), first);

    f.pad.active = true;
    f.pad.state.buttons[GamepadState::ButtonA] = true;
    f.Frame();
    EXPECT_EQ(root->property("submits").toInt(), 1);
    f.pad.state = {};
    // Right is not handled by the test itself; KeyNavigation on the first rectangle does the move.
    f.pad.state.axes[GamepadState::AxisLeftX] = 0.9f;  // stick right
    f.Frame();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), second);
    f.Frame();  // still held: no second move before the repeat delay
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), second);
    f.pad.state = {};
    f.pad.state.buttons[GamepadState::ButtonB] = true;
    f.Frame();
    EXPECT_EQ(root->property("cancels").toInt(), 1);
    EXPECT_TRUE(f.input->Back());

    // Keyboard keys reach QML once, by Qt's own delivery.
    f.pad.state = {};
    f.pad.active = false;
    f.Frame();
    f.Tap(Qt::Key_Return, "\r");
    f.Frame();
    // The first rectangle added 1 and the second adds 10, so 11 means one delivery to the second;
    // a repeated delivery would give 21.
    EXPECT_EQ(root->property("submits").toInt(), 11);
}
