import QtQuick
import Quib

// The headline ticker: a band along the bottom.
LayerView {
    id: view
    enabled: false
    Rectangle {
        x: Theme.safeX
        width: parent.width - 2 * Theme.safeX
        y: parent.height - Theme.safeY - height
        height: Theme.tickerHeight
        radius: Theme.radius
        color: Theme.surface
        Rectangle { width: 6; height: parent.height - 24; anchors.verticalCenter: parent.verticalCenter; x: Theme.space3; radius: 3; color: Theme.accent }
        BodyText {
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.space6
            secondary: true
            text: qsTranslate("Ui", "Headlines")
        }
    }
}
