pragma ComponentBehavior: Bound
import QtQuick
import Quib

// The news feed panel (16:9) on the right third: the stored pictures and
// videos of the media feed, each new one sliding in from the left while the
// one before slides out to the right.
LayerView {
    id: view
    required property MediaRssFeedPanel logic
    uiLayer: logic
    enabled: false

    Binding { target: view.logic; when: view.logic !== null; property: "panelWidth"; value: frame.width }
    Binding { target: view.logic; when: view.logic !== null; property: "panelHeight"; value: frame.height }

    Text {
        anchors.left: frame.left
        anchors.bottom: frame.top
        anchors.bottomMargin: Theme.space2
        text: qsTranslate("Ui", "News")
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 2
    }
    Rectangle {
        id: frame
        objectName: "mediaFeedFrame"
        x: Theme.safeX + 1120 + Theme.space6
        y: 150
        width: Theme.designWidth - Theme.safeX - x
        height: Math.round(width * 9 / 16)
        radius: Theme.radius
        color: Theme.surface
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        clip: true

        Repeater {
            model: view.logic ? view.logic.items : []
            delegate: Item {
                required property RssFeedItem modelData
                objectName: "mediaFeedItem"
                x: modelData.offsetX
                width: frame.width
                height: frame.height
                Image {
                    anchors.fill: parent
                    visible: !parent.modelData.videoVisible
                    source: parent.modelData.picture ? parent.modelData.picture.source : ""
                    cache: false
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                }
                VideoSurface {
                    anchors.fill: parent
                    visible: parent.modelData.videoVisible
                    player: parent.modelData.videoVisible ? parent.modelData.player : null
                }
            }
        }
        // The frame's hairline over the pictures.
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: Theme.radius
            border.width: Theme.hairlineWidth
            border.color: Theme.hairline
        }
    }
    // Where the cycle stands: one dot per stored media.
    Row {
        objectName: "mediaFeedDots"
        anchors.horizontalCenter: frame.horizontalCenter
        anchors.top: frame.bottom
        anchors.topMargin: Theme.space3
        spacing: Theme.space2
        visible: view.logic ? view.logic.mediaCount > 1 : false
        Repeater {
            model: view.logic ? Math.min(view.logic.mediaCount, 24) : 0
            delegate: Rectangle {
                required property int index
                readonly property bool current: view.logic && view.logic.activeMediaPosition === index
                width: current ? 32 : 10
                height: 10
                radius: 5
                color: current ? Theme.accent : Theme.raised
                Behavior on width { NumberAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }
            }
        }
    }
}
