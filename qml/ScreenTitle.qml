import QtQuick
import Quib

Text {
    color: Theme.textPrimary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.title
    font.weight: Font.DemiBold
}
