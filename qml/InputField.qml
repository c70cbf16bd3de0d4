pragma ComponentBehavior: Bound
import QtQuick
import Quib

// A single-line text field with its placeholder as name and an error line.
FocusScope {
    id: field
    property alias text: input.text
    property string placeholder: ""
    property string errorText: ""
    property bool password: false
    signal edited(string text)
    implicitWidth: 640
    implicitHeight: Theme.fieldHeight + (errorLine.visible ? errorLine.implicitHeight + Theme.space1 : 0)
    readonly property bool focusShown: input.activeFocus && !(AppInput ? AppInput.touchSupported : false)

    Rectangle {
        id: box
        width: parent.width
        height: Theme.fieldHeight
        radius: Theme.radius
        color: field.focusShown ? Theme.raised : Theme.surface
        border.width: field.focusShown ? Theme.focusOutline : 1
        border.color: field.focusShown ? Theme.accent : Qt.rgba(1, 1, 1, 0.1)
        scale: field.focusShown ? Theme.focusScale : 1.0
        Behavior on scale { NumberAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }
        TextInput {
            id: input
            objectName: "input"
            focus: true
            anchors.fill: parent
            anchors.leftMargin: Theme.space3
            anchors.rightMargin: Theme.space3
            verticalAlignment: TextInput.AlignVCenter
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            echoMode: field.password ? TextInput.Password : TextInput.Normal
            selectionColor: Theme.accent
            clip: true
            onTextEdited: field.edited(text)
        }
        Text {
            anchors.fill: input
            verticalAlignment: Text.AlignVCenter
            visible: input.text === ""
            text: field.placeholder
            color: Theme.textDisabled
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
    }
    Text {
        id: errorLine
        anchors.top: box.bottom
        anchors.topMargin: Theme.space1
        visible: field.errorText !== ""
        text: field.errorText
        color: Theme.error
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
    }
}
