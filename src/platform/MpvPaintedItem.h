#pragma once
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

class MpvVideoPlayer;

// Paints a player's software pictures (or a stills player's still) into the
// item, aspect kept, black around. Used when the scene graph draws in
// software (offscreen, no OpenGL). Child of a VideoSurface.
class MpvPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    MpvPaintedItem(MpvVideoPlayer* player, QQuickItem* parent);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    // This item painted the first picture of the media of load `generation`.
    void picturePresented(quint64 generation);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void ReportBound();
    QPointer<MpvVideoPlayer> _player;
    quint64 _reported = 0;
};

}  // namespace com::fendo::quib::tv
