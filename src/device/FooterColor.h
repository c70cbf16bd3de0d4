#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// Paints the player footer's buttons for the cast state: opaque white
// while a receiver is connected, the accent colour (its alpha included)
// otherwise. The view binds its button pictures to `buttonColor`, or hands
// them over as `buttonImages` (items with a `color`), which are painted
// directly.
class FooterColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QColor buttonColor READ ButtonColor NOTIFY buttonColorChanged)
    Q_PROPERTY(QList<QObject*> buttonImages READ ButtonImages WRITE SetButtonImages NOTIFY buttonImagesChanged)

public:
    explicit FooterColor(QObject* parent = nullptr);

    void SetButtonColors(bool isCastConnected);
    // The colour used when no receiver is connected (the accent colour unless set).
    void SetMainColor(const QColor& color);

    QColor ButtonColor() const { return _buttonColor; }
    QList<QObject*> ButtonImages() const { return _buttonImages; }
    void SetButtonImages(const QList<QObject*>& images);

Q_SIGNALS:
    void buttonColorChanged();
    void buttonImagesChanged();

private:
    void Paint();

    QList<QObject*> _buttonImages;
    QColor _mainColor;
    QColor _buttonColor;
    bool _hasMainColor = false;
};

}  // namespace com::fendo::quib::tv
