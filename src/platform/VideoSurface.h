#pragma once
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

class VideoPlayer;
class MpvVideoPlayer;

// QML "VideoSurface": shows a video player's picture, keeping its aspect
// ratio (black bars). It draws through OpenGL when the player renders with
// OpenGL (the scene graph runs on OpenGL), else it paints the player's
// software pictures, or a stills player's still.
//
//     VideoSurface { anchors.fill: parent; player: VideoPlayers.shared }
//
// Properties: `player` (a VideoPlayer; null shows black), `renderPath`
// ("opengl", "software", "stills" or "" without a player), `hasPicture`
// (a picture of the open media has been drawn).
class VideoSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("platform/VideoPlayer.h")
    Q_PROPERTY(VideoPlayer* player READ Player WRITE SetPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString renderPath READ RenderPath NOTIFY playerChanged)
    Q_PROPERTY(bool hasPicture READ HasPicture NOTIFY hasPictureChanged)

public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    ~VideoSurface() override;

    void SetPlayer(VideoPlayer* player);
    VideoPlayer* Player() const { return _player; }
    QString RenderPath() const;
    bool HasPicture() const { return _hasPicture; }

Q_SIGNALS:
    void playerChanged();
    void hasPictureChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void Rebuild();
    void SetHasPicture(bool on);

    QPointer<VideoPlayer> _player;
    QPointer<QQuickItem> _view;
    bool _hasPicture = false;
    QMetaObject::Connection _openConn, _presentConn;
};

}  // namespace com::fendo::quib::tv
