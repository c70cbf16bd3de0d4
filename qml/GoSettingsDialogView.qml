import QtQuick
import Quib

// GoSettingsDialog: the message and a button to the parameters screen.
LayerView {
    id: view
    required property GoSettingsDialog logic
    uiLayer: logic
    focusTargets: ({ settingsButton: settingsButton })
    anchors.fill: parent
    DialogCard {
        Text {
            width: parent.width
            text: view.logic ? view.logic.messageText : ""
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
        }
        FocusButton {
            id: settingsButton
            objectName: "settingsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 420
            primary: true
            text: qsTranslate("Ui", "Open settings")
            onClicked: if (view.logic) view.logic.OnButtonClick()
        }
    }
}
