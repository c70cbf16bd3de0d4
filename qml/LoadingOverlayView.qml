import QtQuick
import Quib

// The blocking loading overlay: dims everything and holds the focus on its
// own item so no control behind it can be reached.
LayerView {
    id: overlay
    required property LoadingOverlay logic
    uiLayer: logic
    focusTargets: ({ selectable: holder })
    Rectangle {
        anchors.fill: parent
        color: Theme.dim
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
    }
    Item {
        id: holder
        objectName: "selectable"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => { event.accepted = true }
    }
    Spinner {
        anchors.centerIn: parent
        size: 96
    }
}
