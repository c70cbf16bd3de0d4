#pragma once
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "device/ISystemCanvas.h"
#include "device/PersistentSingleton.h"
#include "engine/Component.h"

namespace com::fendo::quib::tv {

// The app-wide manager: toasts and the loading overlay through the overlay
// layer, and the touch decision at start. Created once for the whole run,
// outside the screen groups.
class AppManager : public Component, public PersistentSingleton<AppManager> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    explicit AppManager(QObject* parent = nullptr);
    ~AppManager() override;

    // The overlay layer (set by the UI shell). When it is a QObject, the
    // manager notices its destruction and stops using it.
    void SetSystemCanvas(ISystemCanvas* canvas);
    ISystemCanvas* SystemCanvas() const;

    Q_INVOKABLE void ShowToast(const QString& message);
    Q_INVOKABLE void ShowLoadingOverlay(bool value);
    Q_INVOKABLE bool IsLoadingOverlayVisible() const;

    // True for the desktop player build.
    static bool IsStandalone();

    // The touch decision: none on a TV, otherwise touch exactly on handheld devices.
    static void ApplyTouchSupport();

protected:
    void Start() override;

private:
    ISystemCanvas* _systemCanvas = nullptr;
    QPointer<QObject> _canvasObject;  // set when the canvas is a QObject
    bool _canvasIsObject = false;
};

}  // namespace com::fendo::quib::tv
