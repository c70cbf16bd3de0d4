import QtQuick
import Quib

// UpdateAppDialog: the package's picture on the left, its title, version and
// description on the right; Update focused, Cancel beside it.
LayerView {
    id: view
    required property UpdateAppDialog logic
    uiLayer: logic
    focusTargets: ({ updateButton: update })
    anchors.fill: parent
    readonly property PictureElement logo: logic ? logic.logoImage : null
    DialogCard {
        Row {
            width: parent.width
            spacing: Theme.space4
            Rectangle {
                id: picture
                width: 200
                height: 200
                radius: Theme.logoRadius
                color: Theme.raised
                clip: true
                Image {
                    objectName: "updateLogoImage"
                    anchors.fill: parent
                    anchors.margins: Theme.space2
                    fillMode: Image.PreserveAspectFit
                    source: view.logo && view.logo.hasImage ? view.logo.source : ""
                    cache: false
                    visible: status === Image.Ready
                }
                Text {
                    anchors.centerIn: parent
                    visible: !(view.logo && view.logo.hasImage)
                    text: "Q"
                    color: Theme.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.logoGlyph
                    font.weight: Font.Bold
                }
            }
            Column {
                width: parent.width - picture.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space2
                Text {
                    text: qsTranslate("Ui", "A new version is available")
                    color: Theme.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "updateTitleText"
                    width: parent.width
                    text: view.logic ? view.logic.titleText : ""
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "updateVersionText"
                    text: qsTranslate("Ui", "Version %1").arg(view.logic ? view.logic.versionNumber : 0)
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.body
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    text: view.logic ? view.logic.descriptionText : ""
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.body
                    wrapMode: Text.Wrap
                }
            }
        }
        Item { width: 1; height: Theme.space2 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space4
            FocusButton {
                id: update
                objectName: "updateButton"
                width: 320
                primary: true
                text: qsTranslate("Ui", "Update")
                onClicked: if (view.logic) view.logic.OnUpdateClick()
                KeyNavigation.right: cancel
            }
            FocusButton {
                id: cancel
                objectName: "cancelUpdateButton"
                width: 320
                text: qsTranslate("Ui", "Cancel")
                onClicked: if (view.logic) view.logic.OnCancelClick()
                KeyNavigation.left: update
                // Unfocused, the button's surface is the card's: an outline shows it is there.
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.raised
                    visible: !parent.focusShown
                }
            }
        }
    }
}
