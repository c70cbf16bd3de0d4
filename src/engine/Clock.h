#pragma once
#include <QElapsedTimer>

namespace com::fendo::quib::tv {

// Source of unscaled seconds since an arbitrary origin. The frame loop reads
// it once per frame; tests drive a ManualClock instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock() { _timer.start(); }
    double Now() const override { return static_cast<double>(_timer.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer _timer;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now = 0.0;
};

}  // namespace com::fendo::quib::tv
