import QtQuick
import Quib

// The settings menu: a 560 px panel sliding in from the left.
LayerView {
    id: view
    keepVisible: panel.x > -panel.width
    readonly property bool expanded: logic ? logic.expanded : false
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
            ScreenTitle { text: qsTranslate("Ui", "Settings"); bottomPadding: Theme.space3 }
            MenuEntry {
                id: guide; objectName: "tvGuideEntry"; panel: view.logic
                text: qsTranslate("Ui", "TV guide")
                onClicked: view.logic.OnTvGuideClick()
                KeyNavigation.down: params
            }
            MenuEntry {
                id: params; objectName: "parametersEntry"; panel: view.logic
                text: qsTranslate("Ui", "Parameters")
                onClicked: view.logic.OnParametersClick()
                KeyNavigation.up: guide; KeyNavigation.down: account
            }
            MenuEntry {
                id: account; objectName: "myAccountEntry"; panel: view.logic
                text: qsTranslate("Ui", "My account")
                onClicked: view.logic.OnMyAccountClick()
                KeyNavigation.up: params; KeyNavigation.down: recordings
            }
            MenuEntry {
                id: recordings; objectName: "recordingsEntry"; panel: view.logic
                text: qsTranslate("Ui", "Recordings")
                onClicked: view.logic.ShowNotImplementedMessage()
                KeyNavigation.up: account; KeyNavigation.down: help
            }
            MenuEntry {
                id: help; objectName: "helpEntry"; panel: view.logic
                text: qsTranslate("Ui", "Help")
                onClicked: view.logic.OpenHelpUrl()
                KeyNavigation.up: recordings; KeyNavigation.down: diagnostics
            }
            MenuEntry {
                id: diagnostics; objectName: "diagnosticsEntry"; panel: view.logic
                text: qsTranslate("Ui", "Diagnostics")
                onClicked: view.logic.OnDiagnosticsClick()
                KeyNavigation.up: help; KeyNavigation.down: logout
            }
            MenuEntry {
                id: logout; objectName: "logoutEntry"; panel: view.logic
                text: qsTranslate("Ui", "Sign out")
                onClicked: view.logic.OnLogoutClick()
                KeyNavigation.up: diagnostics
            }
        }
    }
    DataLoadingDialogView { logic: view.logic ? view.logic.dataLoadingDialog : null }
}
