import QtQuick
import Quib

// The system logic above every screen group: the toast and the loading overlay.
Item {
    id: canvasView
    required property SystemCanvas systemCanvas
    anchors.fill: parent

    LoadingOverlayView {
        anchors.fill: parent
        logic: canvasView.systemCanvas ? canvasView.systemCanvas.loadingOverlay : null
    }
    ToastView {
        anchors.fill: parent
        logic: canvasView.systemCanvas ? canvasView.systemCanvas.toastMessage : null
    }
}
