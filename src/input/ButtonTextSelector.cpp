/*
 * Restyles a label as its target gains or loses active focus. The target's activeFocusChanged
 * signal reaches OnFocusChanged, which picks one of two style writers; both do nothing without a
 * label. The plain setters only store and notify, so a new style shows at the next focus change or
 * disable.
 */
#include "input/ButtonTextSelector.h"

namespace com::fendo::quib::tv {

ButtonTextSelector::ButtonTextSelector(QObject* parent) : ItemHelper(parent) {
    // A virtual call made inside the base constructor would not reach this class's override, so a
    // target already set there is connected here.
    if (Target()) OnTargetChanged(nullptr);
}

void ButtonTextSelector::SetColorSelected(const QColor& c) {
    _colorSelected = c;
    Q_EMIT stylesChanged();
}
void ButtonTextSelector::SetColorDeselected(const QColor& c) {
    _colorDeselected = c;
    Q_EMIT stylesChanged();
}
void ButtonTextSelector::SetFontSelected(const QFont& f) {
    _fontSelected = f;
    // Without this flag, an unset font would replace the label's own with a default QFont.
    _hasFontSelected = true;
    Q_EMIT stylesChanged();
}
void ButtonTextSelector::SetFontDeselected(const QFont& f) {
    _fontDeselected = f;
    _hasFontDeselected = true;
    Q_EMIT stylesChanged();
}
void ButtonTextSelector::SetButtonText(QQuickItem* text) {
    _buttonText = text;
    Q_EMIT stylesChanged();
}

QQuickItem* ButtonTextSelector::FindText(QQuickItem* root) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->inherits("QQuickText")) return child;
        if (QQuickItem* found = FindText(child)) return found;
    }
    return nullptr;
}

void ButtonTextSelector::componentComplete() {
    ItemHelper::componentComplete();
    // Runs once QML has assigned the properties, so an explicit buttonText wins over the search.
    if (!_buttonText) _buttonText = FindText(Target());
}

void ButtonTextSelector::OnTargetChanged(QQuickItem* previous) {
    if (previous) disconnect(previous, &QQuickItem::activeFocusChanged, this, nullptr);
    if (QQuickItem* t = Target())
        connect(t, &QQuickItem::activeFocusChanged, this, &ButtonTextSelector::OnFocusChanged);
}

void ButtonTextSelector::OnFocusChanged() {
    QQuickItem* t = Target();
    if (t && t->hasActiveFocus()) {
        ApplySelected();
    } else {
        ApplyDeselected();
    }
}

void ButtonTextSelector::OnDisable() { ApplyDeselected(); }

void ButtonTextSelector::ApplySelected() {
    if (!_buttonText) return;
    _buttonText->setProperty("color", _colorSelected);
    if (_hasFontSelected) _buttonText->setProperty("font", _fontSelected);
}

void ButtonTextSelector::ApplyDeselected() {
    if (!_buttonText) return;
    _buttonText->setProperty("color", _colorDeselected);
    if (_hasFontDeselected) _buttonText->setProperty("font", _fontDeselected);
}

void ButtonTextSelector::SetMainColor(const QColor& color) {
    const QColor old = _colorSelected;
    // Keeps the old alpha: (255, 0, 0, 255) over an alpha of 128 gives (255, 0, 0, 128).
    _colorSelected = QColor(color.red(), color.green(), color.blue(), old.alpha());
    // A label showing any other colour, such as a differing deselected one, is left alone.
    if (_buttonText && _buttonText->property("color").value<QColor>() == old)
        _buttonText->setProperty("color", _colorSelected);
    Q_EMIT stylesChanged();
}

}  // namespace com::fendo::quib::tv
