#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

namespace com::fendo::quib::tv {

class FrameLoop;

// A piece of screen or manager logic with the engine's lifecycle:
//  - OnEnable() each time it becomes active in the hierarchy (visible),
//  - Start() once, at the next frame after the first OnEnable,
//  - Update() every frame while active,
//  - OnDisable() each time it becomes inactive (hidden),
//  - OnDestroy() when Destroy() is called.
// Components form a tree through QObject parents; a component is active in
// the hierarchy when it and all its component ancestors are active.
// Delayed steps (Delay, StartRoutine) belong to the component and stop when
// it is hidden or destroyed.
class Component : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool active READ IsActiveSelf WRITE SetActive NOTIFY activeChanged)
    Q_PROPERTY(bool activeInHierarchy READ IsActiveInHierarchy NOTIFY activeInHierarchyChanged)

public:
    explicit Component(QObject* parent = nullptr);
    ~Component() override;

    void SetActive(bool active);
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const;
    bool IsStarted() const { return _started; }
    Component* ParentComponent() const;

    // Calls OnDisable (if active) and OnDestroy, then deletes the object later.
    void Destroy();

    // One-shot step after `seconds` of frame time (scaled unless `unscaled`).
    // A new step of the same kind replaces the pending one. Empty kind: never replaced.
    void Delay(const QString& kind, double seconds, std::function<void()> action, bool unscaled = false);
    // Per-frame step: called once per frame with the frame's delta time until it returns true.
    // A new routine of the same kind replaces the running one.
    void StartRoutine(const QString& kind, std::function<bool(double dt)> step, bool unscaled = false);
    // Runs after every component's Update of the current frame.
    void AtEndOfFrame(std::function<void()> action);
    void StopRoutine(const QString& kind);
    bool IsRoutineRunning(const QString& kind) const;
    void StopAllRoutines();

    FrameLoop& Loop() const;

Q_SIGNALS:
    void activeChanged();
    void activeInHierarchyChanged();

protected:
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

private:
    friend class FrameLoop;
    struct Routine {
        quint64 id;
        QString kind;
        bool unscaled;
        double due;  // for one-shots: time at which to run; < 0 for per-frame routines
        std::function<void()> action;
        std::function<bool(double)> step;
    };

    void RefreshEnabled();
    void RunRoutines();
    void RemoveKind(const QString& kind);

    bool _activeSelf = true;
    bool _enabled = false;  // OnEnable ran and OnDisable did not since
    bool _started = false;
    bool _destroyed = false;
    std::vector<Routine> _routines;
    std::vector<std::function<void()>> _endOfFrame;
    quint64 _nextRoutineId = 1;
};

}  // namespace com::fendo::quib::tv
