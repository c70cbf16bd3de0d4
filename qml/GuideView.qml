import QtQuick
import Quib

// The guide: an upper band with the selected programme and the preview, the
// time header and the grid below; the group list slides in at the far left.
LayerView {
    id: view
    readonly property bool groupsOpen: logic ? logic.groupDialogVisible : false
    Item {
        id: band
        x: Theme.safeX
        y: Theme.safeY
        width: parent.width - 2 * Theme.safeX
        height: Theme.guideUpperBand - Theme.safeY
        Column {
            width: parent.width - preview.width - Theme.space6
            spacing: Theme.space2
            ScreenTitle { text: qsTranslate("Ui", "TV guide") }
            BodyText { secondary: true; text: qsTranslate("Ui", "Programme details appear here.") }
        }
        Rectangle {
            id: preview
            anchors.right: parent.right
            width: 480; height: 270
            radius: Theme.radius
            color: Theme.surface
            BodyText { anchors.centerIn: parent; secondary: true; text: qsTranslate("Ui", "Live preview") }
        }
    }
    FocusScope {
        id: grid
        objectName: "grid"
        x: Theme.safeX
        y: Theme.guideUpperBand + Theme.space3
        width: parent.width - 2 * Theme.safeX
        height: parent.height - y - Theme.safeY
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius
            color: Theme.surface
            border.width: grid.activeFocus ? Theme.focusOutline : 0
            border.color: Theme.accent
        }
        Repeater {
            model: 5
            Rectangle {
                x: 0
                y: 64 + index * 96
                width: grid.width
                height: 96
                color: index % 2 ? "transparent" : Qt.rgba(1, 1, 1, 0.02)
                Rectangle { width: Theme.guideChannelColumn; height: parent.height; color: Theme.raised; opacity: 0.6 }
            }
        }
        Rectangle { x: Theme.guideChannelColumn + 320; y: 0; width: 2; height: grid.height; color: Theme.accent }
    }
    Rectangle {
        objectName: "groupDialog"
        width: 420
        height: parent.height
        x: view.groupsOpen ? 0 : -width
        Behavior on x { NumberAnimation { duration: Theme.slideMs; easing.type: Easing.OutCubic } }
        color: Theme.surface
        Column {
            x: Theme.safeX / 2
            y: Theme.safeY
            width: parent.width - Theme.safeX
            spacing: Theme.space2
            ScreenTitle { text: qsTranslate("Ui", "Groups"); font.pixelSize: Theme.subtitle }
            FocusButton {
                id: allGroup
                objectName: "groupList"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: qsTranslate("Ui", "All channels")
                keySubmit: false
                onClicked: if (view.logic) view.logic.CloseGroupDialog()
                KeyNavigation.down: favGroup
            }
            FocusButton {
                id: favGroup
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: qsTranslate("StringConstants", "Favorites")
                keySubmit: false
                onClicked: if (view.logic) view.logic.CloseGroupDialog()
                KeyNavigation.up: allGroup
            }
        }
    }
}
