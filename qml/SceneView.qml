import QtQuick
import Quib
import Quib.Shell

// Every screen group: one view per layer the group lists, bottom first in
// the order the input router stacks them (kind, then tree order), each made
// with its logic and the other properties the group gives it.
Item {
    id: group
    anchors.fill: parent
    // A group switch replaces every view at once: the old group's go, the
    // new group's are made, then the old group is destroyed.
    readonly property SceneGroup scene: Shell.scene

    Repeater {
        model: group.scene ? group.scene.layers : []
        delegate: Loader {
            required property var modelData
            anchors.fill: parent
            objectName: modelData.name + "Layer"
            Component.onCompleted: setSource(modelData.view, modelData.properties)
        }
    }
}
