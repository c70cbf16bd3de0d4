import QtQuick
import Quib
import Quib.Shell

// Home: the live preview (16:9) on the left two thirds with the watch-now
// button on its lower left.
LayerView {
    id: view
    Text {
        x: Theme.safeX
        y: Theme.safeY
        text: Shell.productName
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title
        font.weight: Font.DemiBold
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX
        y: Theme.safeY + Theme.space2
        text: qsTranslate("Ui", "\u2190 Menu")
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
        TapHandler { onTapped: if (view.logic) view.logic.OpenMenuOnTouch() }
    }
    Rectangle {
        id: preview
        objectName: "preview"
        x: Theme.safeX
        y: 150
        width: 1120
        height: 630
        radius: Theme.radius
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1B2230" }
            GradientStop { position: 1.0; color: "#0B0E13" }
        }
        clip: true
        BodyText {
            anchors.centerIn: parent
            secondary: true
            text: qsTranslate("Ui", "Live preview")
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 220
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.scrim }
            }
        }
        FocusButton {
            objectName: "watchNowButton"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space6
            width: 360
            primary: true
            keySubmit: false  // the home screen acts on OK itself
            text: qsTranslate("Ui", "Watch now")
            onClicked: if (view.logic) view.logic.OnWatchNowClick()
        }
    }
    MessageDialogView { logic: view.logic ? view.logic.showMessageDialog : null }
}
