import QtQuick
import Quib
import Quib.Shell

// The settings menu: a 560 px panel sliding in from the left over the home
// screen, whose live preview keeps playing beside it.
LayerView {
    id: view
    required property SettingListPanel logic
    uiLayer: logic
    focusTargets: ({
        tvGuideEntry: guide, parametersEntry: params, myAccountEntry: account, recordingsEntry: recordings,
        helpEntry: help, diagnosticsEntry: diagnostics, logoutEntry: logout
    })
    keepVisible: panel.x > -panel.width
    readonly property bool expanded: logic ? logic.expanded : false
    readonly property string openEntry: logic ? logic.openEntry : ""
    // A soft shadow over the preview beside the menu.
    Rectangle {
        x: panel.x + panel.width
        width: 160
        height: parent.height
        // Beside the parameters screen it would fall on that panel instead: it moves there.
        visible: panel.x > -panel.width && view.openEntry === ""
        opacity: (panel.x + panel.width) / panel.width
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.55) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    Rectangle {
        id: panel
        width: Theme.menuWidth
        height: parent.height
        x: view.expanded && view.shown ? 0 : -width
        Behavior on x { NumberAnimation { duration: Theme.slideMs; easing.type: Easing.OutCubic } }
        color: Theme.surface
        Rectangle { anchors.right: parent.right; width: Theme.hairlineWidth; height: parent.height; color: Theme.hairline }
        Column {
            x: Theme.safeX
            y: Theme.safeY
            width: parent.width - Theme.safeX - Theme.space6
            spacing: Theme.space2
            FocusButton {
                objectName: "menuBackButton"
                visible: view.logic ? view.logic.backButtonVisible : false
                width: 200
                text: qsTranslate("Ui", "\u2039 Back")
                onClicked: view.logic.OnBackClick()
            }
            ScreenTitle { text: qsTranslate("Ui", "Settings"); bottomPadding: Theme.space3 }
            MenuEntry {
                id: guide; objectName: "tvGuideEntry"; layerView: view
                text: qsTranslate("Ui", "TV guide")
                onClicked: view.logic.OnTvGuideClick()
                KeyNavigation.down: params
            }
            MenuEntry {
                id: params; objectName: "parametersEntry"; layerView: view
                selected: view.openEntry === "parametersEntry"
                text: qsTranslate("Ui", "Parameters")
                onClicked: view.logic.OnParametersClick()
                KeyNavigation.up: guide; KeyNavigation.down: account
            }
            MenuEntry {
                id: account; layerView: view
                text: qsTranslate("Ui", "My account")
                onClicked: view.logic.OnMyAccountClick()
                KeyNavigation.up: params; KeyNavigation.down: recordings
            }
            MenuEntry {
                id: recordings; layerView: view
                text: qsTranslate("Ui", "Recordings")
                onClicked: view.logic.ShowNotImplementedMessage()
                KeyNavigation.up: account; KeyNavigation.down: help
            }
            MenuEntry {
                id: help; layerView: view
                text: qsTranslate("Ui", "Help")
                onClicked: view.logic.OpenHelpUrl()
                KeyNavigation.up: recordings; KeyNavigation.down: diagnostics
            }
            MenuEntry {
                id: diagnostics; layerView: view
                text: qsTranslate("Ui", "Diagnostics")
                onClicked: view.logic.OnDiagnosticsClick()
                KeyNavigation.up: help; KeyNavigation.down: logout
            }
            MenuEntry {
                id: logout; objectName: "logoutEntry"; layerView: view
                text: qsTranslate("Ui", "Sign out")
                onClicked: view.logic.OnLogoutClick()
                KeyNavigation.up: diagnostics
                Spinner {
                    objectName: "menuLoadingIcon"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space3
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    visible: view.logic ? view.logic.loadingIconVisible : false
                }
            }
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: Theme.safeX
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.safeY
            text: Shell.versionText
            color: Theme.textDisabled
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
        }
    }
}
