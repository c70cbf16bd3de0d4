import QtQuick
import QtQuick.Window
import QtWebView
import Quib
import Quib.Shell

// One in-app web page (QuibWebView): a page layer over the screens with a
// toolbar (title, back) and the platform web view below it. The layer shows
// and hides with a fade; the web view's opacity follows the page's fades
// while pages load. Only the toolbar title is shown: never the page's own
// address or title.
FocusScope {
    id: layer
    property QuibWebView page: null
    anchors.fill: parent
    focus: true
    visible: opacity > 0
    opacity: page && page.shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: layer.page ? layer.page.showHideMs : 400; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    // Nothing behind the page takes a tap.
    MouseArea { anchors.fill: parent }

    Rectangle {
        id: toolbar
        objectName: "webPageToolbar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 128
        color: Theme.surface
        FocusButton {
            id: backButton
            objectName: "webPageBackButton"
            x: Theme.safeX
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2190  " + qsTranslate("Ui", "Back")
            onClicked: if (layer.page) layer.page.GoBackOrClose()
            KeyNavigation.down: web
        }
        Text {
            objectName: "webPageTitle"
            anchors.centerIn: parent
            width: parent.width - 2 * (Theme.safeX + backButton.width + Theme.space4)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: layer.page ? layer.page.title : ""
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitle
            font.weight: Font.DemiBold
        }
    }

    Item {
        id: pageArea
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    WebView {
        id: web
        objectName: "webView"
        // The desktop web view sizes its page in window pixels, inside this
        // already scaled layout: give it the area divided by the scale.
        readonly property real layoutScale: Shell.canvas && Shell.canvas.scaleFactor > 0 ? Shell.canvas.scaleFactor : 1
        x: pageArea.x
        y: pageArea.y
        width: pageArea.width / layoutScale
        height: pageArea.height / layoutScale
        opacity: layer.page ? layer.page.pageOpacity : 1
        url: layer.page ? layer.page.url : ""
        focus: true
        onLoadingChanged: (request) => {
            if (!layer.page) return
            if (request.status === WebView.LoadStartedStatus) {
                layer.page.OnPageStarted()
            } else if (request.status === WebView.LoadSucceededStatus) {
                web.applyZoom()
                layer.page.OnPageFinished(200)
            } else if (request.status === WebView.LoadFailedStatus) {
                // The web view shows its own error page: let it be seen.
                layer.page.OnPageFinished(-1)
            }
        }
        onCanGoBackChanged: if (layer.page) layer.page.canGoBack = canGoBack
        // Pages are read from a distance: larger than a desktop browser's
        // 100 %, following the window's size like the rest of the layout.
        readonly property real pageZoom: 1.5 * layoutScale
        // The engine view below the item: zoom, and its request to close
        // (a page calling window.close()) closes the page layer.
        property var hooked: []
        function applyZoom() {
            for (let i = 0; i < children.length; ++i) {
                const engine = children[i]
                if (engine.zoomFactor === undefined) continue
                engine.zoomFactor = pageZoom
                if (engine.windowCloseRequested !== undefined && hooked.indexOf(engine) < 0) {
                    hooked.push(engine)
                    engine.windowCloseRequested.connect(() => { if (layer.page) layer.page.OnCloseRequested() })
                }
            }
        }
        onChildrenChanged: applyZoom()
        onPageZoomChanged: applyZoom()
        Component.onCompleted: {
            WebViewTrust.Attach(web)
            applyZoom()
        }
    }

    Connections {
        target: layer.page
        function onGoBackRequested() { web.goBack() }
    }
    // The control that had the focus before the page gets it back afterwards.
    property Item previousFocus: null
    Component.onCompleted: {
        previousFocus = Window.activeFocusItem
        web.forceActiveFocus()
    }
    Component.onDestruction: if (previousFocus) previousFocus.forceActiveFocus()
}
