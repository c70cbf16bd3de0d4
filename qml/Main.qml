pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Quib
import Quib.Shell

// The one window. The 1920 x 1080 layout is scaled to the window by the
// canvas scaler (Shell.canvas.scaleFactor) and centred; the current screen
// group is loaded by name, the system layer and the web pages sit above it,
// the console above everything.
Window {
    id: window
    width: 1280
    height: 720
    minimumWidth: 640
    minimumHeight: 360
    visible: true
    color: Theme.background
    title: Shell.productName

    Binding {
        target: Shell.canvas
        property: "outputSize"
        value: Qt.size(window.width, window.height)
    }

    Item {
        id: canvas
        objectName: "canvas"
        width: Theme.designWidth
        height: Theme.designHeight
        anchors.centerIn: parent
        scale: Shell.canvas.scaleFactor
        transformOrigin: Item.Center

        // Everything the viewer interacts with: inert while the console takes input.
        FocusScope {
            id: application
            objectName: "applicationCanvas"
            anchors.fill: parent
            focus: true
            enabled: AppInput ? AppInput.inputEnabled : true
            Component.onCompleted: if (AppInput) AppInput.applicationCanvas = application

            Loader {
                id: sceneLoader
                objectName: "sceneLoader"
                anchors.fill: parent
                focus: true
                source: Shell.sceneUrl
            }
            Repeater {
                model: Shell.webPages ? Shell.webPages.pages : []
                Loader {
                    required property QuibWebView modelData
                    anchors.fill: parent
                    source: "qrc:/qt/qml/Quib/WebPage.qml"
                    onLoaded: (item as WebPage).page = modelData
                }
            }
            SystemCanvasView {
                systemCanvas: Shell.systemCanvas
            }
        }
        ConsoleView {
            console: Shell.console
        }
    }
}
