#include "platform/MpvFboItem.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>

#include "platform/MpvFrameRelay.h"
#include "platform/MpvGlContext.h"
#include "platform/MpvVideoPlayer.h"

namespace com::fendo::quib::tv {

namespace {
class MpvFboRenderer : public QQuickFramebufferObject::Renderer {
public:
    // Render thread, main thread blocked.
    void synchronize(QQuickFramebufferObject* item) override {
        auto* fbo = static_cast<MpvFboItem*>(item);
        MpvVideoPlayer* player = fbo->Player();
        if (_drawn && player) {
            const quint64 generation = _drawn;
            QMetaObject::invokeMethod(
                player,
                [p = QPointer<MpvVideoPlayer>(player), generation] {
                    if (p) p->ReportFramePresented(generation);
                },
                Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                fbo,
                [i = QPointer<MpvFboItem>(fbo), generation] {
                    if (i) Q_EMIT i->picturePresented(generation);
                },
                Qt::QueuedConnection);
        }
        _drawn = 0;
        _item = fbo;
        if (!_ctx && player) _ctx = player->AcquireGlContext(fbo->window());
        _open = player && player->IsMediaOpen();
        _generation = player ? player->Generation() : 0;
    }

    void render() override {
        QOpenGLFramebufferObject* target = framebufferObject();
        if (!_ctx || !_open) {
            target->bind();
            glClear();
            return;
        }
        quint64 shown = 0;
        const quint64 drawn = _ctx->Render(target->handle(), target->size(), false, &shown);
        if (shown != _generation) {
            // Until the open media's first frame the output still holds the
            // previous media's last picture (a channel change): black instead.
            target->bind();
            glClear();
            return;
        }
        if (drawn && drawn == _generation) {
            _drawn = drawn;
            // The item's next frame synchronises, which reports the picture (the
            // renderer's own update() may render again without a sync, and media
            // held at its first picture brings no further frame).
            QMetaObject::invokeMethod(
                _item.data(),
                [i = _item] {
                    if (i) i->update();
                },
                Qt::QueuedConnection);
        }
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        return new QOpenGLFramebufferObject(size);
    }

private:
    void glClear() {
        if (auto* gl = QOpenGLContext::currentContext()) {
            auto* f = gl->functions();
            f->glClearColor(0, 0, 0, 1);
            f->glClear(GL_COLOR_BUFFER_BIT);
        }
    }

    std::shared_ptr<MpvGlContext> _ctx;  // the player's; released here, on the render thread
    bool _open = false;
    quint64 _generation = 0;
    quint64 _drawn = 0;
    QPointer<MpvFboItem> _item;
};
}  // namespace

MpvFboItem::MpvFboItem(MpvVideoPlayer* player, QQuickItem* parent) : QQuickFramebufferObject(parent), _player(player) {
    if (!player) return;
    if (auto relay = player->Relay()) connect(relay.get(), &MpvFrameRelay::frameAvailable, this, [this] { update(); });
    connect(player, &VideoPlayer::mediaOpenChanged, this, [this] { update(); });
}

QQuickFramebufferObject::Renderer* MpvFboItem::createRenderer() const { return new MpvFboRenderer(); }

}  // namespace com::fendo::quib::tv
