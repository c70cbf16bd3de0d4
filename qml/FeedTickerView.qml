import QtQuick
import Quib

// The headline ticker: a band along the bottom. A headline slides down into
// the band, stays, fades out; the next one comes from the other side.
LayerView {
    id: view
    required property FeedMessagePanel logic
    uiLayer: logic
    enabled: false

    Binding { target: view.logic; when: view.logic !== null; property: "startHeight"; value: band.height }
    Binding { target: view.logic; when: view.logic !== null; property: "emojiSize"; value: Math.round(headline.font.pixelSize * 1.3) }

    Rectangle {
        id: band
        objectName: "tickerBand"
        x: Theme.safeX
        width: Theme.designWidth - 2 * Theme.safeX
        y: Theme.designHeight - Theme.safeY - height
        height: Theme.tickerHeight
        radius: Theme.radius
        color: Theme.surface
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        clip: true

        readonly property bool leftSide: view.logic ? view.logic.leftAligned : true
        readonly property bool showing: view.logic ? view.logic.showing : false

        // The two backgrounds: exactly one shows, on the headline's side.
        Rectangle {
            objectName: "tickerLeftBackground"
            visible: band.leftSide
            opacity: band.showing ? 1 : 0.25
            Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }
            width: 6; height: parent.height - 24; radius: 3
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.space3
            color: Theme.accent
        }
        Rectangle {
            objectName: "tickerRightBackground"
            visible: !band.leftSide
            opacity: band.showing ? 1 : 0.25
            Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }
            width: 6; height: parent.height - 24; radius: 3
            anchors.verticalCenter: parent.verticalCenter
            x: parent.width - Theme.space3 - width
            color: Theme.accent
        }

        Item {
            id: block
            objectName: "tickerBlock"
            width: parent.width
            height: parent.height
            y: view.logic ? -view.logic.positionY : 0
            opacity: view.logic ? view.logic.blockOpacity : 1
            Text {
                id: headline
                objectName: "tickerText"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.space6
                anchors.rightMargin: Theme.space6
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: band.leftSide ? Text.AlignLeft : Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.StyledText
                text: view.logic ? view.logic.messageMarkup : ""
                elide: band.leftSide ? Text.ElideRight : Text.ElideLeft
                maximumLineCount: 1
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.body
            }
        }
    }
}
