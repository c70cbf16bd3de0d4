import QtQuick
import Quib

// The toast: a rounded pill at the bottom centre, above the safe margin.
// Its opacity is the toast logic's fade.
LayerView {
    id: toast
    required property UniToastMessage logic
    uiLayer: logic
    enabled: false
    Rectangle {
        objectName: "toastPill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Above the headline band, which runs along the bottom safe margin.
        anchors.bottomMargin: Theme.safeY + Theme.tickerHeight + Theme.space3
        width: Math.min(message.implicitWidth + 2 * Theme.space6, parent.width - 2 * Theme.safeX)
        height: message.implicitHeight + 2 * Theme.space3
        radius: Math.min(height / 2, Theme.pillRadius)
        color: Theme.raised
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        Text {
            id: message
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.parent.width - 2 * Theme.safeX - 2 * Theme.space6)
            text: toast.logic ? toast.logic.text : ""
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
