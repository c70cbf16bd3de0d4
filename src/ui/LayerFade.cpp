/*
 * Fades a layer's opacity along a quadratic curve: Step() returns a closure that adds up frame
 * times and returns true once the fade is over.
 */
#include "ui/LayerFade.h"

#include <algorithm>
#include <memory>

namespace com::fendo::quib::tv {

double LayerFade::Value(double from, double to, double elapsed, double duration) {
    if (duration <= 0) return to;
    const double t = elapsed / duration;
    // Halfway through, t * t is 0.25, so a fade from 0 to 1 stands at 0.25 and a reversed one at
    // 0.75.
    return from + (to - from) * std::min(1.0, t * t);
}

std::function<bool(double)> LayerFade::Step(UiLayer* layer, double duration, bool reverseDirection) {
    const double from = reverseDirection ? 1.0 : 0.0;
    const double to = reverseDirection ? 0.0 : 1.0;
    // Shared, because std::function may be copied and the copies must advance the same clock.
    auto elapsed = std::make_shared<double>(0.0);
    QPointer<UiLayer> target(layer);
    return [target, from, to, duration, elapsed](double dt) {
        if (!target) return true;
        // A zero duration ends here on the first step.
        if (*elapsed >= duration) {
            target->SetOpacity(to);
            return true;
        }
        *elapsed += dt;
        // Frame times add up with rounding: a hair below the end counts as the end.
        if (*elapsed >= duration - 1e-9) {
            target->SetOpacity(to);
            return true;
        }
        target->SetOpacity(Value(from, to, *elapsed, duration));
        return false;
    };
}

}  // namespace com::fendo::quib::tv
