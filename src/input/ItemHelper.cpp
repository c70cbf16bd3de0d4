/*
 * Ties a helper's active state to the visibility of its target item, which is the parent unless
 * another is set.
 */
#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

ItemHelper::ItemHelper(QObject* parent) : Component(parent) {
    if (auto* item = qobject_cast<QQuickItem*>(parent)) SetTarget(item);
}

void ItemHelper::componentComplete() {
    if (!_target) {
        // A parent assigned after construction is picked up here, without replacing a target
        // already set.
        if (auto* item = qobject_cast<QQuickItem*>(parent())) SetTarget(item);
    }
    SyncVisibility();
}

void ItemHelper::SetTarget(QQuickItem* target) {
    if (_target == target) return;
    QQuickItem* previous = _target;
    if (previous) disconnect(previous, nullptr, this, nullptr);
    _target = target;
    if (target) {
        connect(target, &QQuickItem::visibleChanged, this, &ItemHelper::SyncVisibility);
        // SyncVisibility ignores a null target, so destruction needs its own switch-off.
        connect(target, &QObject::destroyed, this, [this] { SetActive(false); });
    }
    OnTargetChanged(previous);
    Q_EMIT targetChanged();
    SyncVisibility();
}

void ItemHelper::SyncVisibility() {
    if (_target) SetActive(_target->isVisible());
}

}  // namespace com::fendo::quib::tv
