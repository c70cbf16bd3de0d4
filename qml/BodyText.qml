import QtQuick
import Quib

Text {
    property bool secondary: false
    color: secondary ? Theme.textSecondary : Theme.textPrimary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.body
    wrapMode: Text.Wrap
    lineHeight: 1.15
}
