import QtQuick
import QtQuick.Shapes

// The cast symbol: a screen with waves in its lower left corner; the
// "cast-connected" picture fills the screen as well.
Item {
    id: icon
    property string sprite: "cast-disconnected"
    property color color: "#FFFFFF"
    readonly property bool connected: sprite === "cast-connected"
    implicitWidth: 44
    implicitHeight: 36
    readonly property real u: width / 44

    Shape {
        anchors.fill: parent
        antialiasing: true
        // The screen: open at its lower left, where the waves go.
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 3.5 * icon.u
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 2 * icon.u; startY: 12 * icon.u
            PathLine { x: 2 * icon.u; y: 4 * icon.u }
            PathLine { x: 42 * icon.u; y: 4 * icon.u }
            PathLine { x: 42 * icon.u; y: 33 * icon.u }
            PathLine { x: 24 * icon.u; y: 33 * icon.u }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 3.5 * icon.u
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 2 * icon.u; startY: 18 * icon.u
            PathArc { x: 17 * icon.u; y: 33 * icon.u; radiusX: 15 * icon.u; radiusY: 15 * icon.u }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 3.5 * icon.u
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 2 * icon.u; startY: 25 * icon.u
            PathArc { x: 10 * icon.u; y: 33 * icon.u; radiusX: 8 * icon.u; radiusY: 8 * icon.u }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.color
            startX: 2 * icon.u; startY: 30 * icon.u
            PathArc { x: 5 * icon.u; y: 33 * icon.u; radiusX: 3 * icon.u; radiusY: 3 * icon.u }
            PathLine { x: 2 * icon.u; y: 33 * icon.u }
        }
        // Connected: the screen is filled (inside the frame, right of the waves).
        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.connected ? icon.color : "transparent"
            startX: 8 * icon.u; startY: 9 * icon.u
            PathLine { x: 37 * icon.u; y: 9 * icon.u }
            PathLine { x: 37 * icon.u; y: 28 * icon.u }
            PathLine { x: 25 * icon.u; y: 28 * icon.u }
            PathArc { x: 8 * icon.u; y: 12 * icon.u; radiusX: 19 * icon.u; radiusY: 19 * icon.u; direction: PathArc.Counterclockwise }
        }
    }
}
