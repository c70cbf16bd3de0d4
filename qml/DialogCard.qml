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
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        Column {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.space6
            spacing: Theme.space4
        }
    }
}
