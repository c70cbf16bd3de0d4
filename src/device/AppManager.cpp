#include "device/AppManager.h"

#include <exception>

#include "device/TvChecker.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "platform/DeviceFacts.h"

namespace com::fendo::quib::tv {

AppManager::AppManager(QObject* parent) : Component(parent) {}

AppManager::~AppManager() = default;

void AppManager::SetSystemCanvas(ISystemCanvas* canvas) {
    _systemCanvas = canvas;
    auto* object = dynamic_cast<QObject*>(canvas);
    _canvasIsObject = object != nullptr;
    _canvasObject = object;
}

ISystemCanvas* AppManager::SystemCanvas() const {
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
        return;
    }
    bool handheld = false;
    try {
        handheld = DeviceFacts::Current().IsHandheld();
    } catch (const std::exception& e) {
        Log::Warning(QStringLiteral("Device type unknown, no touch support: ") + QString::fromUtf8(e.what()));
    }
    AppInputWrapper::UpdateTouchSupported(handheld);
}

void AppManager::Start() { ApplyTouchSupport(); }

}  // namespace com::fendo::quib::tv
