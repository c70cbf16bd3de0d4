/*
 * Corrects the window's proportions from a per-frame comparison of sizes. Update hands a size that
 * has settled to EnforceRatio, which either records it as acceptable or lets Resize request a
 * corrected one. Resize raises a flag that holds back further corrections until the end-of-frame
 * action has recorded the resulting size. Start makes the first correction and must have run with
 * a valid display, since the later steps use it unchecked.
 */
#include "device/ResolutionHelper.h"

#include <cmath>

#include "device/AppManager.h"
#include "device/WindowDisplay.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
QString SizeText(const QSize& s) { return QStringLiteral("(%1, %2)").arg(s.width()).arg(s.height()); }

int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }  // default rounding mode: to even
}  // namespace

ResolutionHelper::ResolutionHelper(WindowDisplay* display, QObject* parent) : Component(parent), _display(display) {
    setObjectName(QStringLiteral("ResolutionHelper"));
}

// Width is tested first, so height follows it when both edges moved. With 1280 x 720 fixed last,
// 1600 x 720 becomes 1600 x 900, and 1280 x 900 also becomes 1600 x 900. The minimums apply before
// the test: 500 x 720 counts as width 640 and gives 640 x 360.
QSize ResolutionHelper::AdjustedSize(const QSize& size, const QSize& lastFixed) {
    int w = std::max(size.width(), MinWidth);
    int h = std::max(size.height(), MinHeight);
    if (w != lastFixed.width()) {
        h = RoundHalfEven(static_cast<float>(w) / TargetRatio);
    } else if (h != lastFixed.height()) {
        w = RoundHalfEven(static_cast<float>(h) * TargetRatio);
    }
    return {w, h};
}

void ResolutionHelper::Start() {
    if (!AppManager::IsStandalone() || !_display) {
        // Deactivating takes effect at once, while deleteLater waits for the event loop.
        SetActive(false);
        deleteLater();
        return;
    }
    _lastScreenSize = _display->WindowSize();
    EnforceRatio();
    const QList<QSize> resolutions = _display->SupportedResolutions();
    // Read after the first correction, which therefore still compares with 0 x 0 and keeps the
    // current mode.
    if (!resolutions.isEmpty()) _largestResolution = resolutions.last();
}

void ResolutionHelper::Update() {
    const QSize current = _display->WindowSize();
    if (current == _lastScreenSize && current != _lastFixedSize && !_isRatioBeingEnforced &&
        !_display->IsFullScreen()) {
        Log::Info("Display", QStringLiteral("Current screen size: %1").arg(SizeText(current)));
        Log::Info("Display", QStringLiteral("Last screen size: %1").arg(SizeText(_lastScreenSize)));
        Log::Info("Display", QStringLiteral("Last fixed screen size: %1").arg(SizeText(_lastFixedSize)));
        EnforceRatio();
    }
    _lastScreenSize = current;
}

void ResolutionHelper::EnforceRatio() {
    if (_display->IsFullScreen() || _isRatioBeingEnforced) return;
    const QSize size = _display->WindowSize();
    // The height test guards the division; a zero height goes on to Resize, which raises it to the
    // minimum. With the 0.05 tolerance 1280 x 710 (1.803) is accepted, while 1280 x 700 (1.829) is
    // corrected.
    if (size.height() > 0 &&
        std::fabs(static_cast<double>(size.width()) / size.height() - TargetRatio) < RatioTolerance) {
        // Already 16:9: remember it, so the stable size is not looked at again every frame.
        _lastFixedSize = size;
        return;
    }
    Resize();
}

void ResolutionHelper::Resize() {
    const QSize size = _display->WindowSize();
    const int w = std::max(size.width(), MinWidth);
    const int h = std::max(size.height(), MinHeight);
    const QSize adjusted = AdjustedSize(size, _lastFixedSize);
    // One matching edge is enough, taken before the ratio correction: with a largest resolution of
    // 1920 x 1080, a 1920 x 1000 window goes full screen.
    const bool largest = w == _largestResolution.width() || h == _largestResolution.height();
    _display->SetResolution(adjusted,
                            largest ? WindowDisplay::FullScreenMode::FullScreenWindow : _display->CurrentMode());
    _isRatioBeingEnforced = true;
    AtEndOfFrame([this] {
        // Read back instead of storing `adjusted`, because the window system may grant another
        // size.
        _lastFixedSize = _display->WindowSize();
        _isRatioBeingEnforced = false;
    });
}

}  // namespace com::fendo::quib::tv
