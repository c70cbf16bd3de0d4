/*
 * Passes toast and loading-overlay requests on to a canvas that is set from outside and can go
 * away while the manager lives. The forwarding methods fetch it through SystemCanvas(), so the
 * check for a missing or destroyed canvas sits in one place. Touch support is decided separately,
 * when Start() runs.
 */
#include "device/AppManager.h"

#include "device/TvChecker.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

AppManager::AppManager(QObject* parent) : Component(parent) {
    // Looks the manager up on each call instead of capturing `this`, so the query answers false
    // once the manager is gone.
    AppInputWrapper::SetDefaultLoadingOverlayQuery([] {
        AppManager* manager = AppManager::Instance();
        return manager && manager->IsLoadingOverlayVisible();
    });
}

AppManager::~AppManager() = default;

void AppManager::SetSystemCanvas(ISystemCanvas* canvas) {
    _systemCanvas = canvas;
    auto* object = dynamic_cast<QObject*>(canvas);
    _canvasIsObject = object != nullptr;
    _canvasObject = object;
}

ISystemCanvas* AppManager::SystemCanvas() const {
    // A null _canvasObject alone is ambiguous: the canvas was destroyed, or it never was a
    // QObject. The flag separates the two; a canvas that is no QObject must be unset by its owner
    // before it dies.
    if (_canvasIsObject && !_canvasObject) return nullptr;
    return _systemCanvas;
}

void AppManager::ShowToast(const QString& message) {
    if (ISystemCanvas* canvas = SystemCanvas()) {
        canvas->ShowToast(message);
    } else {
        Log::Warning(QStringLiteral("No overlay layer for the toast: ") + message);
    }
}

void AppManager::ShowLoadingOverlay(bool value) {
    if (ISystemCanvas* canvas = SystemCanvas()) canvas->ShowLoadingOverlay(value);
}

bool AppManager::IsLoadingOverlayVisible() const {
    const ISystemCanvas* canvas = SystemCanvas();
    return canvas && canvas->IsLoadingOverlayVisible();
}

bool AppManager::IsStandalone() { return true; }

void AppManager::ApplyTouchSupport() {
    if (TvChecker::IsTv()) {
        AppInputWrapper::UpdateTouchSupported(false);
    } else {
        AppInputWrapper::UpdateTouchSupported(TvChecker::IsHandheld());
    }
}

void AppManager::Start() { ApplyTouchSupport(); }

}  // namespace com::fendo::quib::tv
