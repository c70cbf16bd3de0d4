/*
 * Paints the current picture of a player with QPainter, centred on black. Signals from the relay
 * and the player only schedule a repaint; paint() then fetches the picture, from the software
 * renderer if there is one or else from the player, and drops it if its generation is not the
 * player's current one. Changes of size, visibility or window go back to the player as the bound
 * for its pictures.
 */
#include "platform/MpvPaintedItem.h"

#include <QPainter>
#include <QQuickWindow>

#include "platform/MpvFrameRelay.h"
#include "platform/MpvSoftwareRenderer.h"
#include "platform/MpvVideoPlayer.h"

namespace com::fendo::quib::tv {

MpvPaintedItem::MpvPaintedItem(MpvVideoPlayer* player, QQuickItem* parent)
    : QQuickPaintedItem(parent), _player(player) {
    // Promises that paint() covers the whole item, which is why paint() fills the area before any
    // early return.
    setOpaquePainting(true);
    setFillColor(Qt::black);
    if (!player) return;
    if (auto relay = player->Relay()) connect(relay.get(), &MpvFrameRelay::frameAvailable, this, [this] { update(); });
    connect(player, &VideoPlayer::firstFrameReady, this, [this] { update(); });
    // Repaints on closing as well, which leaves the item black.
    connect(player, &VideoPlayer::mediaOpenChanged, this, [this] { update(); });
}

void MpvPaintedItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) ReportBound();
    update();
}

void MpvPaintedItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // A move to another window can change the pixel ratio, and so the bound.
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) ReportBound();
}

// The shown surface decides the size pictures are drawn at (one screen
// shows the shared player at a time).
void MpvPaintedItem::ReportBound() {
    // A hidden or empty item keeps quiet, so it does not overwrite the bound set by the visible
    // one.
    if (!_player || !isVisible() || width() <= 0 || height() <= 0) return;
    // The bound is in device pixels: an item of 960x540 at ratio 2 reports 1920x1080.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    _player->SetSurfaceBound((size() * dpr).toSize());
}

// Runs while the main thread waits (scene graph sync), so the player may be read.
void MpvPaintedItem::paint(QPainter* painter) {
    const QRectF area = boundingRect();
    painter->fillRect(area, Qt::black);
    if (!_player || !_player->IsMediaOpen()) return;
    QImage image;
    quint64 generation = 0;
    if (auto* sw = _player->SoftwareRenderer()) {
        auto frame = sw->Latest();
        image = std::move(frame.image);
        generation = frame.generation;
    } else {
        image = _player->CurrentPicture();
        generation = image.isNull() ? 0 : _player->Generation();
    }
    // While the media changes, a picture of the previous load may still be held; the item stays
    // black instead of showing it.
    if (image.isNull() || generation != _player->Generation()) return;
    const QSizeF fitted = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    // A 1440x1080 picture in a 1920x1080 area keeps its size and starts at x = 960 - 720 = 240.
    const QRectF target(area.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, image.size() != fitted.toSize());
    painter->drawImage(target, image);
    // Reports once per generation; later repaints of the same media are silent.
    if (_reported != generation) {
        _reported = generation;
        // Queued, so that the receivers run on their own thread after this paint, not inside it.
        QMetaObject::invokeMethod(
            _player.data(),
            [p = _player, generation] {
                if (p) p->ReportFramePresented(generation);
            },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            this,
            [i = QPointer<MpvPaintedItem>(this), generation] {
                if (i) Q_EMIT i->picturePresented(generation);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace com::fendo::quib::tv
