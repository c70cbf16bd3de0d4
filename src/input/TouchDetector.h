#pragma once
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include "input/AppInputWrapper.h"
#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Turns the first finger's movement over its element into swipes and taps.
// Screen y grows upwards: a finger moving up gives upSwipe. A gesture that
// takes longer than maxSwipeTime gives nothing; a short touch that stays
// within both distances gives singleTap (unless shouldReactToTaps is off).
// A finger that leaves the element ends the gesture where it left.
//
// QML: TouchDetector { minSwipeDistX: 120; minSwipeDistY: 120; onUpSwipe: ...; onSingleTap: ... }
class TouchDetector : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double minSwipeDistY READ MinSwipeDistY WRITE SetMinSwipeDistY NOTIFY settingsChanged)
    Q_PROPERTY(double minSwipeDistX READ MinSwipeDistX WRITE SetMinSwipeDistX NOTIFY settingsChanged)
    Q_PROPERTY(double maxSwipeTime READ MaxSwipeTime WRITE SetMaxSwipeTime NOTIFY settingsChanged)
    Q_PROPERTY(double maxTapTime READ MaxTapTime WRITE SetMaxTapTime NOTIFY settingsChanged)
    Q_PROPERTY(bool shouldReactToTaps READ ShouldReactToTaps WRITE SetShouldReactToTaps NOTIFY settingsChanged)

public:
    using Phase = AppInputWrapper::TouchPoint::Phase;

    explicit TouchDetector(QObject* parent = nullptr);

    double MinSwipeDistY() const { return _minSwipeDistY; }
    void SetMinSwipeDistY(double v) {
        _minSwipeDistY = v;
        Q_EMIT settingsChanged();
    }
    double MinSwipeDistX() const { return _minSwipeDistX; }
    void SetMinSwipeDistX(double v) {
        _minSwipeDistX = v;
        Q_EMIT settingsChanged();
    }
    double MaxSwipeTime() const { return _maxSwipeTime; }
    void SetMaxSwipeTime(double v) {
        _maxSwipeTime = v;
        Q_EMIT settingsChanged();
    }
    double MaxTapTime() const { return _maxTapTime; }
    void SetMaxTapTime(double v) {
        _maxTapTime = v;
        Q_EMIT settingsChanged();
    }
    bool ShouldReactToTaps() const { return _shouldReactToTaps; }
    void SetShouldReactToTaps(bool v) {
        _shouldReactToTaps = v;
        Q_EMIT settingsChanged();
    }

    // One frame's first touch: `screenPos` with y up, `windowPos` in the
    // window's coordinates (y down) for the inside test. Update() feeds it.
    void HandleTouch(Phase phase, QPointF screenPos, QPointF windowPos);
    bool IsSwipeBegan() const { return _isSwipeBegan; }

Q_SIGNALS:
    void leftSwipe();
    void rightSwipe();
    void downSwipe();
    void upSwipe();
    void singleTap();
    void settingsChanged();

protected:
    void Update() override;

private:
    bool Contains(QPointF windowPos) const;
    void Evaluate(QPointF p);

    double _minSwipeDistY = 100;
    double _minSwipeDistX = 100;
    double _maxSwipeTime = 0.5;
    double _maxTapTime = 0.3;
    bool _shouldReactToTaps = true;
    QPointF _startPos;
    double _touchBegin = 0;
    bool _isSwipeBegan = false;
};

}  // namespace com::fendo::quib::tv
