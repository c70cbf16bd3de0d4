import QtQuick
import Quib

// An entry of a side panel: a left-aligned button that tells its panel's
// view when it takes the focus, so the panel can give it back later (the view
// lists the entry among its focus targets). An entry whose screen is open
// beside the panel shows as the selected tab (accent text and marker).
FocusButton {
    id: entry
    property LayerView layerView: null
    property bool selected: false
    width: parent ? parent.width : 400
    horizontalAlignment: Text.AlignLeft
    onActiveFocusChanged: if (activeFocus && layerView) layerView.controlFocused(entry)
    Rectangle {
        id: marker
        x: Theme.space1
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: parent.height - 2 * Theme.space3
        radius: 3
    }
    TabImage {
        tabText: entry.labelItem
        tabImage: marker
        selected: entry.selected
        selectedTextColor: Theme.accent
        unselectedTextColor: Theme.textPrimary
        selectedImageColor: Theme.accent
        unselectedImageColor: "transparent"
    }
}
