pragma ComponentBehavior: Bound
import QtQuick
import Quib

// The player: full-bleed video, the footer band on a bottom scrim (number,
// logo, name, now and next with the progress of the programme on now), the
// loading ring centred, the error text top centre and the typed channel
// number top right.
LayerView {
    id: view
    required property TvPlayerPanel logic
    uiLayer: logic
    focusTargets: ({ videoSurface: videoSurface })
    readonly property QuibApiManager dataManager: logic ? logic.dataManager : null
    readonly property TvPlayerEpgManager epg: logic ? logic.epgManager : null
    readonly property InputChannelPosition entry: logic ? logic.inputChannelPosition : null
    readonly property StreamInfoOverlay info: logic ? logic.streamInfo : null
    readonly property PointerIdle pointer: logic ? logic.pointer : null
    readonly property bool touchMode: AppInput ? AppInput.touchSupported : false
    readonly property bool listOpen: logic ? logic.channelListOpen : false
    // The cast controller: the blocking panel and the cast button's picture.
    required property CastController cast
    readonly property bool casting: cast ? cast.blockingPanelVisible : false
    readonly property color buttonTint: logic && logic.footerColor && logic.footerColor.buttonColor.a > 0
                                        ? logic.footerColor.buttonColor : Theme.accent

    Rectangle {
        id: videoSurface
        objectName: "videoSurface"
        anchors.fill: parent
        focus: true
        color: "#000000"
        VideoSurface {
            id: surface
            objectName: "playerSurface"
            anchors.fill: parent
            player: view.logic && view.shown ? view.logic.mediaPlayer : null
        }
        // Until the tuned channel's first picture: its logo and name on black,
        // never the channel before.
        Column {
            id: placeholder
            objectName: "channelPlaceholder"
            anchors.centerIn: parent
            // Above the loading ring and the reconnecting label, which sit under it.
            anchors.verticalCenterOffset: -(Theme.space8 + Theme.space4)
            spacing: Theme.space3
            visible: !surface.hasPicture && view.logic !== null && view.logic.channelNameText !== ""
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.playerLogoWidth * 2
                height: Theme.playerLogoHeight * 2
                fillMode: Image.PreserveAspectFit
                asynchronous: false
                cache: false
                source: view.logic && view.logic.logoImage ? view.logic.logoImage.source : ""
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: view.logic ? view.logic.channelNameText : ""
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subtitle
                font.weight: Font.DemiBold
            }
        }
        // The pointer goes after a while without movement.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            cursorShape: view.pointer && view.pointer.pointerHidden ? Qt.BlankCursor : Qt.ArrowCursor
            onPositionChanged: if (view.pointer) view.pointer.OnPointerMoved()
        }
        // Touch: vertical swipes zap, a swipe to the right opens the channel
        // list, a tap toggles the footer.
        Item {
            objectName: "channelTouchDetector"
            anchors.fill: parent
            visible: view.touchMode
            TouchDetector {
                id: channelTouch
                minSwipeDistX: 120
                minSwipeDistY: 120
                onUpSwipe: if (view.logic) view.logic.OnSwipeUp()
                onDownSwipe: if (view.logic) view.logic.OnSwipeDown()
                onRightSwipe: if (view.logic) view.logic.OnSwipeRight()
                onSingleTap: if (view.logic) view.logic.ShowHideFooter()
            }
        }
    }

    // The cast controller switches the taps of this area off while casting.
    Binding {
        target: view.cast
        when: view.cast !== null
        property: "touchDetector"
        value: channelTouch
    }

    // While a receiver plays: the channel logo and "Playing on …" over the paused video.
    Rectangle {
        objectName: "castBlockingPanel"
        anchors.fill: parent
        color: Theme.background
        visible: view.casting
        Column {
            anchors.centerIn: parent
            spacing: Theme.space4
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.playerLogoWidth * 2
                height: Theme.playerLogoHeight * 2
                radius: Theme.radius * 2
                color: Theme.raised
                Image {
                    objectName: "castLogo"
                    anchors.fill: parent
                    anchors.margins: Theme.space2
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    source: view.logic && view.logic.logoImage ? view.logic.logoImage.source : ""
                    visible: status === Image.Ready
                }
                CastIcon {
                    anchors.centerIn: parent
                    width: 88
                    height: 72
                    color: Theme.textSecondary
                    sprite: "cast-connected"
                    visible: !parent.children[0].visible
                }
            }
            Text {
                objectName: "castStatusText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: view.cast ? view.cast.statusText : ""
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subtitle
                font.weight: Font.DemiBold
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: view.logic ? view.logic.channelNameText : ""
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.body
            }
        }
    }

    ChannelListView {
        objectName: "channelListView"
        anchors.fill: parent
        logic: view.logic ? view.logic.channelList : null
    }

    // Touch: a tap or a left swipe beside the open list closes it (not in its first second).
    Item {
        objectName: "menuTouchDetector"
        x: Theme.channelPanelWidth + (view.logic && view.logic.channelList && view.logic.channelList.groupListOpen ? Theme.groupPanelWidth : 0)
        width: parent.width - x
        height: parent.height
        visible: view.touchMode && view.listOpen
        TouchDetector {
            minSwipeDistX: 120
            minSwipeDistY: 120
            onSingleTap: if (view.logic) view.logic.OnHideChannelListClick()
            onLeftSwipe: if (view.logic) view.logic.OnHideChannelListClick()
        }
    }

    Spinner {
        id: spinner
        objectName: "loadingIcon"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: placeholder.visible ? Theme.space8 + Theme.space2 : 0
        size: 96
        visible: view.logic ? view.logic.loadingIconVisible : false
    }
    Rectangle {
        id: reconnectingLabel
        objectName: "reconnectingLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: spinner.bottom
        anchors.topMargin: Theme.space3
        width: reconnectingText.implicitWidth + 2 * Theme.space4
        height: reconnectingText.implicitHeight + 2 * Theme.space2
        radius: height / 2
        color: Theme.scrim
        visible: view.logic ? view.logic.reconnecting : false
        Text {
            id: reconnectingText
            anchors.centerIn: parent
            text: qsTranslate("Ui", "Reconnecting…")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
        }
    }

    // Stream information for support: a small card top right.
    Rectangle {
        objectName: "streamInfo"
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX
        y: Theme.safeY + (view.entry && view.entry.text !== "" ? Theme.channelEntryHeight + Theme.space2 : 0)
        width: infoGrid.implicitWidth + 2 * Theme.space3
        height: infoGrid.implicitHeight + 2 * Theme.space3
        radius: Theme.radius
        color: Qt.rgba(0, 0, 0, 0.72)
        border.color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 1
        visible: view.info ? view.info.shown : false
        Grid {
            id: infoGrid
            anchors.centerIn: parent
            columns: 2
            columnSpacing: Theme.space3
            rowSpacing: Theme.space1 / 2
            InfoLabel { text: qsTranslate("Ui", "Resolution") }
            InfoValue { objectName: "infoResolution"; text: view.info ? view.info.resolution : "" }
            InfoLabel { text: qsTranslate("Ui", "Codec") }
            InfoValue { text: view.info ? view.info.codec : "" }
            InfoLabel { text: qsTranslate("Ui", "Frame rate") }
            InfoValue { text: view.info ? view.info.frameRate : "" }
            InfoLabel { text: qsTranslate("Ui", "Bitrate") }
            InfoValue { text: view.info ? view.info.bitrate : "" }
            InfoLabel { text: qsTranslate("Ui", "Buffered") }
            InfoValue { text: view.info ? view.info.buffered : "" }
            InfoLabel { text: qsTranslate("Ui", "Dropped frames") }
            InfoValue { text: view.info ? view.info.droppedFrames : "" }
        }
    }
    component InfoLabel: Text {
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
    }
    component InfoValue: Text {
        horizontalAlignment: Text.AlignRight
        width: 220
        color: Theme.textPrimary
        font.family: Theme.monoFamily
        font.pixelSize: Theme.caption
    }

    Text {
        objectName: "errorText"
        anchors.top: parent.top
        anchors.topMargin: Theme.safeY
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.safeX
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: text !== ""
        text: view.dataManager ? view.dataManager.tvPlayerPanelErrorText : ""
        color: Theme.error
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subtitle
        style: Text.Outline
        styleColor: Qt.rgba(0, 0, 0, 0.6)
    }

    Rectangle {
        objectName: "channelEntry"
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX
        y: Theme.safeY
        width: Math.max(entryText.implicitWidth + 2 * Theme.space4, 200)
        height: Theme.channelEntryHeight
        radius: Theme.radius
        color: Theme.scrim
        visible: view.entry ? view.entry.text !== "" : false
        Text {
            id: entryText
            anchors.centerIn: parent
            text: view.entry ? view.entry.text : ""
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.channelEntrySize
            font.weight: Font.DemiBold
        }
    }

    Item {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.footerHeight + Theme.safeY
        opacity: view.logic && view.logic.footerVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fadeMs; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: -Theme.space8
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.4; color: Theme.scrim }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }

        Row {
            x: Theme.safeX
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.safeY
            height: Theme.footerHeight - Theme.space3
            spacing: Theme.space4

            Text {
                objectName: "positionText"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.playerNumberWidth
                horizontalAlignment: Text.AlignRight
                text: view.logic ? view.logic.positionText : ""
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.display
                font.weight: Font.DemiBold
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.playerLogoWidth
                height: Theme.playerLogoHeight
                radius: Theme.radius
                color: Theme.raised
                Image {
                    objectName: "logoImage"
                    anchors.fill: parent
                    anchors.margins: Theme.space1
                    fillMode: Image.PreserveAspectFit
                    asynchronous: false
                    cache: false
                    source: view.logic && view.logic.logoImage ? view.logic.logoImage.source : ""
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: footer.width - 2 * Theme.safeX - Theme.playerNumberWidth - Theme.playerLogoWidth - 2 * Theme.space4
                spacing: Theme.space1
                Text {
                    objectName: "channelNameText"
                    width: parent.width
                    elide: Text.ElideRight
                    text: view.logic ? view.logic.channelNameText : ""
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subtitle
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    objectName: "nowProgress"
                    width: Math.min(parent.width, 720)
                    height: Theme.playerProgressHeight
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.18)
                    opacity: view.logic && view.logic.nowProgress >= 0 ? 1 : 0
                    Rectangle {
                        width: parent.width * (view.logic ? Math.max(0, Math.min(1, view.logic.nowProgress)) : 0)
                        height: parent.height
                        radius: parent.radius
                        color: Theme.accent
                    }
                }
                EpgLine { objectName: "epgNow"; item: view.epg ? view.epg.now : null; width: parent.width }
                EpgLine { objectName: "epgNext"; item: view.epg ? view.epg.next : null; width: parent.width; secondary: true }
            }
        }
    }

    // Touch controls: back, guide, hide list (while the list shows), cast and the digit pad.
    Row {
        objectName: "touchControls"
        x: view.listOpen ? Theme.channelPanelWidth + Theme.groupPanelWidth + Theme.space4 : Theme.safeX
        y: Theme.safeY
        spacing: Theme.space2
        visible: view.touchMode
        FooterButton {
            objectName: "backButton"
            visible: !view.listOpen
            text: qsTranslate("Ui", "Back")
            tint: view.buttonTint
            onClicked: if (view.logic) view.logic.OnBackButtonClick()
        }
        FooterButton {
            objectName: "tvGuideButton"
            visible: !view.listOpen
            text: qsTranslate("Ui", "TV guide")
            tint: view.buttonTint
            onClicked: if (view.logic) view.logic.OnTvGuideClick()
        }
        FooterButton {
            objectName: "hideChannelListButton"
            visible: view.listOpen
            text: qsTranslate("Ui", "Hide list")
            tint: view.buttonTint
            onClicked: if (view.logic) view.logic.OnHideChannelListClick()
        }
        FooterButton {
            objectName: "castButton"
            visible: !view.listOpen
            text: qsTranslate("Ui", "Cast")
            tint: view.buttonTint
            icon: view.cast && view.cast.castButtonStateHandler ? view.cast.castButtonStateHandler.image : "cast-disconnected"
            onClicked: if (view.logic) view.logic.OnCastClick()
        }
        FooterButton {
            objectName: "digitsButton"
            visible: !view.listOpen
            text: "123"
            tint: view.buttonTint
            onClicked: digitPad.open = !digitPad.open
        }
    }

    // On-screen digits (touch): they type the channel number like the remote's.
    Grid {
        id: digitPad
        objectName: "digitPad"
        property bool open: false
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX
        anchors.verticalCenter: parent.verticalCenter
        columns: 3
        spacing: Theme.space2
        visible: view.touchMode && open && !view.listOpen
        Repeater {
            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""]
            delegate: Rectangle {
                required property string modelData
                objectName: modelData === "" ? "" : "digit" + modelData
                width: 112
                height: 96
                radius: Theme.radius
                visible: modelData !== ""
                color: digitArea.pressed ? Theme.raised : Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.85)
                Text {
                    anchors.centerIn: parent
                    text: parent.modelData
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subtitle
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    id: digitArea
                    anchors.fill: parent
                    onClicked: if (view.entry) view.entry.OnNumberKeyPressed(parent.modelData)
                }
            }
        }
    }

    component EpgLine: Row {
        property PlayerEpgItem item: null
        property bool secondary: false
        spacing: Theme.space2
        visible: item ? (item.time !== "" || item.name !== "") : false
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
