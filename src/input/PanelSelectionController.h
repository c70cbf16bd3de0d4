#pragma once
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Gives a remote user a focused element again: while the panel is shown, an
// arrow press with nothing focused (or with the focused element hidden or
// disabled) focuses firstSelected when it is active, otherwise altSelected.
// Hiding the panel clears the focus.
//
// QML: Item { id: panel; PanelSelectionController { firstSelected: watchButton; altSelected: menuButton } }
class PanelSelectionController : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* firstSelected READ FirstSelected WRITE SetFirstSelected NOTIFY selectionChanged)
    Q_PROPERTY(QQuickItem* altSelected READ AltSelected WRITE SetAltSelected NOTIFY selectionChanged)

public:
    explicit PanelSelectionController(QObject* parent = nullptr);

    QQuickItem* FirstSelected() const { return _firstSelectedObject; }
    void SetFirstSelected(QQuickItem* item);
    QQuickItem* AltSelected() const { return _altSelectedObject; }
    void SetAltSelected(QQuickItem* item);

Q_SIGNALS:
    void selectionChanged();

protected:
    void Update() override;
    void OnDisable() override;

private:
    QPointer<QQuickItem> _firstSelectedObject;
    QPointer<QQuickItem> _altSelectedObject;
};

}  // namespace com::fendo::quib::tv
