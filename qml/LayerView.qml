import QtQuick
import Quib

// The view of a UiLayer: shown while the logic is active, inert while it is
// not interactable, at the logic's opacity. Focus requests of the logic
// reach the control with that objectName among this view's items.
FocusScope {
    id: view
    // The layer this view draws (a view of a particular screen also names it
    // by its own type, as its required `logic`).
    property UiLayer uiLayer: null
    // Views that animate their own way out keep themselves visible longer.
    property bool keepVisible: false

    readonly property bool shown: uiLayer ? uiLayer.activeInHierarchy : false
    visible: shown || keepVisible
    enabled: uiLayer ? uiLayer.interactable && shown : false
    opacity: uiLayer ? uiLayer.opacity : 1

    function findNamed(item, name) {
        if (!item) return null
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            if (kids[i].objectName === name) return kids[i]
        }
        for (let j = 0; j < kids.length; ++j) {
            const found = findNamed(kids[j], name)
            if (found) return found
        }
        return null
    }
    function focusNamed(name) {
        const target = findNamed(view, name)
        if (target) target.forceActiveFocus()
    }

    Connections {
        target: view.uiLayer
        function onFocusRequested(name) { view.focusNamed(name) }
        function onFocusCleared() {
            if (view.Window.window) view.Window.window.contentItem.forceActiveFocus()
        }
    }
}
