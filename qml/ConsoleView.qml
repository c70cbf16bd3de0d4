import QtQuick
import Quib

// The F1 console: its text on a background that is strong while it takes
// input and faint while it only shows.
Item {
    id: view
    required property ConsolePanel console
    anchors.fill: parent
    visible: console ? console.backgroundVisible : false

    Rectangle {
        id: background
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.safeX
        anchors.rightMargin: Theme.safeX
        anchors.topMargin: Theme.safeY
        height: Math.min(parent.height / 2, Math.max(160, consoleText.contentHeight + 2 * Theme.space3))
                + (view.console ? view.console.backgroundHeightAdjust : 0)
        radius: Theme.radius
        color: view.console ? view.console.backgroundColor : Theme.consoleDisabled
        border.width: view.console && view.console.consoleState === 2 ? 2 : 0
        border.color: Theme.accent
        clip: true
        Text {
            id: consoleText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space3
            height: contentHeight + (view.console ? view.console.textHeightAdjust : 0)
            text: (view.console ? view.console.consoleText : "") + (view.console && view.console.consoleState === 2 ? "\u2581" : "")
            color: Theme.textPrimary
            font.family: Theme.monoFamily
            font.pixelSize: Theme.caption
            wrapMode: Text.WrapAnywhere
        }
    }
}
