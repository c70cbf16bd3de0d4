import QtQuick
import Quib

// Diagnostics settings: the key-log switch.
LayerView {
    id: view
    required property DebugSettings logic
    uiLayer: logic
    focusTargets: ({ keyLogSwitch: keyLogSwitch })
    DialogCard {
        ScreenTitle { text: qsTranslate("Ui", "Diagnostics") }
        FocusButton {
            id: keyLogSwitch
            objectName: "keyLogSwitch"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: qsTranslate("Ui", "Key log")
            value: view.logic ? view.logic.keyLogValue : ""
            onClicked: view.logic.OnKeyLogClick()
            KeyNavigation.down: close
        }
        BodyText { width: parent.width; secondary: true; font.pixelSize: Theme.caption; text: qsTranslate("Ui", "F1 opens the console anywhere in the app.") }
        FocusButton {
            id: close
            objectName: "closeButton"
            width: parent.width
            text: qsTranslate("Ui", "Close")
            onClicked: view.logic.OnCloseClick()
            KeyNavigation.up: keyLogSwitch
        }
    }
}
