#pragma once
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

// Base of the small helpers that QML layouts attach to an element:
//
//   Rectangle { id: row; ButtonLongPress { onLongPress: ... } }
//
// The element is `target` (by default the QML parent item). The helper is
// active exactly while its element is visible, so its per-frame step and
// delayed steps run only then, and OnEnable/OnDisable follow the element
// being shown and hidden.
class ItemHelper : public Component, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* target READ Target WRITE SetTarget NOTIFY targetChanged)

public:
    explicit ItemHelper(QObject* parent = nullptr);

    QQuickItem* Target() const { return _target; }
    void SetTarget(QQuickItem* target);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void targetChanged();

protected:
    // Called after the element changed (also to or from none).
    virtual void OnTargetChanged(QQuickItem* previous) { Q_UNUSED(previous); }

private:
    void SyncVisibility();
    QPointer<QQuickItem> _target;
};

}  // namespace com::fendo::quib::tv
