/*
 * Holds a layer's view state and tells the view about it by signals: the setters emit only on a
 * real change, while focus requests emit each time, even for the same target.
 */
#include "screens/UiLayer.h"

namespace com::fendo::quib::tv {

UiLayer::UiLayer(QObject* parent) : Component(parent) {}

void UiLayer::SetOpacity(double value) {
    if (value == _opacity) return;
    _opacity = value;
    Q_EMIT opacityChanged();
}

void UiLayer::SetInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    Q_EMIT interactableChanged();
}

void UiLayer::RequestFocus(const QString& target) {
    // Stored before the signal, so a slot that reads LastFocusRequest sees the new target.
    _lastFocusRequest = target;
    Q_EMIT focusRequested(target);
}

void UiLayer::RequestFocusAtEndOfFrame(const QString& target) {
    AtEndOfFrame([this, target] { RequestFocus(target); });
}

void UiLayer::ClearFocus() {
    _lastFocusRequest.clear();
    Q_EMIT focusCleared();
}

}  // namespace com::fendo::quib::tv
