/*
 * Owns the toast and the loading overlay as child layers and passes calls on to them. The
 * overlay's own active state is the single record of whether loading is shown; the canvas keeps no
 * flag and just relays the change signals.
 */
#include "ui/SystemCanvas.h"

#include "ui/LoadingOverlay.h"
#include "ui/UniToastMessage.h"

namespace com::fendo::quib::tv {

SystemCanvas::SystemCanvas(QObject* parent)
    : UiLayer(parent), _toastMessage(new UniToastMessage(this)), _loadingOverlay(new LoadingOverlay(this)) {
    setObjectName(QStringLiteral("SystemCanvas"));
    SetLayerKind(LayerKind::System);
    SetBlocksBelow(false);  // the toast does not block; the loading overlay does
    _toastMessage->setObjectName(QStringLiteral("UniToastMessage"));
    _loadingOverlay->setObjectName(QStringLiteral("LoadingOverlay"));
    // Visibility is read from the hierarchy, but both signals are relayed, so one change may
    // notify more than once; listeners should reread the property rather than count signals.
    connect(_loadingOverlay, &Component::activeInHierarchyChanged, this, &SystemCanvas::loadingOverlayVisibleChanged);
    connect(_loadingOverlay, &Component::activeChanged, this, &SystemCanvas::loadingOverlayVisibleChanged);
}

void SystemCanvas::ShowToast(const QString& message) { _toastMessage->Show(message); }

void SystemCanvas::ShowLoadingOverlay(bool value) { _loadingOverlay->SetActive(value); }

bool SystemCanvas::IsLoadingOverlayVisible() const { return _loadingOverlay->IsActiveInHierarchy(); }

UniToastMessage* SystemCanvas::ToastObject() const { return _toastMessage; }

LoadingOverlay* SystemCanvas::LoadingOverlayObject() const { return _loadingOverlay; }

}  // namespace com::fendo::quib::tv
