import QtQuick
import Quib

// An entry of a side panel: a left-aligned button that tells its panel when
// it takes the focus, so the panel can give it back later.
FocusButton {
    property QtObject panel: null
    width: parent ? parent.width : 400
    horizontalAlignment: Text.AlignLeft
    onActiveFocusChanged: if (activeFocus && panel) panel.SetLastSelectedObject(objectName)
}
