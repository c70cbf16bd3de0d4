/*
 * Finds the item that has the focus and steers it, either by giving focus directly or by sending
 * key events to its window. Reads, clearing and synthetic keys go through Window(), which picks a
 * window and ties the focus-change signal to it, so even a plain read can move that connection.
 * The selection itself is not stored here but read from the window on each call.
 */
#include "input/EventSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace com::fendo::quib::tv {

EventSystem& EventSystem::Instance() {
    static auto* system = new EventSystem();  // lives for the process
    return *system;
}

// A window found by fallback is not kept in _window, so the search runs again on the next call and
// may settle on a different window.
QQuickWindow* EventSystem::Window() const {
    QQuickWindow* window = _window;
    if (!window) window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    if (!window) {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (auto* q = qobject_cast<QQuickWindow*>(w)) {
                window = q;
                break;
            }
        }
    }
    Track(window);
    return window;
}

void EventSystem::Track(QQuickWindow* window) const {
    if (_tracked == window) return;
    // Drops only the connections from the old window to this object. Without this, focus changes
    // in the old window would still be announced here.
    if (_tracked) disconnect(_tracked, nullptr, this, nullptr);
    _tracked = window;
    if (window) connect(window, &QQuickWindow::activeFocusItemChanged, this, &EventSystem::currentSelectedChanged);
}

void EventSystem::SetWindow(QQuickWindow* window) {
    if (_window == window) return;
    _window = window;
    Track(window);
    Q_EMIT windowChanged();
    // The new window can have another focused item without any focus change taking place in it, so
    // the signal is sent by hand.
    Q_EMIT currentSelectedChanged();
}

QQuickItem* EventSystem::CurrentSelected() const {
    QQuickWindow* window = Window();
    if (!window) return nullptr;
    QQuickItem* item = window->activeFocusItem();
    if (!item || item == window->contentItem()) return nullptr;
    return item;
}

void EventSystem::SetSelected(QQuickItem* item) {
    if (item) {
        if (item->window() && item->window() != _window && !_window) Track(item->window());
        item->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    // Clear: take the focus off the chain of focus scopes up to the root.
    for (int guard = 0; guard < 64; ++guard) {
        QQuickItem* current = CurrentSelected();
        if (!current) break;
        current->setFocus(false);
        // Focus that did not move would not move in another round either.
        if (CurrentSelected() == current) break;
    }
}

void EventSystem::SendKey(int qtKey) {
    QQuickWindow* window = Window();
    if (!window) return;
    // A count, not a flag, because a key handler may send a further key before the outer one
    // returns. sendEvent is synchronous, so the count covers the whole delivery.
    ++_sending;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    --_sending;
}

void EventSystem::SendMove(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left:
            SendKey(Qt::Key_Left);
            break;
        case MoveDirection::Right:
            SendKey(Qt::Key_Right);
            break;
        case MoveDirection::Up:
            SendKey(Qt::Key_Up);
            break;
        case MoveDirection::Down:
            SendKey(Qt::Key_Down);
            break;
    }
}

void EventSystem::SendSubmit() { SendKey(Qt::Key_Return); }

void EventSystem::SendCancel() { SendKey(Qt::Key_Escape); }

bool EventSystem::IsActive(const QQuickItem* item) { return item && item->isVisible() && item->isEnabled(); }

bool EventSystem::IsTextInput(const QQuickItem* item) {
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

}  // namespace com::fendo::quib::tv
