import QtQuick
import Quib

// Welcome: the last step, signing in with the stored account.
LayerView {
    id: view
    required property WelcomePanel logic
    uiLayer: logic
    focusTargets: ({ continueButton: cont })
    Column {
        x: Theme.safeX + Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        width: 900
        spacing: Theme.space4
        ScreenTitle {
            objectName: "welcomeHeader"
            text: view.logic && view.logic.headerText !== "" ? view.logic.headerText : qsTranslate("Ui", "Your final step")
            font.pixelSize: view.logic && view.logic.headerFontSize > 0 ? view.logic.headerFontSize : Theme.title
        }
        BodyText {
            width: parent.width
            secondary: true
            visible: view.logic ? view.logic.iosDescriptionVisible : false
            text: qsTranslate("Ui", "Sign in with the account you just made in the app.")
        }
        BodyText {
            width: parent.width
            secondary: true
            visible: view.logic ? view.logic.androidDescriptionVisible : true
            text: qsTranslate("Ui", "Sign in on this device with the account you just made.")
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
