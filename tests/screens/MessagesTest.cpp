/*
 * Drives the fade routine, the toast, the message dialog and the loading dialog directly, without
 * the shell, and checks their state at chosen moments. The timed tests create a ManualTime before
 * the object under test and then step it by hand, so opacities, hiding and callbacks can be
 * checked at exact points. The loading dialog test needs no clock, because its progress values
 * change with the call itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestEnv.h"
#include "ui/DataLoadingDialog.h"
#include "ui/LayerFade.h"
#include "ui/ShowMessageDialog.h"
#include "ui/UniToastMessage.h"

using namespace com::fendo::quib::tv;

namespace {

TEST(LayerFade, CurveStartsSlowlyAndEndsExactly) {
    test::ManualTime time;
    UiLayer layer;
    std::vector<double> seen;
    QObject::connect(&layer, &UiLayer::opacityChanged, [&] { seen.push_back(layer.Opacity()); });
    layer.SetOpacity(0.0);
    // Forget the change made by the initial SetOpacity, so that only the fade's own steps are
    // compared.
    seen.clear();
    time.Frame(0.1);
    layer.StartRoutine("fade", LayerFade::Step(&layer, 0.5, false), true);
    time.Run(1.0, 0.1);
    // Each 0.1 s step is a fifth of the 0.5 s fade and the opacity is the square of that share:
    // 0.2 gives 0.04, 0.4 gives 0.16. The run lasts 1.0 s, so a sixth change after the end would
    // fail the size check.
    const std::vector<double> expected{0.04, 0.16, 0.36, 0.64, 1.0};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-9) << i;
    EXPECT_EQ(layer.Opacity(), 1.0);

    // Reversed, unscaled: a slowed-down game time does not stretch it.
    FrameLoop::Instance().SetTimeScale(0.1);
    layer.StartRoutine("fade", LayerFade::Step(&layer, 0.5, true), true);
    // At scale 0.1 this half second is only 0.05 s of game time, so a fade on scaled time would
    // hardly have begun.
    time.Run(0.5, 0.1);
    FrameLoop::Instance().SetTimeScale(1.0);
    EXPECT_EQ(layer.Opacity(), 0.0);
}

TEST(UniToastMessage, StaysThreeSecondsAndANewOneReplacesItAtOnce) {
    test::ManualTime time;
    UniToastMessage toast;
    time.Frame();
    toast.Show("first");
    EXPECT_TRUE(toast.IsActiveInHierarchy());
    time.Run(1.0);
    EXPECT_EQ(toast.Opacity(), 1.0);

    toast.Show("second");
    EXPECT_EQ(toast.Text(), "second");
    EXPECT_LT(toast.Opacity(), 0.01) << "the first toast vanishes at once";
    // This is 3.9 s after the first toast, whose own schedule would have hidden it at 3.5 s.
    time.Run(2.9);
    EXPECT_EQ(toast.Opacity(), 1.0) << "the first toast's schedule no longer applies";
    // Now 3.25 s after the second toast, inside the fade that runs from 3.0 to 3.5 s.
    time.Run(0.35);
    EXPECT_GT(toast.Opacity(), 0.0);
    EXPECT_LT(toast.Opacity(), 1.0) << "fading out after 3 s";
    time.Run(0.3);
    EXPECT_FALSE(toast.IsActiveInHierarchy()) << "hidden 3.5 s after it was shown";
}

TEST(ShowMessageDialog, OkClosesAfterATenthAndThenRunsTheCallback) {
    test::ManualTime time;
    ShowMessageDialog dialog;
    time.Frame();
    int calls = 0;
    bool hiddenWhenCalled = false, focusClearedFirst = false;
    bool focusCleared = false;
    QObject::connect(&dialog, &UiLayer::focusCleared, [&] { focusCleared = true; });
    dialog.ShowPanel("Something happened", [&] {
        // The order is recorded inside the callback, since afterwards both flags would look right
        // whichever came first.
        ++calls;
        hiddenWhenCalled = !dialog.IsActiveInHierarchy();
        focusClearedFirst = focusCleared;
    });
    time.Frame();
    EXPECT_EQ(dialog.Text(), "Something happened");
    EXPECT_EQ(dialog.LastFocusRequest(), ShowMessageDialog::OK_BUTTON) << "OK takes the focus at the end of the frame";

    dialog.OnButtonOkClick();
    time.Run(0.05);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dialog.IsActiveInHierarchy());
    // 0.15 s after the click, past the tenth of a second.
    time.Run(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hiddenWhenCalled);
    EXPECT_TRUE(focusClearedFirst);
    dialog.OnButtonOkClick();  // hidden: nothing more
    time.Run(0.2);
    EXPECT_EQ(calls, 1);
}

TEST(DataLoadingDialog, ProgressWithKnownAndUnknownTotal) {
    DataLoadingDialog dialog;
    dialog.SetMessage("Channels download");
    EXPECT_FALSE(dialog.HasProgress());
    dialog.SetProgress(5 * 1024 * 1024, 20 * 1024 * 1024);
    EXPECT_TRUE(dialog.IsTotalKnown());
    EXPECT_DOUBLE_EQ(dialog.Fraction(), 0.25);
    EXPECT_EQ(dialog.ProgressText(), "5.0 MB of 20.0 MB");
    // A negative total means unknown: the fraction is 0 and the text drops the "of" part.
    dialog.SetProgress(300 * 1024, -1);
    EXPECT_FALSE(dialog.IsTotalKnown());
    EXPECT_EQ(dialog.Fraction(), 0.0);
    EXPECT_EQ(dialog.ProgressText(), "300 KB") << "received so far";
    dialog.SetProgress(30, 10);  // more than announced: a full bar, not beyond
    EXPECT_DOUBLE_EQ(dialog.Fraction(), 1.0);
    dialog.SetActive(true);
    dialog.SetActive(false);
    EXPECT_FALSE(dialog.HasProgress()) << "hiding forgets the last download's progress";
    EXPECT_EQ(dialog.Message(), "Channels download");
}

}  // namespace
