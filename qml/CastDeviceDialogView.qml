pragma ComponentBehavior: Bound
import QtQuick
import Quib

// The cast device dialog: a card with the player's still dimmed behind the
// title; without a session the receivers found so far (a spinner while the
// network is searched), with one the receiver, what plays there and Disconnect.
LayerView {
    id: view
    required property CastDeviceDialog logic
    uiLayer: logic
    focusTargets: ({ castDisconnectButton: disconnectButton, castCloseButton: closeButton })
    // "castReceiver<index>": the receiver's row.
    function focusEntry(name: string): var {
        const row = /^castReceiver(\d+)$/.exec(name)
        return row ? receiverRows.itemAt(Number(row[1])) : undefined
    }
    anchors.fill: parent
    readonly property var rows: logic ? logic.receivers : []

    Rectangle {
        anchors.fill: parent
        color: Theme.dim
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (view.logic) view.logic.ClosePanel()
    }
    Rectangle {
        id: card
        objectName: "castDialogCard"
        anchors.centerIn: parent
        width: Theme.dialogWidth
        height: column.implicitHeight + 2 * Theme.space6
        radius: Theme.radius * 2
        color: Theme.surface
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        clip: true
        MouseArea { anchors.fill: parent }  // taps on the card do not close it

        // The still, dimmed behind the title band.
        Item {
            id: band
            width: parent.width
            height: 300
            Image {
                objectName: "castStill"
                anchors.fill: parent
                source: view.logic && view.logic.picture ? view.logic.picture.source : ""
                fillMode: Image.PreserveAspectCrop
                cache: false
                visible: status === Image.Ready
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0.055, 0.067, 0.086, 0.45) }
                    GradientStop { position: 1.0; color: Theme.surface }
                }
            }
        }

        Column {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space6
            spacing: Theme.space3

            Row {
                spacing: Theme.space3
                height: 180
                CastIcon {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    width: 56
                    height: 46
                    color: Theme.textPrimary
                    sprite: view.logic && view.logic.connected ? "cast-connected" : "cast-disconnected"
                }
                Text {
                    objectName: "castDialogTitle"
                    anchors.bottom: parent.bottom
                    text: view.logic ? view.logic.titleText : ""
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title
                    font.weight: Font.DemiBold
                    style: Text.Raised
                    styleColor: Qt.rgba(0, 0, 0, 0.5)
                }
            }

            // Connected: the receiver and what plays on it.
            Column {
                width: parent.width
                spacing: Theme.space1
                visible: view.logic ? view.logic.connected : false
                Text {
                    objectName: "castDialogDevice"
                    width: parent.width
                    text: view.logic ? view.logic.deviceName : ""
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subtitle
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "castDialogPlaying"
                    width: parent.width
                    text: view.logic ? view.logic.playingTitle : ""
                    visible: text !== ""
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.body
                    elide: Text.ElideRight
                }
            }

            // Not connected: the receivers found so far.
            Column {
                objectName: "castReceiverList"
                width: parent.width
                spacing: Theme.space1
                visible: view.logic ? !view.logic.connected : true
                Repeater {
                    id: receiverRows
                    model: view.rows
                    onItemAdded: view.offerFocus()
                    delegate: FocusButton {
                        required property var modelData
                        required property int index
                        objectName: "castReceiver" + index
                        width: parent ? parent.width : 0
                        horizontalAlignment: Text.AlignLeft
                        text: modelData.name
                        value: modelData.detail
                        onActiveFocusChanged: if (activeFocus && view.logic) view.logic.Select(index)
                        onClicked: if (view.logic) view.logic.ConnectTo(index)
                    }
                }
                Row {
                    readonly property bool connecting: view.logic ? view.logic.connecting : false
                    spacing: Theme.space2
                    visible: view.logic ? (connecting || view.logic.searching || view.rows.length === 0) : false
                    height: Theme.controlHeight
                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 40
                        visible: parent.connecting || (view.logic ? view.logic.searching : false)
                    }
                    Text {
                        objectName: "castSearchText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.connecting ? qsTranslate("Ui", "Connecting…")
                              : view.logic && view.logic.searching ? qsTranslate("Ui", "Looking for devices…")
                              : qsTranslate("Ui", "No cast devices found")
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.body
                    }
                }
            }

            Text {
                objectName: "castDialogError"
                width: parent.width
                text: view.logic ? view.logic.errorText : ""
                visible: text !== ""
                color: Theme.error
                font.family: Theme.fontFamily
                font.pixelSize: Theme.caption
                wrapMode: Text.Wrap
            }

            Row {
                anchors.right: parent.right
                spacing: Theme.space2
                FocusButton {
                    id: disconnectButton
                    objectName: "castDisconnectButton"
                    visible: view.logic ? view.logic.connected : false
                    primary: true
                    text: qsTranslate("Ui", "Disconnect")
                    onClicked: if (view.logic) view.logic.Disconnect()
                }
                FocusButton {
                    id: closeButton
                    objectName: "castCloseButton"
                    text: qsTranslate("Ui", "Close")
                    onClicked: if (view.logic) view.logic.ClosePanel()
                }
            }
        }
    }
}
