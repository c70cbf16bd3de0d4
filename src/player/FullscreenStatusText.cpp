/*
 * Compares the full-screen state with the last written value on each Update and touches the
 * element's text only on a difference, with _written telling whether the current element has had a
 * value yet.
 */
#include "player/FullscreenStatusText.h"

#include <QQuickWindow>

#include "device/QtWindowDisplay.h"

namespace com::fendo::quib::tv {

FullscreenStatusText::FullscreenStatusText(QObject* parent) : ItemHelper(parent) {}

void FullscreenStatusText::SetTextElement(QQuickItem* element) {
    if (_textElement == element) return;
    _textElement = element;
    _written = false;  // the new element gets the state at the next look
    Q_EMIT textElementChanged();
}

bool FullscreenStatusText::IsFullScreen() const {
    // A query that was set replaces the window check. Otherwise the window is null as long as the
    // element belongs to no scene.
    if (_isFullScreen) return _isFullScreen();
    QQuickItem* element = _textElement ? _textElement.data() : Target();
    QQuickWindow* window = element ? element->window() : nullptr;
    return QtWindowDisplay::IsWindowFullScreen(window);
}

void FullscreenStatusText::OnEnable() {
    if (!_written) Write(IsFullScreen());
}

void FullscreenStatusText::Update() {
    const bool fullScreen = IsFullScreen();
    if (!_written || fullScreen != _lastWritten) Write(fullScreen);
}

void FullscreenStatusText::Write(bool fullScreen) {
    QQuickItem* element = _textElement ? _textElement.data() : Target();
    // Without an element nothing is recorded, so _written stays false and the next Update tries
    // again.
    if (!element) return;
    element->setProperty("text", fullScreen ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    _written = true;
    _lastWritten = fullScreen;
}

}  // namespace com::fendo::quib::tv
