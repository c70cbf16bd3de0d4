#pragma once
#include <QPointer>
#include <QWindow>

#include "device/WindowDisplay.h"

namespace com::fendo::quib::tv {

// The app's window and its screen as a WindowDisplay.
class QtWindowDisplay final : public WindowDisplay {
public:
    explicit QtWindowDisplay(QWindow* window) : _window(window) {}

    QSize WindowSize() const override;
    bool IsFullScreen() const override;
    QList<QSize> SupportedResolutions() const override;
    void SetResolution(const QSize& size, FullScreenMode mode) override;
    FullScreenMode CurrentMode() const override;

    // Whether `window` really is full screen, read back from the window: the
    // window system reports the full-screen state and the window covers its
    // screen. Asking for full screen is not enough (without a window manager
    // the request changes nothing and the window keeps its size).
    static bool IsWindowFullScreen(const QWindow* window);

private:
    QPointer<QWindow> _window;
};

}  // namespace com::fendo::quib::tv
