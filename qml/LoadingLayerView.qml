import QtQuick
import Quib

// A blocking waiting layer: dimmed screen, a progress ring, no input behind it.
LayerView {
    id: view
    required property UiLayer logic
    uiLayer: logic
    anchors.fill: parent
    Rectangle {
        anchors.fill: parent
        color: Theme.dim
    }
    MouseArea { anchors.fill: parent }
    Spinner {
        anchors.centerIn: parent
        size: 96
    }
}
