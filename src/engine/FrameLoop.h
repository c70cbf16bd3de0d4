#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "engine/Clock.h"

namespace com::fendo::quib::tv {

class Component;

// The main-thread frame loop. Each frame: read the clock, pending Start()s,
// the input steps (inputStep, routingStep: the input router hands out the
// frame's actions),
// every active component's Update() in creation order, then their delayed
// steps, then end-of-frame actions. The app runs it from a timer; tests call
// Step() after advancing a ManualClock.
class FrameLoop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    static FrameLoop& Instance();

    // Replaces the clock (tests: a ManualClock). Resets frame time to the clock's now.
    void SetClock(std::shared_ptr<Clock> clock);
    Clock& GetClock() const { return *_clock; }

    void Run(int fps = 60);  // drives Step() from a precise timer
    void StopRunning();
    void Step();  // one frame
    // While the timer drives the loop: the next frame runs as soon as the
    // event loop is free instead of at the next tick (a key press is acted
    // on at once, not up to one frame later); the ticks then continue one
    // interval after it. No effect on a loop stepped by hand (tests).
    void RequestFrame();
    // Test helper: advances a ManualClock by `seconds` in frames of `frame` seconds.
    void RunFor(double seconds, double frame = 1.0 / 60.0);

    double Time() const { return _time; }  // scaled seconds since start
    double UnscaledTime() const { return _unscaledTime; }
    double DeltaTime() const { return _delta; }
    double UnscaledDeltaTime() const { return _unscaledDelta; }
    double TimeScale() const { return _timeScale; }
    void SetTimeScale(double scale) { _timeScale = scale; }
    quint64 FrameCount() const { return _frameCount; }
    // Counts every frame of the process; never reset (SetClock resets FrameCount).
    quint64 FrameSerial() const { return _frameSerial; }
    // Whether a frame is running now (false between frames, while events are delivered).
    bool IsInFrame() const { return _inStep; }

    // Actions to run after the current (or next) frame's updates.
    void AtEndOfFrame(std::function<void()> action);

Q_SIGNALS:
    void frameStarted();
    // After the frame's Start()s, before its Update()s: first the input
    // layer's step (the quit rule, forwarding to the focused element), then
    // the router's, which hands the frame's actions to the screens.
    void inputStep();
    void routingStep();
    void frameFinished();

private:
    friend class Component;
    FrameLoop();
    void Register(Component* c);
    void Unregister(Component* c);

    std::shared_ptr<Clock> _clock;
    QTimer _timer;
    std::vector<QPointer<Component>> _components;
    std::vector<std::function<void()>> _endOfFrame;
    double _lastNow = 0;
    double _time = 0, _unscaledTime = 0, _delta = 0, _unscaledDelta = 0, _timeScale = 1.0;
    quint64 _frameCount = 0;
    quint64 _frameSerial = 0;
    bool _inStep = false;
    bool _framePending = false;
};

}  // namespace com::fendo::quib::tv
