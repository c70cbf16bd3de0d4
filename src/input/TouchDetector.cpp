/*
 * Each frame Update() passes the first touch to HandleTouch(), which remembers where and when it
 * began and hands its end point to Evaluate(). Distances are measured in screen positions, while
 * the inside test uses window positions, so the two must not be swapped.
 */
#include "input/TouchDetector.h"

#include <QPointer>
#include <cmath>

#include "engine/FrameLoop.h"

namespace com::fendo::quib::tv {

TouchDetector::TouchDetector(QObject* parent) : ItemHelper(parent) {}

void TouchDetector::Update() {
    AppInputWrapper* input = AppInputWrapper::Instance();
    if (input->TouchCount() == 0) return;
    const AppInputWrapper::TouchPoint touch = input->GetTouch(0);
    HandleTouch(touch.phase, touch.position, touch.windowPosition);
}

bool TouchDetector::Contains(QPointF windowPos) const {
    QQuickItem* item = Target();
    // Without an element the whole window counts as inside.
    if (!item) return true;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return rect.contains(windowPos);
}

void TouchDetector::HandleTouch(Phase phase, QPointF screenPos, QPointF windowPos) {
    if (Contains(windowPos)) {
        if (phase == Phase::Began) {
            _isSwipeBegan = true;
            _touchBegin = Loop().Time();
            _startPos = screenPos;
        } else if (phase == Phase::Ended) {
            Evaluate(screenPos);
        }
    } else if (_isSwipeBegan) {
        Evaluate(screenPos);
    }
}

void TouchDetector::Evaluate(QPointF p) {
    _isSwipeBegan = false;
    const double elapsed = Loop().Time() - _touchBegin;
    if (elapsed > _maxSwipeTime) return;
    QPointer<TouchDetector> self(this);  // handlers may destroy the detector
    const double dy = std::fabs(p.y() - _startPos.y());
    const double dx = std::fabs(p.x() - _startPos.x());
    const double signY = p.y() - _startPos.y();
    const double signX = p.x() - _startPos.x();
    // The axes are tested separately, so a diagonal move can give two swipes. With the default
    // limits, (200, 100) to (230, 260) in 0.2 s gives dy = 160 and dx = 30: upSwipe only. A
    // distance of exactly 100 is no swipe and still allows a tap.
    if (dy > _minSwipeDistY) {
        if (signY > 0) {
            Q_EMIT upSwipe();
        } else if (signY < 0) {
            Q_EMIT downSwipe();
        }
        if (!self) return;
    }
    if (dx > _minSwipeDistX) {
        if (signX > 0) {
            Q_EMIT rightSwipe();
        } else if (signX < 0) {
            Q_EMIT leftSwipe();
        }
        if (!self) return;
    }
    if (elapsed < _maxTapTime && dy <= _minSwipeDistY && dx <= _minSwipeDistX && _shouldReactToTaps) Q_EMIT singleTap();
}

}  // namespace com::fendo::quib::tv
