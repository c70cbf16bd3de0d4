/*
 * Gives objects in a QObject tree an active state, enable and disable hooks, and timed routines.
 * SetActive changes one flag, and RefreshEnabled carries the result down the subtree, calling the
 * hooks where the effective state differs from the one last applied. RunRoutines advances delays
 * and steps only while the component is enabled, and disabling discards them. Destroy goes through
 * the children first and leaves the actual deletion to the event loop. Each component stays
 * registered with the frame loop from constructor to destructor.
 */
#include "engine/Component.h"

#include <algorithm>

#include "engine/FrameLoop.h"

namespace com::fendo::quib::tv {

namespace {
// Slack in seconds for rounding in summed frame times: ten steps of 0.1 add up to just under 1.0,
// and a delay due at 1.0 would otherwise wait one more frame.
constexpr double kEpsilon = 1e-9;

// Looks through plain QObjects but stops at each component found, since `f` goes on from there
// itself. The child list is not copied, so `f` must not add or remove children of the objects
// being walked; Destroy fits this because deleteLater keeps the child in place for now.
template <typename F>
void ForEachChildComponent(QObject* object, F&& f) {
    for (QObject* child : object->children()) {
        if (auto* c = qobject_cast<Component*>(child)) {
            f(c);
        } else {
            ForEachChildComponent(child, f);
        }
    }
}
}  // namespace

Component::Component(QObject* parent) : QObject(parent) { FrameLoop::Instance().Register(this); }

// Calls no hooks: a component deleted directly, without Destroy, gets neither OnDisable nor
// OnDestroy from here.
Component::~Component() {
    _routines.clear();
    FrameLoop::Instance().Unregister(this);
}

FrameLoop& Component::Loop() const { return FrameLoop::Instance(); }

Component* Component::ParentComponent() const {
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* c = qobject_cast<Component*>(p)) return c;
    }
    return nullptr;
}

bool Component::IsActiveInHierarchy() const {
    if (!_activeSelf || _destroyed) return false;
    const Component* p = ParentComponent();
    return !p || p->IsActiveInHierarchy();
}

void Component::SetActive(bool active) {
    if (_activeSelf == active) {
        // Runs even without a change, because an ancestor's state may differ from when this
        // subtree was last refreshed.
        RefreshEnabled();
        return;
    }
    _activeSelf = active;
    Q_EMIT activeChanged();
    RefreshEnabled();
}

void Component::RefreshEnabled() {
    const bool should = IsActiveInHierarchy();
    if (should != _enabled) {
        // Set before the hook, so a nested refresh from inside it finds the state settled and does
        // not call the hook again.
        _enabled = should;
        if (should) {
            OnEnable();
        } else {
            // Pending work is lost for good; whatever should run after re-enabling has to be
            // started again.
            StopAllRoutines();
            OnDisable();
        }
        Q_EMIT activeInHierarchyChanged();
    }
    ForEachChildComponent(this, [](Component* c) { c->RefreshEnabled(); });
}

void Component::Destroy() {
    if (_destroyed) return;
    // Children are hidden before their parent goes.
    _destroyed = true;
    ForEachChildComponent(this, [](Component* c) { c->Destroy(); });
    if (_enabled) {
        _enabled = false;
        StopAllRoutines();
        OnDisable();
    }
    // Repeated to drop work queued by OnDisable, and to cover a component that was not enabled.
    StopAllRoutines();
    OnDestroy();
    deleteLater();
}

// A named kind exists once, so a new delay replaces the old; unnamed ones pile up. At time 12.0 a
// delay of 0.5 is due at 12.5, and a negative one is due at once.
void Component::Delay(const QString& kind, double seconds, std::function<void()> action, bool unscaled) {
    if (!kind.isEmpty()) RemoveKind(kind);
    const FrameLoop& loop = Loop();
    const double now = unscaled ? loop.UnscaledTime() : loop.Time();
    _routines.push_back(Routine{_nextRoutineId++, kind, unscaled, now + std::max(0.0, seconds), std::move(action), {}});
}

void Component::StartRoutine(const QString& kind, std::function<bool(double)> step, bool unscaled) {
    if (!kind.isEmpty()) RemoveKind(kind);
    // The due time of -1 marks a stepped routine, which RunRoutines calls each time until `step`
    // returns true.
    _routines.push_back(Routine{_nextRoutineId++, kind, unscaled, -1.0, {}, std::move(step)});
}

void Component::AtEndOfFrame(std::function<void()> action) { _endOfFrame.push_back(std::move(action)); }

void Component::RemoveKind(const QString& kind) {
    _routines.erase(
        std::remove_if(_routines.begin(), _routines.end(), [&](const Routine& r) { return r.kind == kind; }),
        _routines.end());
}

void Component::StopRoutine(const QString& kind) { RemoveKind(kind); }

bool Component::IsRoutineRunning(const QString& kind) const {
    return std::any_of(_routines.begin(), _routines.end(), [&](const Routine& r) { return r.kind == kind; });
}

void Component::StopAllRoutines() {
    _routines.clear();
    _endOfFrame.clear();
}

void Component::RunRoutines() {
    if (_routines.empty()) return;
    const FrameLoop& loop = Loop();
    // Snapshot ids: steps may start, replace or stop routines while running.
    std::vector<quint64> ids;
    ids.reserve(_routines.size());
    for (const auto& r : _routines) ids.push_back(r.id);
    // A callback may delete this component, so the pointer is checked before members are touched
    // again.
    QPointer<Component> self(this);
    for (quint64 id : ids) {
        if (!self || !_enabled) return;
        auto it = std::find_if(_routines.begin(), _routines.end(), [&](const Routine& r) { return r.id == id; });
        if (it == _routines.end()) continue;
        if (it->due >= 0) {
            const double now = it->unscaled ? loop.UnscaledTime() : loop.Time();
            if (now + kEpsilon < it->due) continue;
            // Taken out and erased before the call, because the action may add routines and
            // invalidate `it`. A delay of the same kind started inside the action thus survives.
            auto action = std::move(it->action);
            _routines.erase(it);
            if (action) action();
        } else {
            auto step = it->step;  // copy: the routine may replace itself
            const bool done = step(it->unscaled ? loop.UnscaledDeltaTime() : loop.DeltaTime());
            if (!self) return;
            if (done) {
                // Searched again by id, as the step may have changed the list. If it replaced its
                // own kind, the old id is gone and the new routine stays.
                auto again =
                    std::find_if(_routines.begin(), _routines.end(), [&](const Routine& r) { return r.id == id; });
                if (again != _routines.end()) _routines.erase(again);
            }
        }
    }
}

}  // namespace com::fendo::quib::tv
