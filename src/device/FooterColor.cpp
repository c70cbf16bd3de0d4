/*
 * Chooses the footer button colour from the cast state and pushes it to the registered images.
 */
#include "device/FooterColor.h"

#include <QVariant>

#include "device/ColorSchemeManager.h"

namespace com::fendo::quib::tv {

FooterColor::FooterColor(QObject* parent) : QObject(parent) {}

void FooterColor::SetMainColor(const QColor& color) {
    _mainColor = color;
    // Takes effect at the next SetButtonColors(false); nothing is repainted here.
    _hasMainColor = true;
}

void FooterColor::SetButtonColors(bool isCastConnected) {
    QColor next;
    if (isCastConnected) {
        next = QColor(255, 255, 255, 255);
    } else {
        next = _hasMainColor ? _mainColor : ColorSchemeManager::AccentColor();
    }
    if (next != _buttonColor) {
        _buttonColor = next;
        Q_EMIT buttonColorChanged();
    }
    // Runs even when the colour is unchanged, which restores images whose colour was altered
    // elsewhere.
    Paint();
}

void FooterColor::SetButtonImages(const QList<QObject*>& images) {
    _buttonImages = images;
    Q_EMIT buttonImagesChanged();
    // Until SetButtonColors() has run the colour is invalid, and new images keep their own.
    if (_buttonColor.isValid()) Paint();
}

void FooterColor::Paint() {
    for (QObject* image : _buttonImages)
        if (image) image->setProperty("color", _buttonColor);
}

}  // namespace com::fendo::quib::tv
