#pragma once
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

class WindowDisplay;

// Keeps a desktop window at 16:9: once the user has stopped resizing (the
// size is the same as in the previous frame) and the size differs from the
// last one it fixed, the window is set to the 16:9 size that keeps the edge
// the user moved. Full screen is left alone. Not used on Android.
class ResolutionHelper : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    static constexpr float TargetRatio = 16.0f / 9.0f;
    static constexpr double RatioTolerance = 0.05;
    static constexpr int MinWidth = 640;
    static constexpr int MinHeight = 360;

    // `display` must outlive the helper.
    ResolutionHelper(WindowDisplay* display, QObject* parent = nullptr);

    bool IsRatioBeingEnforced() const { return _isRatioBeingEnforced; }
    QSize LastFixedSize() const { return _lastFixedSize; }
    QSize LargestResolution() const { return _largestResolution; }

    // The 16:9 size for a window of `size` after the user resized it, given
    // the last size the helper fixed (width follows height only when the
    // width did not change). 32-bit float arithmetic, halves to even.
    static QSize AdjustedSize(const QSize& size, const QSize& lastFixed);

protected:
    void Start() override;
    void Update() override;

private:
    void EnforceRatio();
    void Resize();

    WindowDisplay* _display;
    QSize _lastScreenSize{0, 0};
    QSize _lastFixedSize{0, 0};
    QSize _largestResolution{0, 0};
    bool _isRatioBeingEnforced = false;
};

}  // namespace com::fendo::quib::tv
