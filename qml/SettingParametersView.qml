import QtQuick
import Quib
import Quib.Shell

// The parameters screen: slides in beside the menu; values right-aligned.
LayerView {
    id: view
    required property SettingParametersPanel logic
    uiLayer: logic
    focusTargets: ({ intervalEntry: interval, languageEntry: language, accountInfoEntry: accountInfo, fullscreenEntry: fullscreen })
    keepVisible: panel.x > Theme.menuWidth - panel.width
    readonly property bool expanded: logic ? logic.expanded : false
    readonly property ToggleLanguageParam languageParam: logic ? logic.languageParam : null
    // The soft shadow over the home screen beside the open panel.
    Rectangle {
        x: panel.x + panel.width
        width: 160
        height: parent.height
        visible: view.expanded && view.shown
        opacity: panel.opacity
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.55) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    Rectangle {
        id: panel
        width: Theme.parametersWidth
        height: parent.height
        x: view.expanded && view.shown ? Theme.menuWidth : Theme.menuWidth - width
        opacity: view.expanded ? 1 : 0
        Behavior on x { NumberAnimation { duration: Theme.slideMs; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: Theme.slideMs } }
        color: Theme.raised
        Column {
            x: Theme.space6
            y: Theme.safeY
            width: parent.width - 2 * Theme.space6
            spacing: Theme.space2
            FocusButton {
                objectName: "parametersBackButton"
                visible: view.logic ? view.logic.backButtonVisible : false
                width: 200
                text: qsTranslate("Ui", "\u2039 Back")
                onClicked: view.logic.OnBackClick()
            }
            ScreenTitle { text: qsTranslate("Ui", "Parameters"); bottomPadding: Theme.space3 }
            MenuEntry {
                id: interval; objectName: "intervalEntry"; layerView: view
                text: qsTranslate("Ui", "Update interval")
                value: view.logic ? view.logic.textUpdateInterval : ""
                onClicked: view.logic.SwitchInterval()
                KeyNavigation.down: language
            }
            MenuEntry {
                id: language; objectName: "languageEntry"; layerView: view
                text: qsTranslate("Ui", "Language")
                value: view.languageParam ? view.languageParam.currentLanguageText : ""
                onClicked: view.logic.ApplyNextLanguage()
                KeyNavigation.up: interval; KeyNavigation.down: accountInfo
            }
            MenuEntry {
                id: accountInfo; objectName: "accountInfoEntry"; layerView: view
                text: qsTranslate("Ui", "Account information")
                onClicked: view.logic.OnAccountInfoClick()
                KeyNavigation.up: language; KeyNavigation.down: fullscreen.visible ? fullscreen : null
            }
            MenuEntry {
                id: fullscreen; objectName: "fullscreenEntry"; layerView: view
                visible: view.logic ? view.logic.fullscreenAvailable : false
                text: qsTranslate("Ui", "Full screen")
                // The window's own state, as the status label reads it back each frame.
                value: fullscreenStatus.text === "TRUE" ? qsTranslate("Ui", "On") : qsTranslate("Ui", "Off")
                onClicked: view.logic.ToggleFullScreen()
                KeyNavigation.up: accountInfo
                Text {
                    id: fullscreenStatus
                    objectName: "fullscreenStatus"
                    width: 0
                    opacity: 0
                    text: "FALSE"
                    FullscreenStatusText {}
                }
            }
            BodyText {
                width: parent.width
                topPadding: Theme.space4
                secondary: true
                wrapMode: Text.Wrap
                text: qsTranslate("Ui", "Channels and the guide are downloaded again once they are older than the update interval.")
            }
        }
    }
}
