import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1280
    height: 720
    visible: true
    color: "#0E1116"
    title: "Quib TV"

    Text {
        anchors.centerIn: parent
        text: "Quib TV"
        color: "#F2F4F8"
        font.pixelSize: 48
    }
}
