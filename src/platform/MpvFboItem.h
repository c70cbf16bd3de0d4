#pragma once
#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

class MpvVideoPlayer;

// Draws a player through libmpv's OpenGL render API into the item's
// framebuffer on the OpenGL scene graph. Child of a VideoSurface.
class MpvFboItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    MpvFboItem(MpvVideoPlayer* player, QQuickItem* parent);
    Renderer* createRenderer() const override;
    MpvVideoPlayer* Player() const { return _player; }

Q_SIGNALS:
    // This item drew a new picture of the media of load `generation`.
    void picturePresented(quint64 generation);

private:
    QPointer<MpvVideoPlayer> _player;
};

}  // namespace com::fendo::quib::tv
