/*
 * Keeps the panel's expanded flag, its input state and the entry to focus next; the setters signal
 * real changes only, so repeated slides stay silent.
 */
#include "ui/SlidePanel.h"

namespace com::fendo::quib::tv {

SlidePanel::SlidePanel(const QString& firstSelected, QObject* parent)
    : UiLayer(parent), _firstSelected(firstSelected) {}

void SlidePanel::SetLastSelectedObject(const QString& entry) {
    if (entry == _lastSelectedObject) return;
    _lastSelectedObject = entry;
    Q_EMIT lastSelectedObjectChanged();
}

void SlidePanel::SetExpanded(bool value) {
    if (value == _expanded) return;
    _expanded = value;
    Q_EMIT expandedChanged();
}

void SlidePanel::FocusLastSelected() {
    // Until an entry has taken the focus, the one given to the constructor is used.
    RequestFocus(_lastSelectedObject.isEmpty() ? _firstSelected : _lastSelectedObject);
}

void SlidePanel::SlideIn() {
    SetExpanded(true);
    SetInteractable(true);
}

void SlidePanel::SlideOut() {
    SetExpanded(false);
    SetInteractable(false);
}

void SlidePanel::OnDisable() { SetExpanded(false); }

}  // namespace com::fendo::quib::tv
