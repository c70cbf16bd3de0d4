/*
 * Shows a player's picture through a child item; the surface itself draws nothing. SetPlayer moves
 * two signal connections to the new player and lets Rebuild create the child that suits the
 * player's output and render API. The hasPicture flag falls when the media's open state changes
 * and rises on the player's first frame signal, or on a picture the child reports for media that
 * was already playing.
 */
#include "platform/VideoSurface.h"

#include "engine/Log.h"
#include "platform/MpvFboItem.h"
#include "platform/MpvPaintedItem.h"
#include "platform/MpvVideoPlayer.h"

namespace com::fendo::quib::tv {

VideoSurface::VideoSurface(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, false); }

VideoSurface::~VideoSurface() = default;

void VideoSurface::SetPlayer(VideoPlayer* player) {
    if (_player == player) return;
    // On the first call the connection is still empty and disconnecting it does nothing. Later,
    // this keeps the former player from changing hasPicture.
    disconnect(_openConn);
    disconnect(_presentConn);
    _player = player;
    SetHasPicture(false);
    if (auto* mpv = qobject_cast<MpvVideoPlayer*>(player)) {
        _openConn = connect(mpv, &VideoPlayer::mediaOpenChanged, this, [this] { SetHasPicture(false); });
        _presentConn = connect(mpv, &MpvVideoPlayer::firstFramePresented, this, [this] { SetHasPicture(true); });
    } else if (player) {
        _openConn = connect(player, &VideoPlayer::mediaOpenChanged, this, [this] { SetHasPicture(false); });
        _presentConn = connect(player, &VideoPlayer::firstFrameReady, this, [this] { SetHasPicture(true); });
    }
    Rebuild();
    Q_EMIT playerChanged();
}

QString VideoSurface::RenderPath() const {
    if (qobject_cast<MpvFboItem*>(_view.data())) return QStringLiteral("opengl");
    auto* mpv = qobject_cast<MpvVideoPlayer*>(_player.data());
    if (!mpv || !_view) return QString();
    // An mpv player without a software renderer, shown by the painting item, is the stills case.
    return mpv->SoftwareRenderer() ? QStringLiteral("software") : QStringLiteral("stills");
}

void VideoSurface::SetHasPicture(bool on) {
    if (_hasPicture == on) return;
    _hasPicture = on;
    Q_EMIT hasPictureChanged();
}

void VideoSurface::Rebuild() {
    if (_view) {
        // Unparenting takes the old view out of the scene at once, while deleteLater waits for the
        // event loop.
        _view->setParentItem(nullptr);
        _view->deleteLater();
        _view = nullptr;
    }
    auto* mpv = qobject_cast<MpvVideoPlayer*>(_player.data());
    if (!mpv || !mpv->IsValid()) return;
    const auto& o = mpv->GetOptions();
    // A surface attached to media already playing has its picture once it
    // draws one itself (the player reports only the first of each media).
    auto own = [this, p = QPointer<MpvVideoPlayer>(mpv)](quint64 generation) {
        // Drops a picture that comes from a replaced player or belongs to an earlier generation of
        // media.
        if (p && p == _player && p->IsMediaOpen() && p->IsFirstFrameReady() && generation == p->Generation())
            SetHasPicture(true);
    };
    if (o.output == MpvVideoPlayer::Output::Video && o.renderApi == MpvVideoPlayer::RenderApi::OpenGl) {
        auto* item = new MpvFboItem(mpv, this);
        connect(item, &MpvFboItem::picturePresented, this, own);
        _view = item;
    } else {
        auto* item = new MpvPaintedItem(mpv, this);
        connect(item, &MpvPaintedItem::picturePresented, this, own);
        _view = item;
    }
    // geometryChange forwards later resizes only, so a new view must get the current size here.
    _view->setSize(size());
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (_view) _view->setSize(newGeometry.size());
}

}  // namespace com::fendo::quib::tv
