#include "input/PanelSelectionController.h"

#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"

namespace com::fendo::quib::tv {

PanelSelectionController::PanelSelectionController(QObject* parent) : ItemHelper(parent) {}

void PanelSelectionController::SetFirstSelected(QQuickItem* item) {
    _firstSelectedObject = item;
    Q_EMIT selectionChanged();
}

void PanelSelectionController::SetAltSelected(QQuickItem* item) {
    _altSelectedObject = item;
    Q_EMIT selectionChanged();
}

void PanelSelectionController::Update() {
    if (!AppInputWrapper::Instance()->AnyArrow()) return;
    EventSystem& events = EventSystem::Instance();
    QQuickItem* current = events.CurrentSelected();
    if (current && EventSystem::IsActive(current)) return;
    QQuickItem* next =
        EventSystem::IsActive(_firstSelectedObject) ? _firstSelectedObject.data() : _altSelectedObject.data();
    if (next) events.SetSelected(next);
}

void PanelSelectionController::OnDisable() {
    // Hidden Qt Quick items keep their focus: take it away from the panel's
    // elements, but leave a focus that already moved to another visible panel.
    EventSystem& events = EventSystem::Instance();
    QQuickItem* current = events.CurrentSelected();
    if (!current) return;
    QQuickItem* panel = Target();
    if (!panel || panel == current || panel->isAncestorOf(current) || !EventSystem::IsActive(current))
        events.SetSelected(nullptr);
}

}  // namespace com::fendo::quib::tv
