pragma ComponentBehavior: Bound
import QtQuick
import Quib

// The account information over the parameters screen.
LayerView {
    id: view
    required property AccountInfoPanel logic
    uiLayer: logic
    focusTargets: ({ closeButton: closeButton })
    Rectangle { anchors.fill: parent; color: Theme.dim }
    Rectangle {
        anchors.centerIn: parent
        width: Theme.accountInfoWidth
        height: column.implicitHeight + 2 * Theme.space6
        radius: Theme.radius * 2
        color: Theme.surface
        Column {
            id: column
            x: Theme.space6
            y: Theme.space6
            width: parent.width - 2 * Theme.space6
            spacing: Theme.space2
            ScreenTitle { text: qsTranslate("Ui", "Account information"); bottomPadding: Theme.space2 }
            Repeater {
                model: [
                    [qsTranslate("Ui", "App version"), view.logic ? view.logic.appVersionText : ""],
                    [qsTranslate("Ui", "Device address"), view.logic ? view.logic.macAddressText : ""],
                    [qsTranslate("Ui", "Login"), view.logic ? view.logic.loginText : ""],
                    [qsTranslate("Ui", "Package"), view.logic ? view.logic.packageNameText : ""],
                    [qsTranslate("Ui", "Expires"), view.logic ? view.logic.expirationDateText : ""],
                    [qsTranslate("Ui", "Region"), view.logic ? view.logic.regionText : ""]
                ]
                Item {
                    id: infoRow
                    required property var modelData
                    width: column.width
                    height: 48
                    BodyText { text: infoRow.modelData[0]; secondary: true }
                    BodyText { objectName: "accountInfoValue"; anchors.right: parent.right; text: infoRow.modelData[1] === "" ? "\u2014" : infoRow.modelData[1] }
                }
            }
            Item { width: 1; height: Theme.space2 }
            FocusButton {
                id: closeButton
                objectName: "closeButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 320
                primary: true
                text: qsTranslate("Ui", "Close")
                onClicked: view.logic.OnCloseClick()
            }
        }
    }
}
