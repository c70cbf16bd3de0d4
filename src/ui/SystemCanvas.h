#pragma once
#include <QtQml/qqmlregistration.h>

#include "device/ISystemCanvas.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class UniToastMessage;
class LoadingOverlay;

// The app-wide overlay layer above every screen group: the toast and the
// blocking loading overlay. It lives as long as the app's shell (it survives
// the switches between the sign-in and the main group); AppManager forwards
// to it. Its view is SystemCanvasView.qml.
class SystemCanvas : public UiLayer, public ISystemCanvas {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("ui/LoadingOverlay.h")
    Q_MOC_INCLUDE("ui/UniToastMessage.h")
    Q_PROPERTY(UniToastMessage* toastMessage READ ToastObject CONSTANT)
    Q_PROPERTY(LoadingOverlay* loadingOverlay READ LoadingOverlayObject CONSTANT)
    Q_PROPERTY(bool loadingOverlayVisible READ IsLoadingOverlayVisible NOTIFY loadingOverlayVisibleChanged)

public:
    explicit SystemCanvas(QObject* parent = nullptr);

    void ShowToast(const QString& message) override;
    void ShowLoadingOverlay(bool value) override;
    // Shown in the hierarchy (the canvas itself active too).
    bool IsLoadingOverlayVisible() const override;

    UniToastMessage* ToastMessage() const { return _toastMessage; }
    LoadingOverlay* Overlay() const { return _loadingOverlay; }

Q_SIGNALS:
    void loadingOverlayVisibleChanged();

private:
    UniToastMessage* ToastObject() const;
    LoadingOverlay* LoadingOverlayObject() const;

    UniToastMessage* _toastMessage;
    LoadingOverlay* _loadingOverlay;
};

}  // namespace com::fendo::quib::tv
