#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"
#include "ui/Keymap.h"

namespace com::fendo::quib::tv {

// A visible layer of the interface: a Component (active = shown) with the
// opacity and the interactable flag of its view. An inert layer stays on
// screen but its controls take no focus and no input.
//
// Keys: every layer of a screen group (and the app-wide layers) is on the
// group's layer stack, topmost first: layers sort by kind (Screen < Overlay <
// Dialog < System < Console) and, within a kind, later siblings lie above
// earlier ones, children above their parent (the order in which the QML
// views stack). Each frame the input router offers the frame's actions from
// the top down; a layer declares what it handles as a keymap (SetKeymap). A
// layer takes keys while it is shown and interactable, from the frame after
// it became so; a layer that blocks (every Dialog and System layer, an
// Overlay that says so) hands nothing further down while it is shown.
//
// Views never reach into the logic for focus: the layer asks its view to put
// the UI focus on one of its controls by name or to clear it, and the view
// obeys. The names are the view's own: it lists its controls under them (by
// reference, see LayerView.qml) and warns about a name it does not list.
class UiLayer : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(double opacity READ Opacity WRITE SetOpacity NOTIFY opacityChanged)
    Q_PROPERTY(bool interactable READ IsInteractable WRITE SetInteractable NOTIFY interactableChanged)

public:
    enum class LayerKind { Screen, Overlay, Dialog, System, Console };

    explicit UiLayer(QObject* parent = nullptr);

    LayerKind Kind() const { return _kind; }
    // Sets the kind; a Dialog or System layer blocks the layers below it.
    void SetLayerKind(LayerKind kind);
    bool BlocksBelow() const { return _blocksBelow; }
    void SetBlocksBelow(bool value) { _blocksBelow = value; }
    const Keymap& GetKeymap() const { return _keymap; }
    void SetKeymap(Keymap keymap) { _keymap = std::move(keymap); }
    // Shown, interactable, and so since before the current frame's actions were taken.
    bool AcceptsKeys() const;
    // A shown blocking layer lies above this one (its touch handlers keep still too).
    bool IsCovered() const;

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
    // Last focus request, cleared by ClearFocus (for tests without a window).
    QString LastFocusRequest() const { return _lastFocusRequest; }
    // The view tells which of its named controls took the focus.
    Q_INVOKABLE virtual void OnControlFocused(const QString& name) { Q_UNUSED(name); }

Q_SIGNALS:
    void opacityChanged();
    void interactableChanged();
    void focusRequested(const QString& target);
    void focusCleared();

private:
    void MarkLive();

    LayerKind _kind = LayerKind::Screen;
    bool _blocksBelow = false;
    Keymap _keymap;
    quint64 _liveFrame = 0;
    quint64 _livePress = 0;
    double _opacity = 1.0;
    bool _interactable = true;
    QString _lastFocusRequest;
};

}  // namespace com::fendo::quib::tv
