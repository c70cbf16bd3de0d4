import QtQuick
import Quib

// Create account: where to make an account, then the last step.
LayerView {
    id: view
    required property CreateAccountPanel logic
    uiLayer: logic
    focusTargets: ({ continueButton: cont })
    Column {
        x: Theme.safeX + Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        width: 1100
        spacing: Theme.space4
        ScreenTitle { text: qsTranslate("Ui", "Create an account") }
        BodyText { width: parent.width; secondary: true; text: qsTranslate("Ui", "Create your account on the service's web site, then come back and continue.") }
        BodyText {
            id: address
            objectName: "registerAddress"
            readonly property string url: view.logic ? view.logic.registerUrl : ""
            property OpenHyperlinks links: OpenHyperlinks {}
            function escaped(t) {
                return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
            }
            width: parent.width
            visible: url !== ""
            textFormat: Text.StyledText
            // A click or tap opens the address in the system browser.
            text: "<a href=\"" + escaped(url) + "\">" + escaped(url) + "</a>"
            linkColor: Theme.accent
            font.pixelSize: Theme.subtitle
            onLinkActivated: (link) => links.OnPointerClick(link)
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
