pragma ComponentBehavior: Bound
import QtQuick
import Quib

// A button for remote, keyboard and touch. Focused: accent outline, slightly
// larger, raised surface (no ring in touch mode). OK/Enter/Space press it
// unless `keySubmit` is off (screens that act on OK themselves).
Rectangle {
    id: button
    property string text: ""
    property string value: ""
    property bool keySubmit: true
    property bool primary: false
    property int horizontalAlignment: Text.AlignHCenter
    signal clicked()
    // The text element (for helpers that colour it, e.g. TabImage).
    readonly property alias labelItem: label

    readonly property bool focusShown: activeFocus && !(AppInput ? AppInput.touchSupported : false)

    activeFocusOnTab: true
    implicitWidth: Math.max(label.implicitWidth + 2 * Theme.space4, 240)
    implicitHeight: Theme.controlHeight
    radius: Theme.radius
    color: focusShown ? Theme.raised : (primary ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18) : Theme.surface)
    border.width: focusShown ? Theme.focusOutline : 0
    border.color: Theme.accent
    scale: focusShown ? Theme.focusScale : 1.0
    opacity: enabled ? 1.0 : 0.5
    Behavior on scale { NumberAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }
    Behavior on color { ColorAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: valueLabel.visible ? valueLabel.left : parent.right
        anchors.leftMargin: Theme.space4
        anchors.rightMargin: Theme.space4
        horizontalAlignment: button.horizontalAlignment
        text: button.text
        color: button.enabled ? Theme.textPrimary : Theme.textDisabled
        font.family: Theme.fontFamily
        font.pixelSize: Theme.body
        font.weight: button.focusShown ? Font.DemiBold : Font.Medium
        elide: Text.ElideRight
    }
    Text {
        id: valueLabel
        visible: button.value !== ""
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: Theme.space4
        text: button.value
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.body
    }

    Keys.onReturnPressed: (event) => { if (keySubmit) { button.clicked(); event.accepted = true } else event.accepted = false }
    Keys.onEnterPressed: (event) => { if (keySubmit) { button.clicked(); event.accepted = true } else event.accepted = false }
    Keys.onSpacePressed: (event) => { if (keySubmit) { button.clicked(); event.accepted = true } else event.accepted = false }

    TapHandler {
        onTapped: { button.forceActiveFocus(); button.clicked() }
    }
}
