import QtQuick
import QtQuick.Window
import Quib
import Quib.Shell

// Home: the live preview (16:9) on the left two thirds with the watch-now
// button on its lower left.
LayerView {
    id: view
    required property HomePanel logic
    uiLayer: logic
    focusTargets: ({ watchNowButton: watchNow })
    readonly property QuibApiManager dataManager: logic ? logic.dataManager : null

    // The logo rule follows the shape of the window.
    Binding {
        target: view.logic
        when: view.logic !== null && view.Window.window !== null
        property: "screenSize"
        value: Qt.size(view.Window.width, view.Window.height)
    }

    Text {
        x: Theme.safeX
        y: Theme.safeY
        text: Shell.productName
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title
        font.weight: Font.DemiBold
    }
    Rectangle {
        objectName: "serviceLogo"
        visible: view.logic ? view.logic.logoVisible : false
        anchors.horizontalCenter: preview.horizontalCenter
        anchors.bottom: preview.top
        anchors.bottomMargin: Theme.space3
        width: 96; height: 96; radius: 24
        color: Theme.surface
        border.width: 3
        border.color: Theme.accent
        Text {
            anchors.centerIn: parent
            text: "Q"
            color: Theme.accent
            font.family: Theme.fontFamily
            font.pixelSize: 56
            font.weight: Font.Bold
        }
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: Theme.safeX
        y: Theme.safeY + Theme.space2
        text: qsTranslate("Ui", "\u2190 Menu")
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
        TapHandler { onTapped: if (view.logic) view.logic.OpenMenuOnTouch() }
    }
    Rectangle {
        id: preview
        objectName: "preview"
        x: Theme.safeX
        y: 150
        width: 1120
        height: 630
        radius: Theme.radius
        color: "#000000"
        clip: true
        VideoSurface {
            id: surface
            objectName: "previewSurface"
            anchors.fill: parent
            player: view.logic && view.shown ? view.logic.mediaPlayer : null
        }
        BodyText {
            anchors.centerIn: parent
            visible: !surface.hasPicture && !(view.logic && view.logic.loadingIconVisible)
                     && !(view.logic && view.logic.mediaPlayer && view.logic.mediaPlayer.firstFrameShown)
            secondary: true
            text: qsTranslate("Ui", "Live preview")
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            cursorShape: view.logic && view.logic.pointer && view.logic.pointer.pointerHidden ? Qt.BlankCursor
                                                                                             : Qt.ArrowCursor
            onPositionChanged: if (view.logic && view.logic.pointer) view.logic.pointer.OnPointerMoved()
        }
        Spinner {
            objectName: "previewLoadingIcon"
            anchors.centerIn: parent
            size: 80
            visible: view.logic ? view.logic.loadingIconVisible : false
        }
        Text {
            objectName: "previewErrorText"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: Theme.space4
            width: parent.width - 2 * Theme.space6
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            text: view.dataManager ? view.dataManager.homePanelErrorText : ""
            color: Theme.error
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 220
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.scrim }
            }
        }
        FocusButton {
            id: watchNow
            objectName: "watchNowButton"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space6
            width: 360
            primary: true
            keySubmit: false  // the home screen acts on OK itself
            text: qsTranslate("Ui", "Watch now")
            onClicked: if (view.logic) view.logic.OnWatchNowClick()
        }
    }
    // What the preview shows: channel number and name, the programme on now.
    Item {
        objectName: "nowPlaying"
        anchors.left: preview.left
        anchors.right: preview.right
        anchors.top: preview.bottom
        anchors.topMargin: Theme.space3
        height: nowName.implicitHeight
        visible: nowName.text !== ""
        Text {
            id: nowNumber
            objectName: "nowChannelNumber"
            text: view.logic ? view.logic.nowChannelNumber : ""
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
        }
        Text {
            id: nowName
            objectName: "nowChannelName"
            anchors.left: nowNumber.right
            anchors.leftMargin: Theme.space2
            width: Math.min(implicitWidth, parent.width * 0.4)
            elide: Text.ElideRight
            text: view.logic ? view.logic.nowChannelName : ""
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
        Text {
            id: nowTime
            objectName: "nowProgrammeTime"
            anchors.left: nowName.right
            anchors.leftMargin: Theme.space4
            visible: text !== ""
            text: view.logic ? view.logic.nowProgrammeTime : ""
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
        Text {
            objectName: "nowProgrammeTitle"
            anchors.left: nowTime.right
            anchors.leftMargin: Theme.space2
            anchors.right: parent.right
            elide: Text.ElideRight
            text: view.logic ? view.logic.nowProgrammeTitle : ""
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
    }
    LoadingLayerView { logic: view.logic ? view.logic.loadingIconDialog : null }
}
