import QtQuick
import Quib
import Quib.Shell

// The start-up screen: logo and product name centred, a progress ring below.
// Drawn without its logic too (a group named to follow opens without it).
Item {
    id: splash
    anchors.fill: parent
    required property ApplicationSplashScreen logic
    Column {
        anchors.centerIn: parent
        spacing: Theme.space6
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.logoSize; height: Theme.logoSize; radius: Theme.logoRadius
            color: Theme.surface
            border.width: Theme.focusOutline
            border.color: Theme.accent
            Text {
                anchors.centerIn: parent
                text: "Q"
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: Theme.logoGlyph
                font.weight: Font.Bold
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Shell.productName
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.display
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: Theme.space4 }
        Spinner { anchors.horizontalCenter: parent.horizontalCenter; size: 64 }
        // "Connecting…" while the start-up waits for the network.
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: splash.logic ? splash.logic.statusText : ""
            visible: text.length > 0
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
    }
    Text {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: Theme.safeY
        text: Shell.versionText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
    }
}
