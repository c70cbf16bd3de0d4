#include "platform/MpvPaintedItem.h"

#include <QPainter>
#include <QQuickWindow>

#include "platform/MpvFrameRelay.h"
#include "platform/MpvSoftwareRenderer.h"
#include "platform/MpvVideoPlayer.h"

namespace com::fendo::quib::tv {

MpvPaintedItem::MpvPaintedItem(MpvVideoPlayer* player, QQuickItem* parent) : QQuickPaintedItem(parent), _player(player) {
    setOpaquePainting(true);
    setFillColor(Qt::black);
    if (!player) return;
    if (auto relay = player->Relay()) connect(relay.get(), &MpvFrameRelay::frameAvailable, this, [this] { update(); });
    connect(player, &VideoPlayer::firstFrameReady, this, [this] { update(); });
    connect(player, &VideoPlayer::mediaOpenChanged, this, [this] { update(); });
}

void MpvPaintedItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (_player && newGeometry.size() != oldGeometry.size()) {
        const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        _player->SetSurfaceBound((newGeometry.size() * dpr).toSize());
    }
    update();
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
    if (image.isNull() || generation != _player->Generation()) return;
    const QSizeF fitted = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, image.size() != fitted.toSize());
    painter->drawImage(target, image);
    if (_reported != generation) {
        _reported = generation;
        QMetaObject::invokeMethod(_player.data(), [p = _player, generation] {
            if (p) p->ReportFramePresented(generation);
        }, Qt::QueuedConnection);
    }
}

}  // namespace com::fendo::quib::tv
