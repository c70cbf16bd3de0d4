import QtQuick
import Quib

// A channel or group logo; while there is none, the initials on a neutral tile of the same size.
Rectangle {
    id: tile
    property url source: ""
    property string initials: ""
    property int initialsSize: Theme.body
    radius: Theme.radius / 2
    color: logo.status === Image.Ready ? "transparent" : Theme.logoTile
    Image {
        id: logo
        anchors.fill: parent
        anchors.margins: 4
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: false
        smooth: true
        source: tile.source
        visible: status === Image.Ready
    }
    Text {
        anchors.centerIn: parent
        visible: logo.status !== Image.Ready
        text: tile.initials
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: tile.initialsSize
        font.weight: Font.DemiBold
    }
}
