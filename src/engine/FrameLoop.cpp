/*
 * Drives components through frames, either from a QTimer or by hand. Step reads the clock, brings
 * each component's enabled state up to date, then runs the Start, input, Update, routine and
 * end-of-frame phases, each one finishing for all components before the next begins. While _inStep
 * is set, component entries may be appended or nulled but not erased until Step's own cleanup, so
 * its indexes stay valid.
 */
#include "engine/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

FrameLoop& FrameLoop::Instance() {
    static FrameLoop* loop = new FrameLoop();  // lives for the process; components may outlive main()
    return *loop;
}

FrameLoop::FrameLoop() : _clock(std::make_shared<RealClock>()) {
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &FrameLoop::Step);
    _lastNow = _clock->Now();
}

// The time scale keeps its value. Reading _lastNow from the new clock keeps the next delta from
// mixing two clocks' readings.
void FrameLoop::SetClock(std::shared_ptr<Clock> clock) {
    _clock = std::move(clock);
    _lastNow = _clock->Now();
    _time = _unscaledTime = _delta = _unscaledDelta = 0;
    _frameCount = 0;
}

// The two max calls keep the interval at 1 ms or more: 60 fps gives 16 ms, and 0 fps counts as 1
// and gives 1000 ms.
void FrameLoop::Run(int fps) { _timer.start(std::max(1, 1000 / std::max(1, fps))); }

void FrameLoop::StopRunning() { _timer.stop(); }

void FrameLoop::RequestFrame() {
    if (!_timer.isActive() || _framePending) return;
    // Further requests made before the queued call runs merge into this one.
    _framePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _framePending = false;
            if (!_timer.isActive() || _inStep) return;
            Step();
            _timer.start();  // the next tick one interval from now
        },
        Qt::QueuedConnection);
}

void FrameLoop::Register(Component* c) { _components.emplace_back(c); }

void FrameLoop::Unregister(Component* c) {
    if (_inStep) {
        // Step is walking the vector by index, so the entry is only nulled here and removed at the
        // end of the frame.
        for (auto& p : _components)
            if (p == c) p = nullptr;
        return;
    }
    _components.erase(std::remove_if(_components.begin(), _components.end(),
                                     [&](const QPointer<Component>& p) { return p.isNull() || p == c; }),
                      _components.end());
}

void FrameLoop::AtEndOfFrame(std::function<void()> action) { _endOfFrame.push_back(std::move(action)); }

void FrameLoop::Step() {
    if (_inStep) return;
    _inStep = true;
    const double now = _clock->Now();
    // A clock that went backwards gives a zero delta, never a negative one.
    _unscaledDelta = std::max(0.0, now - _lastNow);
    _lastNow = now;
    _delta = _unscaledDelta * _timeScale;
    _unscaledTime += _unscaledDelta;
    _time += _delta;
    ++_frameCount;
    ++_frameSerial;
    Q_EMIT frameStarted();

    // Components created during this frame join from the next one.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && !c->_destroyed && c->_enabled != c->IsActiveInHierarchy()) c->RefreshEnabled();
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_enabled && !c->_started) {
            c->_started = true;
            c->Start();
        }
    }
    Q_EMIT inputStep();
    Q_EMIT routingStep();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_enabled && c->_started) c->Update();
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_enabled) c->RunRoutines();
    }
    // By index: end-of-frame actions may create components (the vector grows).
    for (size_t i = 0; i < _components.size(); ++i) {  // NOLINT(modernize-loop-convert)
        Component* c = _components[i];
        if (c && !c->_endOfFrame.empty()) {
            auto actions = std::move(c->_endOfFrame);
            c->_endOfFrame.clear();
            for (auto& a : actions) {
                // An earlier action may have deleted the component; its QPointer then reads null
                // and the remaining actions are dropped.
                if (!_components[i]) break;
                a();
            }
        }
    }
    // Moved out first, so an action queued here by another action waits for the next frame.
    auto actions = std::move(_endOfFrame);
    _endOfFrame.clear();
    for (auto& a : actions) a();

    _components.erase(
        std::remove_if(_components.begin(), _components.end(), [](const QPointer<Component>& p) { return p.isNull(); }),
        _components.end());
    // Cleared before the signal, so a slot on frameFinished can call Step again.
    _inStep = false;
    Q_EMIT frameFinished();
}

void FrameLoop::RunFor(double seconds, double frame) {
    auto* manual = dynamic_cast<ManualClock*>(_clock.get());
    if (!manual || frame <= 0) return;  // only a manual clock can be advanced
    const long frames = std::lround(seconds / frame);
    for (long i = 0; i < frames; ++i) {
        manual->Advance(frame);
        Step();
    }
}

}  // namespace com::fendo::quib::tv
