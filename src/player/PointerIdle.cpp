/*
 * Runs a delayed step that sets a hidden flag, with each enabling or movement clearing the flag
 * and starting the wait over.
 */
#include "player/PointerIdle.h"

namespace com::fendo::quib::tv {

namespace {
const QString kHide = QStringLiteral("pointer-hide");
}

PointerIdle::PointerIdle(QObject* parent) : Component(parent) { setObjectName(QStringLiteral("PointerIdle")); }

void PointerIdle::OnEnable() {
    SetHidden(false);
    Wait();
}

void PointerIdle::OnDisable() { SetHidden(false); }

void PointerIdle::OnPointerMoved() {
    // A movement reported while inactive must not start a wait that would hide the pointer later.
    if (!IsActiveInHierarchy()) return;
    SetHidden(false);
    Wait();
}

void PointerIdle::Wait() {
    Delay(kHide, HIDE_AFTER, [this] { SetHidden(true); });
}

void PointerIdle::SetHidden(bool hidden) {
    if (_hidden == hidden) return;
    _hidden = hidden;
    Q_EMIT pointerHiddenChanged();
}

}  // namespace com::fendo::quib::tv
