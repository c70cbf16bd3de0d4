import QtQuick
import Quib

// Create account: how to make an account, then the last step.
LayerView {
    id: view
    Column {
        x: Theme.safeX + Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        width: 900
        spacing: Theme.space4
        ScreenTitle { text: qsTranslate("Ui", "Create an account") }
        BodyText { width: parent.width; secondary: true; text: qsTranslate("Ui", "Create your account on the service's web site, then come back and continue.") }
        FocusButton {
            id: cont
            objectName: "continueButton"
            width: 480
            primary: true
            text: qsTranslate("Ui", "Continue")
            onClicked: if (view.logic) view.logic.OnContinueClick()
            KeyNavigation.down: back
        }
        FocusButton {
            id: back
            objectName: "backButton"
            width: 480
            text: qsTranslate("Ui", "Back")
            onClicked: if (view.logic) view.logic.OnBackClick()
            KeyNavigation.up: cont
        }
    }
    MessageDialogView { logic: view.logic ? view.logic.showMessageDialog : null }
}
