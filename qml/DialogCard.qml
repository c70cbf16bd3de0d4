import QtQuick
import Quib

// A centred 960 px card on a dimmed background; content goes in the column.
Item {
    id: dialog
    anchors.fill: parent
    default property alias content: column.data

    Rectangle {
        anchors.fill: parent
        color: Theme.dim
    }
    MouseArea { anchors.fill: parent }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Theme.dialogWidth
        height: column.implicitHeight + 2 * Theme.space6
        radius: Theme.radius * 2
        color: Theme.surface
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.06)
        Column {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.space6
            spacing: Theme.space4
        }
    }
}
