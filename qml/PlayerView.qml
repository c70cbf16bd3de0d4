import QtQuick
import Quib

// The player: full-bleed video with the footer band on a bottom scrim.
LayerView {
    id: view
    Rectangle {
        objectName: "videoSurface"
        anchors.fill: parent
        focus: true
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#10151D" }
            GradientStop { position: 1.0; color: "#05070A" }
        }
        TapHandler { onTapped: footer.visible = !footer.visible }
    }
    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.footerHeight + Theme.safeY
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.35; color: Theme.scrim }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.8) }
        }
        Row {
            x: Theme.safeX
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.safeY + Theme.space3
            spacing: Theme.space4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2014"
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.display
                font.weight: Font.DemiBold
            }
            Rectangle { width: 160; height: 90; radius: 8; color: Theme.raised; anchors.verticalCenter: parent.verticalCenter }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space1
                BodyText { text: qsTranslate("Ui", "No channel playing"); font.pixelSize: Theme.subtitle }
                BodyText { secondary: true; text: qsTranslate("Ui", "Back: home \u00b7 Menu or \u2192: guide") }
            }
        }
    }
    FocusButton {
        objectName: "backButton"
        visible: AppInput ? AppInput.touchSupported : false
        x: Theme.safeX
        y: Theme.safeY
        text: qsTranslate("Ui", "Back")
        onClicked: if (view.logic) view.logic.OnBackClick()
    }
}
