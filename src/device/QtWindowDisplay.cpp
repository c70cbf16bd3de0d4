/*
 * Reports the size and full-screen state of one QWindow and applies size or mode changes to it;
 * the window is held weakly, so after it is destroyed the reads give an invalid size, an empty
 * list or windowed mode, and a change is dropped.
 */
#include "device/QtWindowDisplay.h"

#include <QScreen>

namespace com::fendo::quib::tv {

QSize QtWindowDisplay::WindowSize() const { return _window ? _window->size() : QSize(); }

bool QtWindowDisplay::IsWindowFullScreen(const QWindow* window) {
    if (!window || window->visibility() != QWindow::FullScreen) return false;
    const QScreen* screen = window->screen();
    if (!screen) return false;
    const QSize covered = window->geometry().size();
    const QSize full = screen->geometry().size();
    // Larger than the screen also counts: on a 1920 x 1080 screen a 1920 x 1080 window passes and
    // a 1920 x 1040 one does not.
    return covered.width() >= full.width() && covered.height() >= full.height();
}

bool QtWindowDisplay::IsFullScreen() const { return IsWindowFullScreen(_window); }

QList<QSize> QtWindowDisplay::SupportedResolutions() const {
    if (!_window || !_window->screen()) return {};
    return {_window->screen()->size()};
}

void QtWindowDisplay::SetResolution(const QSize& size, FullScreenMode mode) {
    if (!_window) return;
    if (mode == FullScreenMode::FullScreenWindow) {
        _window->showFullScreen();
    } else {
        // Full screen is left first, so that the resize is asked of a normal window. The
        // full-screen branch above ignores `size`.
        if (_window->visibility() == QWindow::FullScreen) _window->showNormal();
        _window->resize(size);
    }
}

WindowDisplay::FullScreenMode QtWindowDisplay::CurrentMode() const {
    return IsFullScreen() ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
}

}  // namespace com::fendo::quib::tv
