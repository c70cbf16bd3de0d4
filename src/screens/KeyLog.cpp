#include "screens/KeyLog.h"

#include "input/KeyCodes.h"
#include "ui/DiagnosticKeys.h"

namespace com::fendo::quib::tv {

KeyLog::KeyLog(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("KeyLog"));
    // A label over every screen; it takes no keys and hides nothing below.
    SetLayerKind(LayerKind::Overlay);
    SetActive(false);
}

void KeyLog::SetText(const QString& msg) {
    if (msg == _keyLogText) return;
    _keyLogText = msg;
    Q_EMIT textChanged();
}

void KeyLog::Update() {
    const DiagnosticKeys& keys = DiagnosticKeys::Current();
    // Like every other screen, it takes no keys while the app is inert (console open).
    if (!keys.IsInputEnabled() || !keys.AnyKeyDown()) return;
    for (int code = 0; code <= MAX_CODE; ++code) {
        if (keys.GetKeyDown(code)) {
            SetText(QStringLiteral("%1: %2").arg(code).arg(KeyCodes::Name(code)));
            return;
        }
    }
}

}  // namespace com::fendo::quib::tv
