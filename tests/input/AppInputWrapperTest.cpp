/*
 * Feeds keys, remote codes, controller states and touches into the input layer and checks what its
 * queries answer, frame by frame. Most tests follow one path: events go in through an
 * InputFixture, Frame() starts the next frame, and the queries on f.input are read. Events count
 * only from the next frame start, so reading before Frame() sees the old state. Repeat timing is
 * measured on FrameLoop's unscaled clock at 60 frames per second. The SDL source is tested with
 * hand-built events that end up in the same queries, and the key code table is checked without a
 * fixture.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <functional>

#include "InputTestSupport.h"
#include "engine/Log.h"
#include "input/KeyCodes.h"
#include "platform/SdlGameControllerSource.h"

using namespace com::fendo::quib::tv;
using test::InputFixture;

namespace {

// Frame times (relative to the first frame) at which `action` read true while
// the key stays held for `seconds`.
std::vector<double> TrueFrames(InputFixture& f, const std::function<bool()>& action, double seconds) {
    std::vector<double> times;
    // The caller has already run the frame in which the key went down, so this start time makes
    // that frame time 0.
    const double start = FrameLoop::Instance().UnscaledTime();
    // Rounding keeps a product such as 1.5 * 60 at exactly 90 frames; the samples then run from 0
    // to 89/60 = 1.48 s, which includes the repeat at 1.4 s and stops before one at 1.6 s.
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
        // The first pass reads the caller's current frame. Advancing here as well would skip the
        // press itself and lose the entry at 0.0.
        if (i > 0) f.Frame();
        if (action()) times.push_back(FrameLoop::Instance().UnscaledTime() - start);
    }
    return times;
}

void ExpectRepeatSchedule(const std::vector<double>& times) {
    // First frame, then 0.8 s, then every 0.2 s (within one 60 fps frame).
    const std::vector<double> expected = {0.0, 0.8, 1.0, 1.2, 1.4};
    // A size mismatch has to end the function here, because the loop below indexes times by the
    // length of expected.
    ASSERT_EQ(times.size(), expected.size());
    // The tolerance is one frame, 0.0167 s, since an action can only read true on a frame
    // boundary; the extra 1e-6 absorbs rounding in the summed frame times.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1.0 / 60 + 1e-6) << i;
}

}  // namespace

TEST(AppInputWrapper, HeldArrowKeyRepeatsAfterFirstDelayThenSteadily) {
    InputFixture f;
    f.Key(Qt::Key_Up, true);
    f.Frame();
    ExpectRepeatSchedule(TrueFrames(
        f, [&] { return f.input->UpArrow(); }, 1.5));
    f.Key(Qt::Key_Up, false);
    f.Frame();
    // One second is longer than the first repeat delay of 0.8 s, so the clock passes the point
    // where a repeat would start if the release had been missed.
    f.time.Run(1.0);
    EXPECT_FALSE(f.input->UpArrow());
}

TEST(AppInputWrapper, HeldDPadRepeatsOnArrowAndGamepadActions) {
    InputFixture f;
    f.pad.active = true;
    f.pad.state.buttons[GamepadState::ButtonDPadLeft] = true;
    f.Frame();
    std::vector<double> arrow, gamepad;
    const double start = FrameLoop::Instance().UnscaledTime();
    // Both actions are read in the same frames of one hold. Two calls to TrueFrames would sample
    // two successive stretches, and the second would start in the middle of the repeats.
    for (int i = 0; i < 90; ++i) {
        if (i > 0) f.Frame();
        const double t = FrameLoop::Instance().UnscaledTime() - start;
        if (f.input->LeftArrow()) arrow.push_back(t);
        if (f.input->GamepadLeft()) gamepad.push_back(t);
    }
    ExpectRepeatSchedule(arrow);
    ExpectRepeatSchedule(gamepad);
}

TEST(AppInputWrapper, OsAutoRepeatIsIgnored) {
    InputFixture f;
    f.Key(Qt::Key_Down, true, {});
    f.Frame();
    EXPECT_TRUE(f.input->DownArrow());
    EXPECT_TRUE(f.input->GetKeyDown(KeyCodes::DownArrow));
    // The press itself was read just above, so both counters start after it and have to stay at
    // zero.
    int arrows = 0, downs = 0;
    // X11 style auto-repeat: release + press pairs flagged as repeats, every 30 ms.
    for (int i = 0; i < 20; ++i) {
        f.Key(Qt::Key_Down, false, {}, true);
        f.Key(Qt::Key_Down, true, {}, true);
        f.Frame();
        // Two frames per pass give about 33 ms between pairs; 20 passes are 40 frames or 0.67 s,
        // which stays below the 0.8 s first delay.
        f.Frame();
        arrows += f.input->DownArrow();
        downs += f.input->GetKeyDown(KeyCodes::DownArrow);
        // The held state has to survive the flagged release as well, not just the press queries.
        EXPECT_TRUE(f.input->GetKey(KeyCodes::DownArrow));
    }
    EXPECT_EQ(arrows, 0);  // 0.67 s held: no repeat yet
    EXPECT_EQ(downs, 0);
}

TEST(AppInputWrapper, KeyStateDescribesOneFrame) {
    InputFixture f;
    f.Tap(Qt::Key_Escape);
    EXPECT_FALSE(f.input->Back());  // events count from the next frame start
    f.Frame();
    EXPECT_TRUE(f.input->Back());
    EXPECT_TRUE(f.input->GetKeyDown(KeyCodes::Escape));
    // Press and release both arrived before this frame, so one frame reports the key as going down
    // and as coming up.
    EXPECT_TRUE(f.input->GetKeyUp(KeyCodes::Escape));
    EXPECT_TRUE(f.input->AnyKeyDown());
    // With no new events this frame clears the down state, which shows that a tap is not carried
    // over.
    f.Frame();
    EXPECT_FALSE(f.input->Back());
    EXPECT_FALSE(f.input->AnyKeyDown());
}

TEST(AppInputWrapper, WindowFocusLossReleasesHeldKeys) {
    InputFixture f;
    f.Key(Qt::Key_Right, true);
    f.Frame();
    EXPECT_TRUE(f.input->RightArrow());
    QFocusEvent out(QEvent::FocusOut);
    // No key release is sent, only the focus event. The input layer has to produce the release by
    // itself, since a window without focus gets no key events from the keyboard.
    QCoreApplication::sendEvent(f.window.get(), &out);
    f.Frame();
    // The forced release is visible as an ordinary key-up for one frame, so code that waits for
    // the end of a hold still gets it.
    EXPECT_TRUE(f.input->GetKeyUp(KeyCodes::RightArrow));
    // This runs well past the 0.8 s delay and into the repeat phase, so neither the held state nor
    // the repeat timer may have survived the focus loss.
    f.time.Run(1.5);
    EXPECT_FALSE(f.input->GetKey(KeyCodes::RightArrow));
    EXPECT_FALSE(f.input->RightArrow());
}

TEST(AppInputWrapper, DisabledInputGatesActionsButNotBackSubmitAndNumbers) {
    // A gated entry is one that must read false while input is disabled; the others answer in both
    // states.
    struct Case {
        const char* name;
        int qtKey;
        QString text;
        std::function<bool(AppInputWrapper&)> read;
        bool gated;
    };
    const std::vector<Case> cases = {
        {"LeftArrow", Qt::Key_Left, {}, [](AppInputWrapper& i) { return i.LeftArrow(); }, true},
        {"UpArrow", Qt::Key_Up, {}, [](AppInputWrapper& i) { return i.UpArrow(); }, true},
        {"AnyArrow", Qt::Key_Down, {}, [](AppInputWrapper& i) { return i.AnyArrow(); }, true},
        {"Menu", Qt::Key_Menu, {}, [](AppInputWrapper& i) { return i.Menu(); }, true},
        {"Menu by Control", Qt::Key_Control, {}, [](AppInputWrapper& i) { return i.Menu(); }, true},
        {"ShiftDown", Qt::Key_Shift, {}, [](AppInputWrapper& i) { return i.ShiftDown(); }, true},
        {"CapsLock", Qt::Key_CapsLock, {}, [](AppInputWrapper& i) { return i.CapsLock(); }, true},
        {"Backspace", Qt::Key_Backspace, {}, [](AppInputWrapper& i) { return i.Backspace(); }, true},
        {"GetKeyDown", Qt::Key_F1, {}, [](AppInputWrapper& i) { return i.GetKeyDown(KeyCodes::F1); }, true},
        {"AnyKeyDown", Qt::Key_Q, "q", [](AppInputWrapper& i) { return i.AnyKeyDown(); }, true},
        {"Back", Qt::Key_Escape, {}, [](AppInputWrapper& i) { return i.Back(); }, false},
        {"SubmitDown Return", Qt::Key_Return, "\r", [](AppInputWrapper& i) { return i.SubmitDown(); }, false},
        {"SubmitDown Space", Qt::Key_Space, " ", [](AppInputWrapper& i) { return i.SubmitDown(); }, false},
        {"SubmitDown keypad Enter", Qt::Key_Enter, "\r", [](AppInputWrapper& i) { return i.SubmitDown(); }, false},
        {"SubmitDown remote OK", Qt::Key_Select, {}, [](AppInputWrapper& i) { return i.SubmitDown(); }, false},
        {"SubmitUp remote OK", Qt::Key_Select, {}, [](AppInputWrapper& i) { return i.SubmitUp(); }, false},
        {"SubmitUp", Qt::Key_Return, "\r", [](AppInputWrapper& i) { return i.SubmitUp(); }, false},
        {"GetNumberKeyDown", Qt::Key_7, "7",
         [](AppInputWrapper&) { return AppInputWrapper::GetNumberKeyDown() == "7"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        // The enabled pass comes first and proves that the key really triggers the query. Without
        // it, a false in the disabled pass could simply mean that the key is mapped to nothing.
        for (bool enabled : {true, false}) {
            if (enabled) {
                f.input->EnableInput();
            } else {
                f.input->DisableInput();
            }
            // A tap puts down and up into the same frame, so the SubmitUp rows can use the same
            // feed as the SubmitDown rows.
            f.Tap(c.qtKey, c.text);
            f.Frame();
            // With input enabled the result is true for each row. With input disabled it is
            // !gated: Menu gives false, Back gives true.
            EXPECT_EQ(c.read(*f.input), enabled || !c.gated) << (enabled ? "enabled" : "disabled");
            // One empty frame lets the tap expire, so the disabled pass cannot see the press of
            // the enabled one.
            f.Frame();
        }
    }
}

TEST(AppInputWrapper, ConsoleQueriesStayLiveWhileInputIsDisabled) {
    InputFixture f;
    f.input->DisableInput();
    f.Key(Qt::Key_F1, true);
    f.Key(Qt::Key_A, true, "a");
    f.Frame();
    // The raw queries ignore the gate that makes GetKeyDown false for the same key in the same
    // frame, as the last check of this group shows.
    EXPECT_TRUE(f.input->RawKeyDown(KeyCodes::F1));
    EXPECT_TRUE(f.input->RawKey(KeyCodes::A));
    EXPECT_TRUE(f.input->RawAnyKeyDown());
    // Only keys that carry text add to the string, so F1, pressed in the same frame, leaves no
    // trace in it.
    EXPECT_EQ(f.input->InputString(), "a");
    EXPECT_FALSE(f.input->GetKeyDown(KeyCodes::F1));

    // A letter without a key code of its own still counts as a key going down.
    f.Frame();
    f.Tap(Qt::Key_Adiaeresis, QString::fromUtf8("ä"));
    f.Frame();
    EXPECT_TRUE(f.input->RawAnyKeyDown());
    EXPECT_EQ(f.input->InputString(), QString::fromUtf8("ä"));
}

TEST(AppInputWrapper, RemoteExtraKeysCountInExactlyOneFrame) {
    InputFixture f;
    int ups = 0;
    // Android message and the Up key in the same frame: one UpArrow.
    f.input->OnKeyDown("166");
    f.Tap(Qt::Key_Up);
    // Five frames are counted rather than one, so that a second UpArrow delivered a frame late by
    // either source would push the sum to 2.
    for (int i = 0; i < 5; ++i) {
        f.Frame();
        ups += f.input->UpArrow();
    }
    EXPECT_EQ(ups, 1);

    // Qt's channel keys behave like the Android codes.
    struct Case {
        const char* name;
        std::function<void()> send;
        std::function<bool()> read;
    };
    // Code 183 has two rows because it answers two queries, Menu and the red key; the Key_Red row
    // demands both at once. Entries are sent one at a time, so each is tested without help from
    // another.
    const std::vector<Case> cases = {
        {"167", [&] { f.input->OnKeyDown("167"); }, [&] { return f.input->DownArrow(); }},
        {"Key_ChannelUp", [&] { f.Tap(Qt::Key_ChannelUp); }, [&] { return f.input->UpArrow(); }},
        {"Key_ChannelDown", [&] { f.Tap(Qt::Key_ChannelDown); }, [&] { return f.input->DownArrow(); }},
        {"183 Menu", [&] { f.input->OnKeyDown("183"); }, [&] { return f.input->Menu(); }},
        {"183 red", [&] { f.input->OnKeyDown("183"); }, [&] { return f.input->IsProgRedPressed(); }},
        {"Key_Red", [&] { f.Tap(Qt::Key_Red); }, [&] { return f.input->IsProgRedPressed() && f.input->Menu(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        f.Frame();
        EXPECT_TRUE(c.read());
        f.Frame();
        // These keys last one frame and leave no held state behind, so the same query has to be
        // false again straight away.
        EXPECT_FALSE(c.read());
    }

    // Codes are matched as whole strings: "166 " with a trailing blank is not 166, and empty or
    // non-numeric text is ignored without effect.
    for (const char* other : {"19", "20", "", "166 ", "abc"}) {
        f.input->OnKeyDown(other);
        f.Frame();
        EXPECT_FALSE(f.input->UpArrow() || f.input->DownArrow() || f.input->Menu()) << other;
    }
}

TEST(AppInputWrapper, NumberKeysReadAsWholeInt32) {
    InputFixture f;
    f.Tap(Qt::Key_7, "7");
    f.Frame();
    EXPECT_EQ(AppInputWrapper::GetNumberKeyDown(), "7");
    f.Frame();
    // An empty string, not a zero, stands for no number key in this frame, so a caller can tell it
    // from a pressed 0.
    EXPECT_EQ(AppInputWrapper::GetNumberKeyDown(), "");
    f.Tap(Qt::Key_A, "a");
    f.Frame();
    EXPECT_EQ(AppInputWrapper::GetNumberKeyDown(), "");
    f.Tap(Qt::Key_4, "4");
    // Two digits typed within one frame are joined in the order of their presses, so the result
    // can be longer than one character.
    f.Tap(Qt::Key_2, "2");
    f.Frame();
    EXPECT_EQ(AppInputWrapper::GetNumberKeyDown(), "42");

    // The limits are those of a signed 32-bit integer: 2147483647 passes and 2147483648 fails. A
    // sign and blanks around the number are accepted; a sign alone, a blank inside, trailing
    // letters, a hex prefix and digits outside ASCII are not.
    const std::vector<std::pair<QString, bool>> table = {
        {"7", true},           {"+7", true},          {"-7", true},   {" 12 ", true}, {"2147483647", true},
        {"-2147483648", true}, {"2147483648", false}, {"7a", false},  {"", false},    {"-", false},
        {" ", false},          {"1 2", false},        {"0x1", false}, {"٣", false},
    };
    for (const auto& [text, ok] : table) EXPECT_EQ(AppInputWrapper::ParsesAsInt32(text), ok) << text.toStdString();
}

TEST(AppInputWrapper, BackQuitsOnlyWhenAllowedAndNoLoadingOverlay) {
    struct Case {
        bool allow;
        bool overlay;
        int quits;
    };
    for (const Case& c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        InputFixture f;
        // This is a static call that takes no fixture, so each case sets the flag explicitly
        // before the tap instead of relying on what an earlier case or test left.
        AppInputWrapper::SetAllowExitToHome(c.allow);
        f.loadingOverlay = c.overlay;
        f.Tap(Qt::Key_Escape);
        f.Frame();
        // The second frame shows that one press asks to quit once; a request repeated on the
        // following frame would make the count 2.
        f.Frame();
        EXPECT_EQ(f.quits, c.quits) << c.allow << c.overlay;
    }
    // The controller's back button quits too.
    InputFixture f;
    // The last row of the table set the flag to false, so it has to be allowed again before the
    // controller button can quit.
    AppInputWrapper::SetAllowExitToHome(true);
    f.pad.active = true;
    f.pad.state.buttons[GamepadState::ButtonB] = true;
    f.Frame();
    EXPECT_EQ(f.quits, 1);
}

TEST(AppInputWrapper, AllowExitToHomeLogsUnderInputTag) {
    if (!Log::kVerbose) GTEST_SKIP() << "informational lines are compiled out of this build";
    // The capture has to exist before the calls, because it can only hold lines that are written
    // during its lifetime.
    test::LogCapture log;
    AppInputWrapper::SetAllowExitToHome(true);
    AppInputWrapper::SetAllowExitToHome(false);
    EXPECT_TRUE(log.Contains("Allow exit to home: True"));
    EXPECT_TRUE(log.Contains("Allow exit to home: False"));
    // This loop checks nothing when no line matches, so it relies on the two Contains checks above
    // to prove that the lines are there.
    for (const QString& line : log.Lines()) {
        if (line.contains("Allow exit to home")) {
            EXPECT_TRUE(line.startsWith("quib.input ")) << line.toStdString();
        }
    }
}

TEST(AppInputWrapper, DisableAndEnableInputRestoreFocus) {
    InputFixture f;
    // The items are created with a parent that deletes them, so they live as long as the fixture's
    // window and are not deleted here.
    auto* canvas = new QQuickItem(f.window->contentItem());
    auto* first = new QQuickItem(canvas);
    auto* second = new QQuickItem(canvas);
    f.input->SetApplicationCanvas(canvas);
    // The focus has to be set before DisableInput, which remembers the element selected at that
    // moment.
    second->forceActiveFocus();
    ASSERT_EQ(EventSystem::Instance().CurrentSelected(), second);

    f.input->DisableInput();
    EXPECT_FALSE(f.input->IsInputEnabled());
    EXPECT_FALSE(canvas->isEnabled());
    // Disabling has to take the focus away as well, or keys would still reach the element inside
    // the disabled canvas.
    EXPECT_NE(EventSystem::Instance().CurrentSelected(), second);
    f.input->DisableInput();  // twice: the focus remembered first still counts
    f.input->EnableInput();
    EXPECT_TRUE(canvas->isEnabled());
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), second);

    // The remembered element is kept: enabling again restores it again.
    first->forceActiveFocus();
    // No DisableInput precedes this call, yet it moves the focus from first back to second. A
    // caller that enables input twice can therefore undo a focus change made in between.
    f.input->EnableInput();
    EXPECT_EQ(EventSystem::Instance().CurrentSelected(), second);
    (void)first;
}

TEST(AppInputWrapper, ControllerForwardsDirectionsSubmitAndBackToFocusedItem) {
    InputFixture f;
    auto* item = new test::KeyRecorder(f.window->contentItem());
    item->forceActiveFocus();
    f.pad.active = true;

    f.pad.state.buttons[GamepadState::ButtonDPadLeft] = true;
    f.pad.state.buttons[GamepadState::ButtonDPadUp] = true;  // one direction per frame, left first
    f.Frame();
    // The recorder compares the complete list, so a forwarded Up next to the Left would fail the
    // check even though both buttons are down.
    EXPECT_EQ(item->pressed, std::vector<int>{Qt::Key_Left});
    EXPECT_FALSE(f.input->GetKeyDown(KeyCodes::LeftArrow));  // the forwarded key is not a key press
    f.pad.state = {};
    // With all buttons cleared, these frames let the release take effect before the next button is
    // tried.
    f.Frame();
    f.Frame();
    EXPECT_FALSE(f.input->LeftArrow());

    item->pressed.clear();
    f.pad.state.buttons[GamepadState::ButtonA] = true;
    f.Frame();
    EXPECT_TRUE(f.input->SubmitDown());
    EXPECT_TRUE(f.input->GetKeyDown(KeyCodes::JoystickButton0));
    // A is released and B pressed before the same frame, so this single frame has to report
    // SubmitUp and forward Escape.
    f.pad.state = {};
    f.pad.state.buttons[GamepadState::ButtonB] = true;
    f.Frame();
    EXPECT_TRUE(f.input->SubmitUp());
    // The list was cleared before A was pressed, so it holds one key per button, in press order,
    // and nothing for the releases.
    EXPECT_EQ(item->pressed, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));

    // Without controller use, keyboard keys are not forwarded again.
    item->pressed.clear();
    f.pad.state = {};
    f.pad.active = false;
    // A frame without controller activity ends the controller use. Otherwise the Return below
    // might be forwarded on top of Qt's own delivery.
    f.Frame();
    f.Tap(Qt::Key_Return, "\r");  // reaches the item once, as a normal key
    f.Frame();
    EXPECT_TRUE(f.input->SubmitDown());
    // A second copy from the input layer would show up here as two Return entries.
    EXPECT_EQ(item->pressed, std::vector<int>{Qt::Key_Return});
}

TEST(AppInputWrapper, TouchModeIncludesFingerOnScreen) {
    InputFixture f;
    AppInputWrapper::UpdateTouchSupported(true);
    EXPECT_TRUE(AppInputWrapper::IsTouchSupported());
    AppInputWrapper::UpdateTouchSupported(false);
    EXPECT_FALSE(AppInputWrapper::IsTouchSupported());

    QPointingDevice device("test touch", 4242, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    QEventPoint down(1, QEventPoint::Pressed, QPointF(100, 100), QPointF(100, 100));
    QTouchEvent begin(QEvent::TouchBegin, &device, Qt::NoModifier, {down});
    // The touch goes to the window directly and no frame is run before the next check, so a
    // pressed finger has to count as soon as its event arrives.
    QCoreApplication::sendEvent(f.window.get(), &begin);
    AppInputWrapper::UpdateTouchSupported(false);  // pressed with a finger
    // The finger on the screen overrides the false that was just passed in.
    EXPECT_TRUE(AppInputWrapper::IsTouchSupported());
    f.Frame();

    QEventPoint up(1, QEventPoint::Released, QPointF(100, 100), QPointF(100, 100));
    QTouchEvent end(QEvent::TouchEnd, &device, Qt::NoModifier, {up});
    QCoreApplication::sendEvent(f.window.get(), &end);
    // A button tapped with a finger reacts on the release: that finger still counts.
    AppInputWrapper::UpdateTouchSupported(false);
    EXPECT_TRUE(AppInputWrapper::IsTouchSupported());
    // The release is remembered across this frame start and forgotten at the next one: the check
    // after this frame is still true, the one after the following frame is false.
    f.Frame();
    AppInputWrapper::UpdateTouchSupported(false);
    EXPECT_TRUE(AppInputWrapper::IsTouchSupported());
    f.Frame();
    AppInputWrapper::UpdateTouchSupported(false);
    EXPECT_FALSE(AppInputWrapper::IsTouchSupported());
}

TEST(SdlGameControllerSource, MapsConstructedEventsWithHalfDeflectionThreshold) {
    // Declared before the fixture on purpose: locals are destroyed in reverse order, so the input
    // layer that was given a pointer to the source goes first.
    SdlGameControllerSource source;  // not initialised: events are fed by hand
    InputFixture f;
    f.input->SetControllerSource(&source);

    // The parameter is the axis number, not the device. The device id stays 3 in both helpers, so
    // all events appear to come from one controller.
    auto axis = [&](Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = which;
        e.caxis.value = value;
        source.HandleEvent(e);
    };
    auto button = [&](Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 3;
        e.cbutton.button = which;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        source.HandleEvent(e);
    };

    struct Case {
        const char* name;
        Uint8 axisId;
        Sint16 value;
        std::function<bool()> read;
        bool expected;
    };
    // Half deflection is about 16384 of 32767. A value of -15000 is 0.46 and does nothing, while
    // -17000 is 0.52 and counts as left. Negative y means up, and the right stick does not act as
    // arrows even at its limit.
    const std::vector<Case> cases = {
        {"left 0.46", SDL_CONTROLLER_AXIS_LEFTX, -15000, [&] { return f.input->LeftArrow(); }, false},
        {"left 0.52", SDL_CONTROLLER_AXIS_LEFTX, -17000, [&] { return f.input->LeftArrow(); }, true},
        {"right 0.52", SDL_CONTROLLER_AXIS_LEFTX, 17000, [&] { return f.input->GamepadRight(); }, true},
        {"up is negative y", SDL_CONTROLLER_AXIS_LEFTY, -20000, [&] { return f.input->UpArrow(); }, true},
        {"down 0.3", SDL_CONTROLLER_AXIS_LEFTY, 10000, [&] { return f.input->DownArrow(); }, false},
        {"down full", SDL_CONTROLLER_AXIS_LEFTY, 32767, [&] { return f.input->GamepadDown(); }, true},
        {"right stick moves nothing", SDL_CONTROLLER_AXIS_RIGHTX, -32768, [&] { return f.input->AnyArrow(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        axis(c.axisId, c.value);
        f.Frame();
        EXPECT_EQ(c.read(), c.expected);
        // The stick is centred between rows. A deflection left on the x axis would leak into the y
        // rows that follow.
        axis(c.axisId, 0);
        f.Frame();
    }

    const std::vector<std::pair<Uint8, std::function<bool()>>> buttons = {
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, [&] { return f.input->RightArrow() && f.input->GamepadRight(); }},
        {SDL_CONTROLLER_BUTTON_A, [&] { return f.input->SubmitDown(); }},
        {SDL_CONTROLLER_BUTTON_B, [&] { return f.input->Back(); }},
        {SDL_CONTROLLER_BUTTON_X, [&] { return f.input->Backspace(); }},
        {SDL_CONTROLLER_BUTTON_Y, [&] { return f.input->Menu(); }},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, [&] { return f.input->CapsLock(); }},
    };
    for (const auto& [b, read] : buttons) {
        // Each button is pressed alone, so AnyKeyDown below can only be caused by the button under
        // test.
        button(b, true);
        f.Frame();
        EXPECT_TRUE(read()) << int(b);
        EXPECT_TRUE(f.input->AnyKeyDown()) << int(b);
        EXPECT_TRUE(source.IsActive());
        button(b, false);
        f.Frame();
        EXPECT_FALSE(read()) << int(b);
    }
    // This extra frame passes with no button down and no axis deflected, after which the source
    // has to stop reporting activity.
    f.Frame();
    EXPECT_FALSE(source.IsActive());  // attached but idle
}

TEST(SdlGameControllerSource, InitialisesWithNoControllerAttached) {
    SdlGameControllerSource source;
    // Finding no controller is not a failure, so Initialise still returns true. The count of 0
    // below presumes a test machine with no controller plugged in.
    EXPECT_TRUE(source.Initialise());
    source.Poll();
    EXPECT_EQ(source.ConnectedCount(), 0);
    EXPECT_FALSE(source.IsActive());
}

TEST(KeyCodes, QtKeysMapToAppCodes) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        quint32 native;
        int code;
        const char* name;
    };
    // Modifiers matter only in places: the keypad flag turns 7 from 55 into 263 but leaves Left at
    // 276, and Shift leaves A at 97. Native value 0xffe2 picks the right Shift, while 0 falls back
    // to the left one. A key without a mapping gives code 0.
    const std::vector<Case> cases = {
        {Qt::Key_Escape, {}, 0, 27, "Escape"},
        {Qt::Key_Back, {}, 0, 27, "Escape"},
        {Qt::Key_Return, {}, 0, 13, "Return"},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, 271, "KeypadEnter"},
        {Qt::Key_Space, {}, 0, 32, "Space"},
        {Qt::Key_A, Qt::ShiftModifier, 0, 97, "A"},
        {Qt::Key_7, {}, 0, 55, "Alpha7"},
        {Qt::Key_7, Qt::KeypadModifier, 0, 263, "Keypad7"},
        {Qt::Key_Up, {}, 0, 273, "UpArrow"},
        {Qt::Key_Left, Qt::KeypadModifier, 0, 276, "LeftArrow"},
        {Qt::Key_F1, {}, 0, 282, "F1"},
        {Qt::Key_Shift, {}, 0xffe2, 303, "RightShift"},
        {Qt::Key_Shift, {}, 0, 304, "LeftShift"},
        {Qt::Key_Control, {}, 0xffe4, 305, "RightControl"},
        {Qt::Key_Menu, {}, 0, 319, "Menu"},
        {Qt::Key_Backspace, {}, 0, 8, "Backspace"},
        {Qt::Key_ChannelUp, {}, 0, 166, "ChannelUp"},
        {Qt::Key_Select, {}, 0, 330, "JoystickButton0"},
        {Qt::Key_VolumeUp, {}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const int code = KeyCodes::FromQtKey(c.qtKey, c.mods, c.native);
        EXPECT_EQ(code, c.code) << c.name;
        // The code that came back is turned into a name too, so an unmapped key has to give an
        // empty name rather than some placeholder.
        EXPECT_EQ(KeyCodes::Name(code), QString::fromLatin1(c.name)) << c.name;
    }
    EXPECT_EQ(KeyCodes::Name(KeyCodes::JoystickButton0), "JoystickButton0");
}

// The same pairs without the repeat mark (X11 when it cannot tell them from
// real presses): holding OK is one press and one release, not one per repeat.
TEST(AppInputWrapper, UnmarkedRepeatPairsKeepTheKeyHeld) {
    InputFixture f;
    f.Key(Qt::Key_Return, true, {});
    f.Frame();
    // The first frame contributes the one press that is expected in total; the loop must add
    // nothing to either counter.
    int downs = f.input->SubmitDown(), ups = f.input->SubmitUp();
    for (int i = 0; i < 40; ++i) {
        f.Key(Qt::Key_Return, false, {});
        // The release is followed by a press before the next frame starts, so the key ends the gap
        // held. That order, up then down, is what separates a repeat from a tap.
        f.Key(Qt::Key_Return, true, {});
        f.Frame();
        f.Frame();
        downs += f.input->SubmitDown();
        ups += f.input->SubmitUp();
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    // This release has no press after it, so it ends the hold and is the only one that may be
    // reported.
    f.Key(Qt::Key_Return, false, {});
    f.Frame();
    EXPECT_TRUE(f.input->SubmitUp());
}

TEST(AppInputWrapper, QuickTapsBetweenFramesAreSeparatePresses) {
    InputFixture f;
    int ups = 0;
    for (int i = 0; i < 3; ++i) {
        f.Tap(Qt::Key_Up);  // press and release between two frames, three frames running
        f.Frame();
        ups += f.input->UpArrow();
    }
    // One more frame catches a press that was queued and delivered late; it also shows that the
    // last tap does not begin to repeat.
    f.Frame();
    ups += f.input->UpArrow();
    EXPECT_EQ(ups, 3);
}
