#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "engine/QmlModule.h"

class QQmlEngine;
class QJSEngine;

namespace com::fendo::quib::tv {

// The UI focus as the input layer and the focus helpers see it: a thin facade
// over the application window's active focus item.
//
// - The "selected" element is the window's activeFocusItem; nothing is
//   selected when there is none or it is the window's content item.
// - Moves, submit and cancel are delivered to the selected element exactly as
//   the keyboard would deliver them: a synthetic press and release of
//   Left/Right/Up/Down, Return or Escape sent through the window, so Keys
//   handlers, KeyNavigation and list views react to a controller the same
//   way as to a keyboard. The input layer does not count these synthetic keys
//   as key presses.
//
// QML: singleton `EventSystem` with `currentSelected` and `setSelected(item)`.
class EventSystem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickItem* currentSelected READ CurrentSelected NOTIFY currentSelectedChanged)
    Q_PROPERTY(QQuickWindow* window READ Window WRITE SetWindow NOTIFY windowChanged)

public:
    enum class MoveDirection { Left, Right, Up, Down };
    Q_ENUM(MoveDirection)

    static EventSystem& Instance();
    static EventSystem* create(QQmlEngine*, QJSEngine*) {
        KeepCppOwnership(&Instance());
        return &Instance();
    }

    // The window whose focus is used: the one set, else the focused Qt Quick
    // window, else the first top-level Qt Quick window.
    QQuickWindow* Window() const;
    void SetWindow(QQuickWindow* window);

    QQuickItem* CurrentSelected() const;
    // Gives `item` the active focus; nullptr clears the focus.
    Q_INVOKABLE void SetSelected(QQuickItem* item);
    Q_INVOKABLE void setSelected(QQuickItem* item) { SetSelected(item); }

    void SendMove(MoveDirection direction);
    void SendSubmit();
    void SendCancel();

    // Visible (in its whole parent chain) and enabled.
    static bool IsActive(const QQuickItem* item);
    // A text input or text edit.
    static bool IsTextInput(const QQuickItem* item);

    // True while a synthetic key is being delivered.
    bool IsSendingSynthetic() const { return _sending > 0; }

Q_SIGNALS:
    void currentSelectedChanged();
    void windowChanged();

private:
    EventSystem() = default;
    void SendKey(int qtKey);
    void Track(QQuickWindow* window) const;

    QPointer<QQuickWindow> _window;
    mutable QPointer<QQuickWindow> _tracked;
    int _sending = 0;
};

}  // namespace com::fendo::quib::tv
