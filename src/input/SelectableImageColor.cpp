/*
 * Repaints one item's `color` property as the watched element is shown, gains or loses focus, or
 * is pressed. The focus signal of the current target leads to OnFocusChanged(), and the colour
 * changes end in Paint(). The colour setters store and notify without repainting, so a new colour
 * shows at the next such event.
 */
#include "input/SelectableImageColor.h"

namespace com::fendo::quib::tv {

SelectableImageColor::SelectableImageColor(QObject* parent) : ItemHelper(parent) {
    // A virtual call made by the base constructor would not reach this class's override, so a
    // target that is already known is connected here.
    if (Target()) OnTargetChanged(nullptr);
}

void SelectableImageColor::SetImageTarget(QQuickItem* item) {
    _imageTarget = item;
    Q_EMIT colorsChanged();
}
void SelectableImageColor::SetNormalColor(const QColor& c) {
    _normalColor = c;
    Q_EMIT colorsChanged();
}
void SelectableImageColor::SetPressedColor(const QColor& c) {
    _pressedColor = c;
    Q_EMIT colorsChanged();
}
void SelectableImageColor::SetHighlightedColor(const QColor& c) {
    _highlightedColor = c;
    Q_EMIT colorsChanged();
}

void SelectableImageColor::OnTargetChanged(QQuickItem* previous) {
    // Without this the old element's focus changes would keep repainting the picture.
    if (previous) disconnect(previous, &QQuickItem::activeFocusChanged, this, nullptr);
    if (QQuickItem* t = Target())
        connect(t, &QQuickItem::activeFocusChanged, this, &SelectableImageColor::OnFocusChanged);
}

void SelectableImageColor::OnFocusChanged() {
    QQuickItem* t = Target();
    Paint(t && t->hasActiveFocus() ? _highlightedColor : _normalColor);
}

void SelectableImageColor::Paint(const QColor& color) {
    if (QQuickItem* image = ImageTarget()) image->setProperty("color", color);
}

// With main colour (10, 20, 30), a pressed colour of alpha 128 becomes (10, 20, 30, 128).
void SelectableImageColor::SetColors(const QColor& mainColor) {
    const auto withRgb = [&](const QColor& c) {
        return QColor(mainColor.red(), mainColor.green(), mainColor.blue(), c.alpha());
    };
    _normalColor = withRgb(_normalColor);
    _pressedColor = withRgb(_pressedColor);
    _highlightedColor = withRgb(_highlightedColor);
    Paint(_normalColor);
    Q_EMIT colorsChanged();
}

}  // namespace com::fendo::quib::tv
