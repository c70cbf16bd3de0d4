#pragma once
#include <QString>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

// A visible layer of the interface: a Component (active = shown) with the
// opacity and the interactable flag of its view. An inert layer stays on
// screen but its controls take no focus and no input.
//
// Views never reach into the logic for focus: the layer asks its view to put
// the UI focus on one of its controls by name (the control's objectName in
// the QML view) or to clear it, and the view obeys (see LayerView.qml).
class UiLayer : public Component {
    Q_OBJECT
    Q_PROPERTY(double opacity READ Opacity WRITE SetOpacity NOTIFY opacityChanged)
    Q_PROPERTY(bool interactable READ IsInteractable WRITE SetInteractable NOTIFY interactableChanged)

public:
    explicit UiLayer(QObject* parent = nullptr);

    double Opacity() const { return _opacity; }
    void SetOpacity(double value);
    bool IsInteractable() const { return _interactable; }
    virtual void SetInteractable(bool value);

    // Asks the view to focus the control named `target` now.
    Q_INVOKABLE void RequestFocus(const QString& target);
    // Asks the view to focus `target` at the end of the current frame.
    void RequestFocusAtEndOfFrame(const QString& target);
    // Asks the view to drop the UI focus from its controls.
    Q_INVOKABLE void ClearFocus();
    // Last focus request (tests and views created after the request).
    QString LastFocusRequest() const { return _lastFocusRequest; }

Q_SIGNALS:
    void opacityChanged();
    void interactableChanged();
    void focusRequested(const QString& target);
    void focusCleared();

private:
    double _opacity = 1.0;
    bool _interactable = true;
    QString _lastFocusRequest;
};

}  // namespace com::fendo::quib::tv
