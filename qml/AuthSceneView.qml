import QtQuick
import Quib
import Quib.Shell

// The sign-in group.
Item {
    id: group
    anchors.fill: parent
    readonly property QtObject scene: Shell.scene

    SignInView { anchors.fill: parent; logic: group.scene ? group.scene.signInPanel : null }
    CreateAccountView { anchors.fill: parent; logic: group.scene ? group.scene.createAccountPanel : null }
    WelcomeView { anchors.fill: parent; logic: group.scene ? group.scene.welcomePanel : null }
}
