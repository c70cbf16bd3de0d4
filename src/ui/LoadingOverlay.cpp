#include "ui/LoadingOverlay.h"

namespace com::fendo::quib::tv {

LoadingOverlay::LoadingOverlay(QObject* parent) : UiLayer(parent) {
    SetLayerKind(LayerKind::System);  // nothing behind it takes keys
    SetActive(false);
}

void LoadingOverlay::OnEnable() { RequestFocus(QString::fromLatin1(SELECTABLE)); }

}  // namespace com::fendo::quib::tv
