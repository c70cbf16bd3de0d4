/*
 * Decides from per-platform flags whether a node stays, and switches it off if not.
 */
#include "device/EnableOnPlatforms.h"

#include <QVariant>

namespace com::fendo::quib::tv {

EnableOnPlatforms::EnableOnPlatforms(QObject* parent) : Component(parent) {}

void EnableOnPlatforms::SetFlags(bool android, bool iOS, bool tvOS) {
    _android = android;
    _iOS = iOS;
    _tvOS = tvOS;
}

bool EnableOnPlatforms::ShouldStayActive() const {
    if (IsAndroid()) return _android;
    if (IsIOS()) return _iOS;
    if (IsTvOS()) return _tvOS;
    return true;
}

bool EnableOnPlatforms::Apply() {
    if (ShouldStayActive()) return true;
    // The target is a guarded pointer, so one that has been destroyed counts as not given and the
    // parent is used.
    QObject* node = _target ? _target.data() : static_cast<QObject*>(ParentComponent());
    if (auto* component = qobject_cast<Component*>(node)) {
        component->SetActive(false);
    } else if (node) {
        node->setProperty("visible", QVariant(false));
        node->setProperty("enabled", QVariant(false));
    }
    // Apply() only ever switches off: calling it again after the flags change does not bring a
    // node back.
    return false;
}

}  // namespace com::fendo::quib::tv
