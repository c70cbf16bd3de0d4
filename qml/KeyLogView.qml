import QtQuick
import Quib

// The key log: code and name of the last key, top right.
LayerView {
    id: view
    required property KeyLog logic
    uiLayer: logic
    anchors.fill: parent
    enabled: false
    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: Theme.safeX
        anchors.topMargin: Theme.safeY
        width: Math.max(320, label.implicitWidth + 2 * Theme.space3)
        height: label.implicitHeight + 2 * Theme.space2
        radius: Theme.radius
        color: Theme.raised
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        Text {
            id: label
            anchors.centerIn: parent
            text: view.logic && view.logic.text !== "" ? view.logic.text : qsTranslate("Ui", "Press a key")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
    }
}
