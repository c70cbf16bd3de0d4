import QtQuick
import Quib

// An indeterminate progress ring.
Item {
    id: spinner
    property int size: 72
    property color color: Theme.accent
    width: size
    height: size
    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = width / 2 - 5
            ctx.lineWidth = 6
            ctx.lineCap = "round"
            ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.12)
            ctx.beginPath(); ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI); ctx.stroke()
            ctx.strokeStyle = spinner.color
            ctx.beginPath(); ctx.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI * 0.25); ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: Theme.spinnerMs; loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
