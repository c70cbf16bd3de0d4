import QtQuick
import Quib

// The news feed panel (16:9) on the right third; its pictures and videos
// come with the feed's work.
LayerView {
    id: view
    enabled: false
    Column {
        x: Theme.safeX + 1120 + Theme.space6
        y: 150
        width: 560
        spacing: Theme.space3
        Rectangle {
            width: parent.width
            height: 315
            radius: Theme.radius
            color: Theme.surface
            BodyText { anchors.centerIn: parent; secondary: true; text: qsTranslate("Ui", "News") }
        }
        BodyText { width: parent.width; secondary: true; font.pixelSize: Theme.caption; text: qsTranslate("Ui", "Pictures and videos of the news feed appear here.") }
    }
}
