import QtQuick
import Quib

// A touch control of the player: a pill with a label in the footer's button
// colour (the accent colour, white while casting).
Rectangle {
    id: button
    property string text: ""
    property color tint: Theme.accent
    signal clicked()
    implicitWidth: Math.max(label.implicitWidth + 2 * Theme.space4, 160)
    implicitHeight: Theme.controlHeight
    radius: height / 2
    color: area.pressed ? Theme.raised : Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.85)
    border.width: Theme.hairlineWidth
    border.color: Theme.hairline
    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: button.tint
        font.family: Theme.fontFamily
        font.pixelSize: Theme.body
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
