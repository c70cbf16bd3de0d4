#pragma once
#include <QPointer>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Up/Down between the fields of a form. `items` is the form's vertical
// navigation order (text fields and buttons); each frame, unless the
// on-screen keyboard shows, DownArrow moves the focus to the next active
// element after the focused one and UpArrow to the previous one. A text
// field that gets the focus this way is made ready for typing.
// The listed elements should not also move focus on Up/Down themselves
// (no KeyNavigation.up/down), or a key would move twice.
//
// QML: Column { InputFieldArrowKeysHelper { items: [userField, passwordField, signInButton] } ... }
class InputFieldArrowKeysHelper : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QQuickItem> items READ Items)

public:
    explicit InputFieldArrowKeysHelper(QObject* parent = nullptr);

    QQmlListProperty<QQuickItem> Items();
    void SetItems(const std::vector<QQuickItem*>& items);

    // The navigation neighbour of `item` (or of the listed element that
    // contains it) below or above; nullptr when there is none.
    QQuickItem* Neighbour(QQuickItem* item, bool below) const;

protected:
    void Update() override;

private:
    static void Append(QQmlListProperty<QQuickItem>* list, QQuickItem* item);
    static qsizetype Count(QQmlListProperty<QQuickItem>* list);
    static QQuickItem* At(QQmlListProperty<QQuickItem>* list, qsizetype index);
    static void Clear(QQmlListProperty<QQuickItem>* list);

    std::vector<QPointer<QQuickItem>> _items;
};

}  // namespace com::fendo::quib::tv
