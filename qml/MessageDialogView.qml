import QtQuick
import Quib

// ShowMessageDialog: the message and OK.
LayerView {
    id: view
    required property ShowMessageDialog logic
    uiLayer: logic
    focusTargets: ({ okButton: okButton })
    anchors.fill: parent
    DialogCard {
        Text {
            width: parent.width
            text: view.logic ? view.logic.text : ""
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
            lineHeight: 1.2
        }
        Item { width: 1; height: Theme.space2 }
        FocusButton {
            id: okButton
            objectName: "okButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            primary: true
            text: qsTranslate("Ui", "OK")
            onClicked: if (view.logic) view.logic.OnButtonOkClick()
        }
    }
}
