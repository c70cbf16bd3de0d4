#include "ui/UiLayer.h"

#include "engine/FrameLoop.h"
#include "input/AppInputWrapper.h"
#include "ui/InputRouter.h"

namespace com::fendo::quib::tv {

UiLayer::UiLayer(QObject* parent) : Component(parent) {
    InputRouter::Instance().Add(this);
    MarkLive();
    connect(this, &Component::activeInHierarchyChanged, this, [this] {
        if (IsActiveInHierarchy()) MarkLive();
    });
}

// The actions of a frame come from keys that arrived before it started: a
// layer takes them when it was shown before the frame and before its first
// key arrived. Shown during a frame: keys from the next one; shown between
// frames by a view's handler of the very key: from the one after that;
// shown between frames by anything else (an answer from the network): from
// the next frame.
void UiLayer::MarkLive() {
    _liveFrame = Loop().FrameSerial();
    _livePress = AppInputWrapper::PressSerial();
}

void UiLayer::SetLayerKind(LayerKind kind) {
    _kind = kind;
    _blocksBelow = kind == LayerKind::Dialog || kind == LayerKind::System;
}

bool UiLayer::AcceptsKeys() const {
    return _interactable && IsActiveInHierarchy() && Loop().FrameSerial() > _liveFrame &&
           _livePress <= AppInputWrapper::FramePressBase();
}

bool UiLayer::IsCovered() const { return InputRouter::Instance().IsCovered(this); }

void UiLayer::SetOpacity(double value) {
    if (value == _opacity) return;
    _opacity = value;
    Q_EMIT opacityChanged();
}

void UiLayer::SetInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    if (value) MarkLive();
    Q_EMIT interactableChanged();
}

void UiLayer::RequestFocus(const QString& target) {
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
