#pragma once
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Focus and press tint of an element's picture: `imageTarget` (by default the
// element; any item with a `color` property) takes normalColor when the
// element is shown, on losing focus and on pointer up, highlightedColor on
// receiving focus, pressedColor on pointer down. SetColors() is the colour
// scheme's hook: all three take the main colour's red, green and blue and
// keep their own alpha.
//
// QML: Rectangle { id: bg; SelectableImageColor { normalColor: ...; highlightedColor: ... } }
//      (forward MouseArea onPressed/onReleased to PointerDown()/PointerUp())
class SelectableImageColor : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* imageTarget READ ImageTarget WRITE SetImageTarget NOTIFY colorsChanged)
    Q_PROPERTY(QColor normalColor READ NormalColor WRITE SetNormalColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor pressedColor READ PressedColor WRITE SetPressedColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor highlightedColor READ HighlightedColor WRITE SetHighlightedColor NOTIFY colorsChanged)

public:
    explicit SelectableImageColor(QObject* parent = nullptr);

    QQuickItem* ImageTarget() const { return _imageTarget ? _imageTarget.data() : Target(); }
    void SetImageTarget(QQuickItem* item);
    QColor NormalColor() const { return _normalColor; }
    void SetNormalColor(const QColor& c);
    QColor PressedColor() const { return _pressedColor; }
    void SetPressedColor(const QColor& c);
    QColor HighlightedColor() const { return _highlightedColor; }
    void SetHighlightedColor(const QColor& c);

    Q_INVOKABLE void SetColors(const QColor& mainColor);
    Q_INVOKABLE void PointerDown() { Paint(_pressedColor); }
    Q_INVOKABLE void PointerUp() { Paint(_normalColor); }

Q_SIGNALS:
    void colorsChanged();

protected:
    void OnEnable() override { Paint(_normalColor); }
    void OnTargetChanged(QQuickItem* previous) override;

private:
    void OnFocusChanged();
    void Paint(const QColor& color);

    QPointer<QQuickItem> _imageTarget;
    QColor _normalColor{Qt::white};
    QColor _pressedColor{Qt::lightGray};
    QColor _highlightedColor{Qt::white};
};

}  // namespace com::fendo::quib::tv
