import QtQuick
import Quib

// The channel list over the video: a 640 px panel from the left with the
// group headers and the channel rows (number and logo), the highlighted row
// centred; the group list slides in at the far left and pushes the panel
// aside; beside the panel the highlighted channel's number and name, its
// programmes now and next and, with a remote, a still of its picture.
LayerView {
    id: view
    required property TvPlayerChannelList logic
    uiLayer: logic
    readonly property bool touchMode: AppInput ? AppInput.touchSupported : false
    readonly property TvPlayerGroupList groups: logic ? logic.groupList : null
    readonly property bool groupsShown: groups ? groups.showGroups : false
    readonly property TvPlayerEpgManager epg: logic ? logic.epgManager : null
    // One unit under the group list's edge: with the two edges meeting, the
    // software renderer left that pixel column to the video (1280 x 720).
    readonly property real panelX: groupsShown ? Theme.groupPanelWidth - 1 : 0

    // The video stays visible on the right, dimmed behind the text (a plain
    // fill: a gradient over the whole screen costs a software renderer more
    // than a frame whenever the text beside the list changes).
    // It starts under the panel's edge: at a scale that puts the edge
    // between two pixels, no sliver of undimmed video shows there.
    Rectangle {
        x: panel.x + panel.width - Theme.space1
        width: parent.width - x
        height: parent.height
        color: Qt.rgba(0, 0, 0, 0.72)
        opacity: view.logic && view.logic.showChannels ? 1 : 0
    }

    Rectangle {
        id: panel
        objectName: "channelPanel"
        width: Theme.channelPanelWidth
        height: parent.height
        x: view.logic && view.logic.showChannels ? view.panelX : -width
        color: Theme.surface
        Behavior on x { NumberAnimation { duration: Theme.slideMs; easing.type: Easing.OutCubic } }
        Rectangle { anchors.right: parent.right; width: Theme.hairlineWidth; height: parent.height; color: Theme.hairline }

        ListView {
            id: list
            objectName: "channelRows"
            anchors.fill: parent
            anchors.leftMargin: view.groupsShown ? Theme.space4 : Theme.safeX
            anchors.rightMargin: Theme.space4
            anchors.topMargin: Theme.safeY
            anchors.bottomMargin: Theme.safeY
            clip: true
            model: view.logic ? view.logic.model : null
            // Each following row sits above the one before: Up moves up the list.
            verticalLayoutDirection: ListView.BottomToTop
            highlightRangeMode: ListView.StrictlyEnforceRange
            preferredHighlightBegin: height / 2 - Theme.channelRowHeight / 2
            preferredHighlightEnd: height / 2 + Theme.channelRowHeight / 2
            highlightMoveDuration: Theme.focusMs
            highlightFollowsCurrentItem: true
            snapMode: ListView.SnapToItem
            interactive: view.touchMode
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            cacheBuffer: Theme.channelRowHeight * 2

            function follow() {
                if (!view.logic) return
                const target = view.logic.activeChannelPosition
                if (target >= 0 && currentIndex !== target) currentIndex = target
            }
            function reportVisible() {
                if (!view.logic || !view.touchMode) return
                const top = indexAt(width / 2, contentY + 1)
                const bottom = indexAt(width / 2, contentY + height - 1)
                if (top >= 0 && bottom >= 0) view.logic.SetVisibleRows(Math.min(top, bottom), Math.max(top, bottom))
            }
            onCountChanged: follow()
            onContentYChanged: reportVisible()
            onMovementEnded: {
                if (!view.logic) return
                view.logic.OnSnapSettled(indexAt(width / 2, contentY + height / 2))
                follow()
            }
            Component.onCompleted: follow()
            Connections {
                target: view.logic
                function onActiveChannelPositionChanged() { list.follow() }
            }

            // The footer and the rows read the view's state by id. Not through
            // "pragma ComponentBehavior: Bound": with it Qt 6.4 never makes a
            // ListView's footer ("Component is not ready").
            // qmllint disable unqualified
            footer: Component {
                GroupLabel {
                    touchMode: view.touchMode
                    width: ListView.view ? ListView.view.width : 0
                    height: view.logic && view.logic.model.lastGroupEmpty ? Theme.channelHeaderHeight + Theme.space6 : Theme.channelHeaderHeight
                    name: view.logic ? view.logic.model.lastGroupName : ""
                    empty: view.logic ? view.logic.model.lastGroupEmpty : false
                    favorites: view.logic ? view.logic.model.lastGroupId === -1 : false
                }
            }

            delegate: Item {
                id: row
                required property int index
                required property bool isHeader
                required property string number
                required property string previousGroupName
                required property bool previousGroupEmpty
                required property int previousGroupId
                required property string initials
                required property ChannelItem item
                required property bool selected
                width: ListView.view.width
                height: !isHeader ? Theme.channelRowHeight
                        : previousGroupName === "" ? Theme.space2
                        : previousGroupEmpty ? Theme.channelHeaderHeight + Theme.space6 : Theme.channelHeaderHeight

                // The list grows upwards, so a header row sits above the
                // rows of the group before it: it names that group (the
                // last group's name is the list's footer, on top).
                GroupLabel {
                    touchMode: view.touchMode
                    anchors.fill: parent
                    visible: row.isHeader
                    name: row.isHeader ? row.previousGroupName : ""
                    empty: row.isHeader && row.previousGroupEmpty
                    favorites: row.previousGroupId === -1
                }

                // Channel row: the number and the logo.
                Rectangle {
                    objectName: "channelRow"
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    visible: !row.isHeader
                    radius: Theme.radius
                    color: row.selected ? Theme.raised : "transparent"
                    // The ring marks where the keys act: the group list while it is open.
                    border.width: row.selected && !view.touchMode && !view.groupsShown ? Theme.focusOutline : 0
                    border.color: Theme.accent
                    Behavior on color { ColorAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }
                    Text {
                        objectName: "channelRowNumber"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.channelRowNumberWidth
                        horizontalAlignment: Text.AlignRight
                        text: row.number
                        color: row.item ? row.item.numberColor : Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subtitle
                        font.weight: row.selected ? Font.Bold : Font.Medium
                    }
                    LogoTile {
                        objectName: "channelRowLogo"
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.channelRowNumberWidth + Theme.space3
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.channelRowLogoWidth
                        height: Theme.channelRowLogoHeight
                        initials: row.initials
                        initialsSize: Theme.caption
                        source: row.item && row.item.logo && row.item.logo.hasImage ? row.item.logo.source : ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: view.touchMode && !row.isHeader
                        onPressed: press.PointerDown()
                        onReleased: press.PointerUp()
                        onExited: press.PointerExit()
                        onCanceled: press.BeginDrag()
                    }
                    ButtonLongPress {
                        id: press
                        onClick: if (row.item) row.item.OnClick()
                        onLongPress: if (row.item) row.item.OnLongClick()
                    }
                }
            }
        }

        // Rows fade out at the ends of the panel instead of being cut.
        Rectangle {
            anchors.top: list.top
            x: list.x
            width: list.width
            height: Theme.space8
            gradient: Gradient {
                GradientStop { position: 0.0; color: panel.color }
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
                GradientStop { position: 1.0; color: panel.color }
            }
        }

        // Left and right swipes over the panel (touch): close, group list.
        Item {
            objectName: "channelListTouchDetector"
            anchors.fill: parent
            visible: view.touchMode
            TouchDetector {
                minSwipeDistX: 120
                minSwipeDistY: 100000
                shouldReactToTaps: false
                onLeftSwipe: if (view.logic) view.logic.OnLeftSwipe()
                onRightSwipe: if (view.logic) view.logic.OnRightSwipe()
            }
        }
    }

    // qmllint enable unqualified
    GroupListView {
        objectName: "groupListView"
        width: Theme.groupPanelWidth
        height: parent.height
        logic: view.groups
    }

    // The highlighted channel.
    Column {
        id: info
        objectName: "channelInfo"
        x: panel.x + panel.width + Theme.space8
        y: Theme.safeY + Theme.space6
        width: Math.min(Theme.previewWidth, view.width - x - Theme.safeX)
        spacing: Theme.space2
        opacity: view.logic && view.logic.showChannels ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }

        Row {
            spacing: Theme.space3
            width: parent.width
            Text {
                objectName: "channelInfoNumber"
                text: view.logic ? view.logic.channelNumberText : ""
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title
                font.weight: Font.Bold
            }
            Text {
                objectName: "channelInfoName"
                width: parent.width - x
                text: view.logic ? view.logic.channelNameText : ""
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title
                font.weight: Font.DemiBold
            }
        }
        ProgrammeLine { objectName: "channelInfoNow"; item: view.epg ? view.epg.now : null; width: parent.width }
        ProgrammeLine { objectName: "channelInfoNext"; item: view.epg ? view.epg.next : null; width: parent.width; secondary: true }
        Item { width: 1; height: Theme.space2 }

        // The still (remote only).
        Rectangle {
            objectName: "previewArea"
            visible: !view.touchMode
            width: parent.width
            height: Math.round(width * 9 / 16)
            radius: Theme.radius
            color: Theme.surface
            border.width: Theme.hairlineWidth
            border.color: Theme.hairline
            clip: true
            Image {
                objectName: "previewImage"
                anchors.fill: parent
                anchors.margins: Theme.hairlineWidth
                fillMode: Image.PreserveAspectCrop
                cache: false
                source: view.logic && view.logic.playerDisplay ? view.logic.playerDisplay.source : ""
                opacity: view.logic && view.logic.previewShown ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }
            }
            Spinner {
                objectName: "previewLoadingIcon"
                anchors.centerIn: parent
                size: 72
                visible: view.logic ? view.logic.loadingIconVisible : false
            }
            Text {
                objectName: "previewErrorText"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.space4
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: text !== ""
                text: view.logic ? view.logic.urlLoadErrorText : ""
                color: Theme.error
                font.family: Theme.fontFamily
                font.pixelSize: Theme.body
            }
        }
    }

    // A group's name in secondary text over a hairline; for a group
    // without channels a hint below it.
    component GroupLabel: Item {
        property string name: ""
        property bool empty: false
        property bool favorites: false
        property bool touchMode: false
        Text {
            objectName: "groupHeaderText"
            anchors.left: parent.left
            anchors.leftMargin: Theme.space2
            anchors.right: parent.right
            y: Theme.space3
            text: parent.name
            elide: Text.ElideRight
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 1.5
        }
        Rectangle {
            y: Theme.space3 + Theme.caption + Theme.space1
            width: parent.width
            height: Theme.hairlineWidth
            color: Theme.hairline
            visible: parent.name !== ""
        }
        Text {
            objectName: "emptyGroupText"
            visible: parent.empty && parent.name !== ""
            anchors.left: parent.left
            anchors.leftMargin: Theme.space2
            anchors.right: parent.right
            y: Theme.space3 + Theme.caption + Theme.space3
            text: !parent.favorites ? qsTranslate("Ui", "No channels")
                  : parent.touchMode ? qsTranslate("Ui", "Touch and hold a channel to add it")
                  : qsTranslate("Ui", "Hold OK on a channel to add it")
            elide: Text.ElideRight
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
        }
    }

    component ProgrammeLine: Row {
        property PlayerEpgItem item: null
        property bool secondary: false
        spacing: Theme.space2
        height: Theme.body + Theme.space2
        Text {
            text: parent.item ? parent.item.time : ""
            width: 96
            color: parent.secondary ? Theme.textSecondary : Theme.accent
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width - 96 - Theme.space2
            elide: Text.ElideRight
            text: parent.item ? parent.item.name : ""
            color: parent.secondary ? Theme.textSecondary : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
    }
}
