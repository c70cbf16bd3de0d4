#include "device/QtWindowDisplay.h"

#include <QScreen>

namespace com::fendo::quib::tv {

QSize QtWindowDisplay::WindowSize() const { return _window ? _window->size() : QSize(); }

bool QtWindowDisplay::IsFullScreen() const { return _window && _window->visibility() == QWindow::FullScreen; }

QList<QSize> QtWindowDisplay::SupportedResolutions() const {
    if (!_window || !_window->screen()) return {};
    return {_window->screen()->size()};
}

void QtWindowDisplay::SetResolution(const QSize& size, FullScreenMode mode) {
    if (!_window) return;
    if (mode == FullScreenMode::FullScreenWindow) {
        _window->showFullScreen();
    } else {
        if (_window->visibility() == QWindow::FullScreen) _window->showNormal();
        _window->resize(size);
    }
}

WindowDisplay::FullScreenMode QtWindowDisplay::CurrentMode() const {
    return IsFullScreen() ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
}

}  // namespace com::fendo::quib::tv
