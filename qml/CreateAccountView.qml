import QtQuick
import Quib

// Create account: where to make an account, then the last step.
LayerView {
    id: view
    Column {
        x: Theme.safeX + Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        width: 1100
        spacing: Theme.space4
        ScreenTitle { text: qsTranslate("Ui", "Create an account") }
        BodyText { width: parent.width; secondary: true; text: qsTranslate("Ui", "Create your account on the service's web site, then come back and continue.") }
        BodyText {
            objectName: "registerAddress"
            width: parent.width
            visible: text !== ""
            text: view.logic ? view.logic.registerUrl : ""
            font.pixelSize: Theme.subtitle
            color: Theme.accent
        }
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
    LoadingLayerView { logic: view.logic ? view.logic.loadingDialog : null }
    MessageDialogView { logic: view.logic ? view.logic.showMessageDialog : null }
}
