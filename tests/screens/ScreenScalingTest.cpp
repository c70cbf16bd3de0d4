/*
 * Checks how a canvas scale factor follows from the output size, and how a desktop window is
 * brought back to 16:9 after a resize. The static calculations are tested with plain numbers. The
 * objects that work over time are driven by ManualTime, which is created before them, and their
 * results are read only after a frame has run. FakeWindow stands in for the desktop, so a test can
 * move the window and then see which size and mode the helper asked for.
 */
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "device/CameraCanvasScaler.h"
#include "device/ResolutionHelper.h"
#include "device/UiCanvas.h"
#include "device/WindowDisplay.h"
#include "engine/Log.h"

using namespace com::fendo::quib::tv;

namespace {

struct ScaleCase {
    double w, h;
    int mode;
    double blend;
    double expected;
};

TEST(CameraCanvasScaler, ScaleFactorForOutputSizeAndMode) {
    const QSizeF reference(1920, 1080);
    // For 2560x1080 the width ratio is 2560 / 1920 = 1.3333 and the height ratio is 1.0, so the
    // rows tell the modes apart. Mode 0 blends geometrically: 0.5 gives sqrt(1.3333) = 1.1547, and
    // a blend of 7 counts as 1. Mode 1 takes the smaller ratio, mode 2 the larger, and an unknown
    // mode such as 3 yields 0.
    const ScaleCase cases[] = {
        {1920, 1080, 0, 0.0, 1.0},      {1280, 720, 0, 0.0, 0.666667},  {1280, 720, 0, 1.0, 0.666667},
        {1280, 720, 1, 0.0, 0.666667},  {1280, 720, 2, 0.0, 0.666667},  {2560, 1080, 0, 0.0, 1.333333},
        {2560, 1080, 0, 1.0, 1.0},      {2560, 1080, 0, 0.5, 1.154701}, {2560, 1080, 1, 0.0, 1.0},
        {2560, 1080, 2, 0.0, 1.333333}, {2560, 1080, 0, 7.0, 1.0},      {2560, 1080, 3, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CameraCanvasScaler::ScaleFor(QSizeF(c.w, c.h), reference, c.mode, c.blend), c.expected, 1e-5)
            << c.w << "x" << c.h << " mode " << c.mode << " blend " << c.blend;
    }
}

TEST(CameraCanvasScaler, DrivesTheLayerAndWritesOnlyChanges) {
    test::ManualTime time;
    UiCanvas canvas;
    canvas.SetOutputSize(QSizeF(1280, 720));
    CameraCanvasScaler scaler(&canvas);
    time.Frame();
    EXPECT_NEAR(canvas.ScaleFactor(), 2.0 / 3.0, 1e-6);
    // The count is taken after the first frame, so only writes made while nothing changes can
    // raise it.
    const int writes = canvas.WriteCount();
    time.Run(0.5);
    EXPECT_EQ(canvas.WriteCount(), writes) << "an unchanged size must cost no writes";

    // Drawn through a camera: its pixel rectangle counts, not the window.
    canvas.SetRenderMode(UiCanvas::RenderMode::Camera);
    // 960 of 1920 reference units gives 0.5, while the window's own 1280 would still give 0.6667.
    canvas.SetCamera(QRectF(0, 0, 960, 540));
    time.Frame();
    EXPECT_NEAR(canvas.ScaleFactor(), 0.5, 1e-6);

    // A layer placed in the world takes the dynamic pixels per unit.
    canvas.SetRenderMode(UiCanvas::RenderMode::World);
    scaler.SetDynamicPixelsPerUnit(3);
    time.Frame();
    EXPECT_DOUBLE_EQ(canvas.ScaleFactor(), 3.0);

    // A nested layer is left alone.
    canvas.SetRenderMode(UiCanvas::RenderMode::ScreenSpace);
    canvas.SetRootCanvas(false);
    // The 3.0 is left over from the world step. A root layer in this mode would have gone back to
    // 0.6667.
    time.Frame();
    EXPECT_DOUBLE_EQ(canvas.ScaleFactor(), 3.0);

    canvas.SetRootCanvas(true);
    // The layer is made a root again first, so the values below come from switching the scaler
    // off, which puts back a factor of 1 and 100 reference pixels per unit.
    scaler.SetActive(false);
    time.Frame();
    EXPECT_DOUBLE_EQ(canvas.ScaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(canvas.ReferencePixelsPerUnit(), 100.0);
}

// The reference size is a divisor in the scale calculation, so a component near zero is pushed out
// to 0.00001. The sign is kept: 0 becomes 0.00001 and -0.0000001 becomes -0.00001.
TEST(CameraCanvasScaler, ZeroReferenceComponentsBecomeTiny) {
    UiCanvas canvas;
    CameraCanvasScaler scaler(&canvas);
    scaler.SetReferenceResolution(QSizeF(0, -0.0000001));
    EXPECT_DOUBLE_EQ(scaler.ReferenceResolution().width(), 0.00001);
    EXPECT_DOUBLE_EQ(scaler.ReferenceResolution().height(), -0.00001);
}

// A desktop window the test resizes by hand, as a user dragging its edge.
class FakeWindow : public WindowDisplay {
public:
    QSize WindowSize() const override { return size; }
    bool IsFullScreen() const override { return fullScreen; }
    QList<QSize> SupportedResolutions() const override { return {QSize(1280, 720), QSize(1920, 1080)}; }
    // Takes the size at once but leaves fullScreen alone, so only the test decides whether the
    // window counts as full screen.
    void SetResolution(const QSize& s, FullScreenMode m) override {
        size = s;
        lastMode = m;
        ++resizes;
    }
    FullScreenMode CurrentMode() const override { return FullScreenMode::Windowed; }
    QSize size{1280, 720};
    bool fullScreen = false;
    FullScreenMode lastMode = FullScreenMode::Windowed;
    int resizes = 0;
};

// The helper acts on the first frame in which the size no longer changes. Each step below
// therefore needs one frame to notice the change and another to enforce the ratio.
TEST(ResolutionHelper, RestoresSixteenByNineOnceTheUserStopsResizing) {
    test::ManualTime time;
    FakeWindow window;
    ResolutionHelper helper(&window);
    time.Frame();
    EXPECT_EQ(window.resizes, 0) << "a 16:9 window is left alone";

    test::LogCapture log;
    window.size = QSize(1000, 1000);  // dragged and released
    time.Frame();                     // the size changed this frame: still watching
    EXPECT_EQ(window.resizes, 0);
    time.Frame();  // stable: enforce
    EXPECT_EQ(window.size, QSize(1000, 562)) << "562.5 rounds to the even 562";
    if (Log::kVerbose) {  // informational lines exist in debug builds only
        EXPECT_EQ(log.Count("Current screen size: (1000, 1000)"), 1);
        EXPECT_EQ(log.Count("Last screen size: (1000, 1000)"), 1);
        EXPECT_EQ(log.Count("Last fixed screen size: (1280, 720)"), 1);
    }
    EXPECT_EQ(window.lastMode, WindowDisplay::FullScreenMode::Windowed);
    time.Run(0.5);
    EXPECT_EQ(window.resizes, 1) << "the fixed size is not looked at again";

    // Only the height moved: the width follows.
    window.size = QSize(1000, 720);
    time.Run(0.1);
    // The last fixed size was 1000x562, so only the height differs and 720 * 16 / 9 = 1280 gives
    // the width.
    EXPECT_EQ(window.size, QSize(1280, 720));

    // Full screen is never touched.
    window.fullScreen = true;
    window.size = QSize(1000, 1000);
    time.Run(0.1);
    EXPECT_EQ(window.size, QSize(1000, 1000));
}

TEST(ResolutionHelper, TinyAndScreenWideWindows) {
    // 300 * 9 / 16 would give a height of about 169, so the lower limit of 640x360 applies
    // instead.
    EXPECT_EQ(ResolutionHelper::AdjustedSize(QSize(300, 200), QSize(1280, 720)), QSize(640, 360));
    test::ManualTime time;
    FakeWindow window;
    ResolutionHelper helper(&window);
    time.Frame();
    window.size = QSize(1920, 1050);  // as wide as the display: full-screen window
    time.Run(0.1);
    // lastMode starts as Windowed, so this value can only come from a request by the helper.
    EXPECT_EQ(window.lastMode, WindowDisplay::FullScreenMode::FullScreenWindow);
}

}  // namespace
