#pragma once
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
    Q_PROPERTY(QObject* toastMessage READ ToastObject CONSTANT)
    Q_PROPERTY(QObject* loadingOverlay READ LoadingOverlayObject CONSTANT)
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
    QObject* ToastObject() const;
    QObject* LoadingOverlayObject() const;

    UniToastMessage* _toastMessage;
    LoadingOverlay* _loadingOverlay;
};

}  // namespace com::fendo::quib::tv
