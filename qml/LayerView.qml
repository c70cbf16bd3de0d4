import QtQuick
import Quib

// The view of a UiLayer: shown while the logic is active, inert while it is
// not interactable, at the logic's opacity.
//
// Focus: the logic names a control (UiLayer::RequestFocus("okButton")) and
// the view hands the focus to that control by reference. A view lists the
// controls its logic may name in `focusTargets` (name -> item, by id); names
// made at run time (the rows of a Repeater) go to the view's own
// `focusEntry`, which returns the row itself (Repeater.itemAt), null while
// that row is not made yet, or undefined for a name that is not its own. A
// name the view does not know is a warning. A known control that is not made
// yet takes the focus when it comes (the view calls `offerFocus`, e.g. from
// the Repeater's itemAdded), unless another request, a clear or the layer
// hiding came first.
FocusScope {
    id: view
    // The layer this view draws (a view of a particular screen also names it
    // by its own type, as its required `logic`).
    property UiLayer uiLayer: null
    // Views that animate their own way out keep themselves visible longer.
    property bool keepVisible: false
    // The controls the logic may name, by name.
    property var focusTargets: ({})
    // A request for a control that is not made yet.
    property string pendingFocus: ""

    readonly property bool shown: uiLayer ? uiLayer.activeInHierarchy : false
    visible: shown || keepVisible
    enabled: uiLayer ? uiLayer.interactable && shown : false
    opacity: uiLayer ? uiLayer.opacity : 1
    onShownChanged: if (!shown) pendingFocus = ""
    onFocusTargetsChanged: offerFocus()

    // The entry of a name made at run time: a view with such names overrides
    // this to return the entry, null while it is not made, undefined for a
    // name that is not its own.
    function focusEntry(name: string): var {
        return undefined
    }
    // Whether the view has a control of that name (made or still to be made).
    function knowsFocusName(name: string): bool {
        return focusTargets.hasOwnProperty(name) || focusEntry(name) !== undefined
    }
    // The control of that name; null while it is not made (or unknown).
    function focusItem(name: string): Item {
        if (focusTargets.hasOwnProperty(name)) return focusTargets[name]
        return focusEntry(name) || null
    }
    function focusNamed(name: string) {
        pendingFocus = ""
        if (!knowsFocusName(name)) {
            const layer = uiLayer ? uiLayer.objectName || String(uiLayer) : "no layer"
            console.warn("The view of " + layer + " has no control named \"" + name + "\" to focus")
            return
        }
        const target = focusItem(name)
        if (target)
            target.forceActiveFocus()
        else
            pendingFocus = name
    }
    // The name the view lists `item` under ("" when it lists it under none).
    function focusNameOf(item: Item): string {
        for (const name in focusTargets) {
            if (focusTargets[name] === item) return name
        }
        return ""
    }
    // A listed control took the focus: the logic hears its name.
    function controlFocused(item: Item) {
        const name = focusNameOf(item)
        if (name !== "" && uiLayer) uiLayer.OnControlFocused(name)
    }
    // A control may have come (a delegate made): a request waiting for it is served.
    function offerFocus() {
        if (pendingFocus !== "" && focusItem(pendingFocus)) focusNamed(pendingFocus)
    }

    Connections {
        target: view.uiLayer
        function onFocusRequested(name: string) { view.focusNamed(name) }
        function onFocusCleared() {
            view.pendingFocus = ""
            if (view.Window.window) view.Window.window.contentItem.forceActiveFocus()
        }
    }
}
