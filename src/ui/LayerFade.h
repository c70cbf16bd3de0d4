#pragma once
#include <QPointer>
#include <functional>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// The fade of a layer's opacity: from 0 to 1 (or 1 to 0 when reversed) along
// a curve that starts slowly and speeds up, opacity = from + (to - from) *
// min(1, (elapsed / duration)^2). Run it as a per-frame step on unscaled time
// (Component::StartRoutine(kind, LayerFade::Step(...), true)); its first step
// is in the frame in which it starts, and its last sets exactly the end value.
class LayerFade {
public:
    static std::function<bool(double dt)> Step(UiLayer* layer, double duration, bool reverseDirection);
    // The curve itself: the opacity after `elapsed` of `duration`.
    static double Value(double from, double to, double elapsed, double duration);
};

}  // namespace com::fendo::quib::tv
