#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// The application-wide overlay layer: toasts and the loading overlay. The UI
// shell provides the implementation; AppManager forwards to it.
class ISystemCanvas {
public:
    virtual ~ISystemCanvas() = default;

    // Shows a short message for a few seconds.
    virtual void ShowToast(const QString& message) = 0;
    // Shows (true) or hides (false) the loading overlay.
    virtual void ShowLoadingOverlay(bool value) = 0;
    virtual bool IsLoadingOverlayVisible() const = 0;
};

}  // namespace com::fendo::quib::tv
