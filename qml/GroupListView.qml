pragma ComponentBehavior: Bound
import QtQuick
import Quib

// The group list: a 420 px panel at the far left with every group (logo and
// name), favourites first, the highlighted group centred. It slides in and
// out; moving through it moves the channel list beside it.
LayerView {
    id: view
    required property TvPlayerGroupList logic
    uiLayer: logic
    readonly property bool touchMode: AppInput ? AppInput.touchSupported : false
    // Stays on screen while it slides out.
    keepVisible: slider.x > -slider.width

    Rectangle {
        id: slider
        width: parent.width
        height: parent.height
        x: view.logic && view.logic.showGroups ? 0 : -width
        color: Theme.background
        Behavior on x { NumberAnimation { duration: Theme.slideMs; easing.type: Easing.OutCubic } }
        Rectangle { anchors.right: parent.right; width: Theme.hairlineWidth; height: parent.height; color: Theme.hairline }

        ListView {
            id: list
            objectName: "groupRows"
            anchors.fill: parent
            anchors.leftMargin: Theme.safeX
            anchors.rightMargin: Theme.space3
            anchors.topMargin: Theme.safeY
            anchors.bottomMargin: Theme.safeY
            clip: true
            model: view.logic ? view.logic.model : null
            verticalLayoutDirection: ListView.BottomToTop
            highlightRangeMode: ListView.StrictlyEnforceRange
            preferredHighlightBegin: height / 2 - Theme.groupRowHeight / 2
            preferredHighlightEnd: height / 2 + Theme.groupRowHeight / 2
            highlightMoveDuration: Theme.focusMs
            snapMode: ListView.SnapToItem
            interactive: view.touchMode
            boundsBehavior: Flickable.StopAtBounds

            function follow() {
                if (view.logic && currentIndex !== view.logic.activeGroupPosition)
                    currentIndex = view.logic.activeGroupPosition
            }
            onCountChanged: follow()
            onMovementEnded: {
                if (!view.logic) return
                view.logic.OnSnapSettled(indexAt(width / 2, contentY + height / 2))
                follow()
            }
            Component.onCompleted: follow()
            Connections {
                target: view.logic
                function onActiveGroupPositionChanged() { list.follow() }
            }

            delegate: Rectangle {
                id: row
                required property int index
                required property GroupItem item
                readonly property bool selected: item ? item.selected : false
                objectName: "groupRow"
                width: ListView.view.width
                height: Theme.groupRowHeight
                radius: Theme.radius
                color: selected ? Theme.raised : "transparent"
                border.width: selected && !view.touchMode ? Theme.focusOutline : 0
                border.color: Theme.accent
                Behavior on color { ColorAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }
                LogoTile {
                    id: logo
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space2
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.groupLogoSize
                    height: Theme.groupLogoSize
                    initials: row.item ? row.item.initials : ""
                    initialsSize: Theme.caption
                    source: row.item ? row.item.logoSource : ""
                }
                Text {
                    objectName: "groupRowName"
                    anchors.left: logo.right
                    anchors.leftMargin: Theme.space3
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space2
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.item ? row.item.name : ""
                    elide: Text.ElideRight
                    color: row.item ? row.item.textColor : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.body
                    font.weight: row.selected ? Font.DemiBold : Font.Normal
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: view.touchMode
                    onClicked: if (row.item) row.item.OnClick()
                }
            }
        }
        // Rows fade out at the ends instead of being cut.
        Rectangle {
            anchors.top: list.top
            x: list.x
            width: list.width
            height: Theme.space8
            gradient: Gradient {
                GradientStop { position: 0.0; color: slider.color }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }
        Rectangle {
            anchors.bottom: list.bottom
            x: list.x
            width: list.width
            height: Theme.space8
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: slider.color }
            }
        }
    }
}
