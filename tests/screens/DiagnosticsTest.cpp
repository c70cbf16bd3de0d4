/*
 * Drives the console, the key log and the settings row that switches the log, using fake keys and
 * hand-stepped time. A press fills the fake's sets, one frame lets the screens read them, and the
 * sets are emptied again; the tests then look at text, state and how often input was switched off
 * or on. The fake goes into a process-wide slot before the first frame, so a screen built in a
 * test body meets it from its first step.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestEnv.h"
#include "input/KeyCodes.h"
#include "screens/ConsolePanel.h"
#include "screens/DebugSettings.h"
#include "screens/KeyLog.h"
#include "ui/DiagnosticKeys.h"

using namespace com::fendo::quib::tv;

namespace {

// Keys as the test presses them: `down` for one frame, `held` until released.
class FakeKeys : public DiagnosticKeys {
public:
    // Keys in `held` do not count here, while typed text counts even without a key code.
    bool AnyKeyDown() const override { return !down.empty() || !typed.isEmpty(); }
    bool GetKeyDown(int code) const override { return down.count(code) > 0; }
    bool GetKey(int code) const override { return held.count(code) > 0; }
    QString InputString() const override { return typed; }
    bool IsInputEnabled() const override { return enabled; }
    // Calls are counted beside the flag, so a needless second switch shows up although `enabled`
    // would look the same.
    void DisableInput() override {
        ++disables;
        enabled = false;
    }
    void EnableInput() override {
        ++enables;
        enabled = true;
    }

    std::set<int> down, held;
    QString typed;
    int disables = 0, enables = 0;
    bool enabled = true;
};

class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        keys = std::make_shared<FakeKeys>();
        DiagnosticKeys::Install(keys);
        time.Frame();
    }
    void TearDown() override { DiagnosticKeys::Install(nullptr); }

    // One frame with `code` going down (and `text` typed), then released unless `hold`.
    void Press(int code, const QString& text = {}, bool hold = false) {
        // Assigning replaces the set, so exactly one code goes down per press; `held` only grows
        // here and the test must clear it.
        keys->down = {code};
        keys->typed = text;
        if (hold) keys->held.insert(code);
        time.Frame();
        // Left set, the same press would be read again in the next frame.
        keys->down.clear();
        keys->typed.clear();
    }

    test::ManualTime time;
    std::shared_ptr<FakeKeys> keys;
};

TEST_F(Diagnostics, F1CyclesTheConsoleAndGivesTheAppItsInputBack) {
    ConsolePanel console;
    time.Frame();
    EXPECT_EQ(console.GetConsoleState(), ConsolePanel::ConsoleState::Invisible);
    Press(KeyCodes::F1);
    EXPECT_EQ(console.GetConsoleState(), ConsolePanel::ConsoleState::Interactable);
    EXPECT_EQ(keys->disables, 1);
    Press(KeyCodes::A, "a");
    EXPECT_EQ(console.ConsoleText(), "a");
    Press(KeyCodes::F1, "x");  // nothing else happens in the toggling frame
    EXPECT_EQ(console.GetConsoleState(), ConsolePanel::ConsoleState::Visible);
    EXPECT_EQ(keys->enables, 1);
    EXPECT_EQ(console.ConsoleText(), "a");
    Press(KeyCodes::A + 1, "b");  // visible only: typing goes to the app
    EXPECT_EQ(console.ConsoleText(), "a");
    Press(KeyCodes::F1);
    EXPECT_EQ(console.GetConsoleState(), ConsolePanel::ConsoleState::Invisible);
    EXPECT_FALSE(console.IsBackgroundVisible());
    // A full cycle costs one disable (Invisible to Interactable) and one enable (Interactable to
    // Visible); the last step to Invisible calls neither.
    EXPECT_EQ(keys->disables, 1);
    EXPECT_EQ(keys->enables, 1);
}

TEST_F(Diagnostics, EditingKeys) {
    ConsolePanel console;
    time.Frame();
    Press(KeyCodes::F1);
    Press(KeyCodes::Backspace);
    EXPECT_EQ(console.ConsoleText(), "") << "Backspace on an empty text changes nothing";
    Press(KeyCodes::A + 7, "hi");
    Press(KeyCodes::Tab);
    Press(KeyCodes::Return);
    // Tab adds four spaces and Return adds two characters, so the text is 2 + 4 + 2 = 8 long;
    // Delete then empties it whole.
    EXPECT_EQ(console.ConsoleText(), QString("hi    \n\r"));
    Press(KeyCodes::Delete);
    EXPECT_EQ(console.ConsoleText(), "");
}

TEST_F(Diagnostics, HeldBackspaceRepeatsAfterHalfASecond) {
    ConsolePanel console;
    time.Frame();
    Press(KeyCodes::F1);
    // Twenty characters are enough that the repeat cannot run out: 20 - 1 - 10 still leaves 9.
    Press(KeyCodes::A, QString(20, 'x'));
    Press(KeyCodes::Backspace, {}, true);
    EXPECT_EQ(console.ConsoleText().size(), 19) << "one at once";
    time.Run(0.45);
    EXPECT_EQ(console.ConsoleText().size(), 19) << "nothing more before 0.5 s";
    time.Run(0.55);  // held 1 s in all
    const auto left = console.ConsoleText().size();
    // From 19, the half second past the delay takes ten or eleven steps of 0.05 s, leaving 9 or 8
    // depending on how frame times round.
    EXPECT_GE(left, 8);
    EXPECT_LE(left, 9) << "about ten more at 0.05 s steps";
    keys->held.clear();
    time.Run(0.5);
    EXPECT_EQ(console.ConsoleText().size(), left) << "released: the repeat stops";
}

TEST_F(Diagnostics, ReturnRunsTheTwoFrameResizeStep) {
    ConsolePanel console;
    time.Frame();
    Press(KeyCodes::F1);
    // Both values are recorded at each signal, so the order of the two changes can be checked and
    // not just where they end.
    std::vector<std::pair<double, double>> steps;
    QObject::connect(&console, &ConsolePanel::layoutAdjustChanged,
                     [&] { steps.emplace_back(console.TextHeightAdjust(), console.BackgroundHeightAdjust()); });
    Press(KeyCodes::Return);
    // The frame that reads Return changes no layout yet; the first step belongs to the next one.
    EXPECT_TRUE(steps.empty());
    time.Frame();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], std::make_pair(-1.0, 0.0)) << "the text first";
    time.Frame();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[1], std::make_pair(0.0, -1.0)) << "then the background";
}

TEST_F(Diagnostics, KeyLogShowsTheFirstKeyDownWithItsName) {
    KeyLog keyLog;
    // The settings hold a pointer to the key log, so the log is declared first and destroyed last.
    DebugSettings settings(&keyLog);
    time.Frame();
    EXPECT_EQ(settings.KeyLogValue(), "Disable");
    EXPECT_FALSE(keyLog.IsActiveSelf());
    settings.OnKeyLogClick();
    EXPECT_EQ(settings.KeyLogValue(), "Enable");
    EXPECT_TRUE(keyLog.IsActiveSelf());
    time.Frame();
    Press(KeyCodes::Escape);
    EXPECT_EQ(keyLog.Text(), "27: Escape");
    keys->down = {KeyCodes::JoystickButton0 + 700};  // above 1000: not shown
    time.Frame();
    keys->down.clear();
    EXPECT_EQ(keyLog.Text(), "27: Escape");

    // While the console has made the app inert, the key log takes no keys
    // either: the console's keys are handed out before any screen's step, so
    // the F1 that opens it is already not the app's.
    ConsolePanel console;
    time.Frame();
    Press(KeyCodes::F1);
    ASSERT_FALSE(keys->enabled);
    EXPECT_EQ(keyLog.Text(), "27: Escape");
    Press(KeyCodes::A, "a");
    EXPECT_EQ(keyLog.Text(), "27: Escape");
    Press(KeyCodes::F1);  // the app is live again in this frame
    // One F1 serves both: the console steps to Visible and enables input, then the key log,
    // stepping later in the frame, still finds the key down.
    EXPECT_EQ(keyLog.Text(), "282: F1");
    Press(KeyCodes::A, "a");
    EXPECT_EQ(keyLog.Text(), "97: A");
    settings.OnKeyLogClick();
    EXPECT_FALSE(keyLog.IsActiveSelf());
}

}  // namespace
