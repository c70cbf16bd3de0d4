pragma ComponentBehavior: Bound
import QtQuick
import Quib

// Sign-in: the form on the left third, support facts on the right.
LayerView {
    id: view
    required property SignInPanel logic
    uiLayer: logic
    focusTargets: ({ usernameField: username, signInButton: signIn })
    Column {
        id: form
        x: Theme.safeX + Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        width: 640
        spacing: Theme.space4
        ScreenTitle { text: qsTranslate("Ui", "Sign in") }
        BodyText { width: parent.width; secondary: true; wrapMode: Text.Wrap; text: qsTranslate("Ui", "Use the user name and password of your account.") }
        ValidationInputFieldView {
            id: username
            objectName: "usernameField"
            width: parent.width
            field: view.logic ? view.logic.usernameField : null
            KeyNavigation.down: password
            KeyNavigation.up: languages.currentButton
        }
        ValidationInputFieldView {
            id: password
            objectName: "passwordField"
            width: parent.width
            password: true
            field: view.logic ? view.logic.passwordField : null
            KeyNavigation.up: username
            KeyNavigation.down: signIn
            Keys.onReturnPressed: signIn.forceActiveFocus()
            Keys.onEnterPressed: signIn.forceActiveFocus()
        }
        Item { width: 1; height: Theme.space1 }
        FocusButton {
            id: signIn
            objectName: "signInButton"
            width: parent.width
            primary: true
            text: qsTranslate("Ui", "Sign in")
            onClicked: if (view.logic) view.logic.OnSignInClick()
            KeyNavigation.up: password
            KeyNavigation.down: register
        }
        FocusButton {
            id: register
            objectName: "registerButton"
            width: parent.width
            text: qsTranslate("Ui", "Register")
            onClicked: if (view.logic) view.logic.OnRegisterClick()
            KeyNavigation.up: signIn
        }
    }
    Column {
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX + Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        width: 560
        spacing: Theme.space2
        BodyText { secondary: true; text: qsTranslate("Ui", "Support") ; font.pixelSize: Theme.subtitle }
        BodyText {
            objectName: "macAddressText"
            secondary: true
            text: qsTranslate("Ui", "Device address") + ": " + (view.logic ? view.logic.macAddressText : "")
        }
        BodyText {
            objectName: "appVersionText"
            secondary: true
            text: qsTranslate("Ui", "App version") + ": " + (view.logic ? view.logic.appVersionText : "")
        }
    }
    // The interface language, for a viewer who cannot read the current one.
    Row {
        id: languages
        objectName: "languageButtons"
        property Item currentButton: null
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX
        y: Theme.safeY
        spacing: Theme.space2
        Repeater {
            model: [["en", "English"], ["de", "Deutsch"], ["fr", "Fran\u00e7ais"]]
            FocusButton {
                id: languageChoice
                required property int index
                required property var modelData
                objectName: "languageButton_" + modelData[0]
                width: 220
                text: modelData[1]
                primary: chooser.current
                onClicked: chooser.Apply()
                KeyNavigation.down: username
                Keys.onLeftPressed: if (index > 0) nextItemInFocusChain(false).forceActiveFocus()
                Keys.onRightPressed: if (index < 2) nextItemInFocusChain(true).forceActiveFocus()
                // Up from the user name lands on the language now in use.
                readonly property bool isCurrent: chooser.current
                onIsCurrentChanged: if (isCurrent) languages.currentButton = languageChoice
                Component.onCompleted: if (isCurrent) languages.currentButton = languageChoice
                LanguageButton { id: chooser; language: languageChoice.modelData[0] }
            }
        }
    }
    LoadingLayerView { logic: view.logic ? view.logic.loadingDialog : null }
    MessageDialogView { logic: view.logic ? view.logic.showMessageDialog : null }
}
