pragma Singleton
import QtQuick
import Quib.Shell

// Every size, colour and duration of the interface, in 1920 x 1080 layout units.
QtObject {
    // Canvas and grid
    readonly property int designWidth: 1920
    readonly property int designHeight: 1080
    readonly property int safeX: 96
    readonly property int safeY: 54
    readonly property int space1: 8
    readonly property int space2: 16
    readonly property int space3: 24
    readonly property int space4: 32
    readonly property int space6: 48
    readonly property int space8: 64

    // Colour
    readonly property color background: "#0E1116"
    readonly property color surface: "#171B22"
    readonly property color raised: "#1F2530"
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.6)
    readonly property color dim: Qt.rgba(0, 0, 0, 0.6)
    readonly property color textPrimary: "#F2F4F8"
    readonly property color textSecondary: "#A9B1BD"
    readonly property color textDisabled: "#5C6573"
    readonly property color error: "#FF5A5F"
    // Edges of cards, pills and panels: a hairline, never the accent (that is the focus ring's).
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.07)
    readonly property int hairlineWidth: 1
    readonly property color accent: Shell ? Shell.accentColor : "#FF7A1A"
    readonly property color consoleInteractable: Qt.rgba(0.09, 0.106, 0.133, 0.94)
    readonly property color consoleDisabled: Qt.rgba(0.09, 0.106, 0.133, 0.6)

    // Type
    readonly property string fontFamily: "Inter"
    readonly property string emojiFamily: "Noto Color Emoji"
    readonly property string monoFamily: "DejaVu Sans Mono"
    readonly property int display: 64
    readonly property int title: 48
    readonly property int subtitle: 36
    readonly property int body: 28
    readonly property int caption: 24

    // Shapes
    readonly property int radius: 12
    readonly property int pillRadius: 36
    readonly property int controlHeight: 80
    readonly property int fieldHeight: 88
    readonly property int focusOutline: 4
    readonly property real focusScale: 1.06

    // Panels
    readonly property int dialogWidth: 960
    readonly property int menuWidth: 560
    readonly property int parametersWidth: 720
    readonly property int accountInfoWidth: 880
    readonly property int footerHeight: 220
    readonly property int playerLogoWidth: 160
    readonly property int playerLogoHeight: 90
    readonly property int playerProgressHeight: 6
    readonly property int playerNumberWidth: 180
    readonly property int channelEntryHeight: 140
    readonly property int channelEntrySize: 96
    readonly property int channelPanelWidth: 640
    readonly property int channelRowHeight: 96
    readonly property int channelHeaderHeight: 64
    readonly property int channelRowNumberWidth: 112
    readonly property int channelRowLogoWidth: 144
    readonly property int channelRowLogoHeight: 81
    readonly property int groupPanelWidth: 420
    readonly property int groupRowHeight: 96
    readonly property int groupLogoSize: 64
    readonly property int previewWidth: 720
    readonly property color logoTile: "#2A313D"
    readonly property int guideUpperBand: 360
    readonly property int guideChannelColumn: 240
    readonly property int tickerHeight: 72

    // Motion (ms)
    readonly property int focusMs: 150
    readonly property int slideMs: 200
    readonly property int fadeMs: 200
    readonly property int spinnerMs: 1000
    readonly property int progressSweepMs: 1400  // the stripe of a progress bar without a known total

    // The start-up screen's mark
    readonly property int logoSize: 160
    readonly property int logoRadius: 40
    readonly property int logoGlyph: 96
}
