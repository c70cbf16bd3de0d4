import QtQuick
import Quib

// A touch control of the player: a pill with a label in the footer's button
// colour (the accent colour, white while casting).
Rectangle {
    id: button
    property string text: ""
    property color tint: Theme.accent
    // A cast picture before the label ("cast-connected", "cast-disconnected"), or none.
    property string icon: ""
    signal clicked()
    implicitWidth: Math.max(label.implicitWidth + (icon !== "" ? 44 + Theme.space2 : 0) + 2 * Theme.space4, 160)
    implicitHeight: Theme.controlHeight
    radius: height / 2
    color: area.pressed ? Theme.raised : Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.85)
    border.width: Theme.hairlineWidth
    border.color: Theme.hairline
    CastIcon {
        id: iconItem
        visible: button.icon !== ""
        sprite: button.icon
        color: button.tint
        width: 40
        height: 33
        anchors.verticalCenter: parent.verticalCenter
        x: (button.width - (width + Theme.space2 + label.implicitWidth)) / 2
    }
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: iconItem.visible ? iconItem.x + iconItem.width + Theme.space2 : (button.width - implicitWidth) / 2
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
