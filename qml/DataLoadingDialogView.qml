import QtQuick
import Quib

// DataLoadingDialog: a waiting card with its message, and a progress bar
// when its owner reports progress (a moving stripe when the size is unknown).
LayerView {
    id: view
    required property DataLoadingDialog logic
    uiLayer: logic
    anchors.fill: parent
    readonly property bool hasProgress: logic ? logic.hasProgress : false
    readonly property bool totalKnown: logic ? logic.totalKnown : false
    DialogCard {
        Row {
            spacing: Theme.space4
            Spinner { size: 56; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: view.logic ? view.logic.message : ""
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.body
            }
        }
        Rectangle {
            visible: view.hasProgress
            width: parent.width
            height: 8
            radius: 4
            color: Theme.raised
            clip: true
            Rectangle {
                visible: view.totalKnown
                height: parent.height
                radius: 4
                width: parent.width * (view.logic ? view.logic.fraction : 0)
                color: Theme.accent
                Behavior on width { NumberAnimation { duration: Theme.fadeMs } }
            }
            Rectangle {
                id: stripe
                visible: !view.totalKnown
                height: parent.height
                radius: 4
                width: parent.width / 4
                color: Theme.accent
                NumberAnimation on x {
                    from: -stripe.width; to: stripe.parent.width; duration: Theme.progressSweepMs
                    loops: Animation.Infinite; running: stripe.visible
                }
            }
        }
        Text {
            visible: view.hasProgress
            text: view.logic ? view.logic.progressText : ""
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
        }
    }
}
