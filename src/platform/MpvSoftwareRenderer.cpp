/*
 * Renders a core's video in software on its own thread and keeps the newest picture for the
 * surfaces to fetch with Latest(). libmpv's callback and the size and generation setters only
 * raise flags under _mutex and wake Run(), which does the drawing and then notifies the relay. Two
 * buffers take turns: the replaced picture becomes the spare for the next draw if nobody else
 * holds it. The destructor has to stop the thread before it frees the render context.
 */
#include "platform/MpvSoftwareRenderer.h"

#include <cstdlib>
#include <cstring>
#include <mpv/render.h>

#include "engine/Log.h"
#include "platform/MpvCore.h"
#include "platform/MpvFrameRelay.h"

namespace com::fendo::quib::tv {

namespace {
constexpr int kAlign = 64;
// Memory from aligned_alloc is released with free; QImage calls this when the last copy sharing
// the pixels goes.
void FreeAligned(void* p) { std::free(p); }
}  // namespace

MpvSoftwareRenderer::MpvSoftwareRenderer(std::shared_ptr<MpvCore> core, std::shared_ptr<MpvFrameRelay> relay)
    : _core(std::move(core)), _relay(std::move(relay)) {
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    const int err = mpv_render_context_create(&_ctx, _core->Handle(), params);
    if (err < 0) {
        Log::Error(
            "Video",
            QStringLiteral("Software video output unavailable: %1").arg(QString::fromUtf8(mpv_error_string(err))));
        _ctx = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(_ctx, &MpvSoftwareRenderer::OnUpdate, this);
    // Started last, when the context exists. After a failed creation there is no thread, which the
    // destructor checks with joinable().
    _thread = std::thread([this] { Run(); });
}

MpvSoftwareRenderer::~MpvSoftwareRenderer() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock so that Run() cannot miss it between testing its condition and going
        // to sleep.
        _quit = true;
    }
    _wake.notify_all();
    // Run() uses _ctx without a lock, so it must have ended before the context is freed.
    if (_thread.joinable()) _thread.join();
    if (_ctx) {
        mpv_render_context_set_update_callback(_ctx, nullptr, nullptr);
        mpv_render_context_free(_ctx);  // before the core goes
    }
}

void MpvSoftwareRenderer::OnUpdate(void* self) {
    auto* r = static_cast<MpvSoftwareRenderer*>(self);
    {
        std::lock_guard lock(r->_mutex);
        // Only a flag is set here, as libmpv does not allow calls to its API from this callback;
        // Run() makes them.
        r->_updatePending = true;
    }
    r->_wake.notify_one();
}

MpvSoftwareRenderer::Frame MpvSoftwareRenderer::Latest() const {
    std::lock_guard lock(_mutex);
    return _latest;
}

void MpvSoftwareRenderer::Clear() {
    {
        std::lock_guard lock(_mutex);
        _latest.image = QImage();
        _latest.generation = 0;
        // Dropping the picture also counts as a change, so the serial grows here too.
        _latest.serial = ++_serial;
    }
    // Makes the surfaces repaint without the dropped picture.
    _relay->Notify();
}

void MpvSoftwareRenderer::SetVideoSize(QSize size) {
    // Two separate statements, so that both values are stored; joined with || the height would be
    // skipped whenever the width changed.
    const bool w = _videoW.exchange(size.width()) != size.width();
    const bool h = _videoH.exchange(size.height()) != size.height();
    if (w || h) Redraw();
}

void MpvSoftwareRenderer::SetBoundSize(QSize size) {
    const bool w = _boundW.exchange(size.width()) != size.width();
    const bool h = _boundH.exchange(size.height()) != size.height();
    if (w || h) Redraw();
}

// Draws the current picture again at the new target size.
void MpvSoftwareRenderer::Redraw() {
    {
        std::lock_guard lock(_mutex);
        _redraw = true;
    }
    _wake.notify_one();
}

void MpvSoftwareRenderer::Retag(quint64 generation) {
    {
        std::lock_guard lock(_mutex);
        // A picture being drawn now is stored with the older generation
        // before this flag is read: it is drawn again too.
        if (_latest.generation == generation) return;
        _redraw = true;
    }
    _wake.notify_one();
}

QSize MpvSoftwareRenderer::TargetSize() const {
    QSize video(_videoW, _videoH);
    const QSize bound(_boundW, _boundH);
    if (video.width() <= 0 || video.height() <= 0) video = QSize(640, 360);
    if (bound.width() <= 0 || bound.height() <= 0) return video;
    // Pictures are not enlarged here; a surface larger than the video scales them while painting.
    if (video.width() <= bound.width() && video.height() <= bound.height()) return video;
    // A 3840x2160 video with a bound of 1920x1200 gives 1920x1080.
    QSize fitted = video.scaled(bound, Qt::KeepAspectRatio);
    // Keeps very flat or narrow videos drawable: 4000x20 within 1000x500 scales to 1000x5 and
    // becomes 1000x16.
    return fitted.expandedTo(QSize(16, 16));
}

QImage MpvSoftwareRenderer::Allocate(QSize size) {
    // Rounds each row up to a multiple of 64 bytes: a width of 1366 needs 5464 bytes and gets
    // 5504.
    const qsizetype stride = ((qsizetype(size.width()) * 4 + kAlign - 1) / kAlign) * kAlign;
    const size_t bytes = size_t(stride) * size_t(size.height()) + kAlign;
    // The size is rounded up as well, because aligned_alloc expects a multiple of the alignment.
    void* data = std::aligned_alloc(kAlign, ((bytes + kAlign - 1) / kAlign) * kAlign);
    if (!data) return QImage();
    // The image wraps the buffer without copying it and owns it from here on through the cleanup
    // function.
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied,
                  &FreeAligned, data);
}

void MpvSoftwareRenderer::Run() {
    for (;;) {
        bool redraw = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _quit || _updatePending || _redraw; });
            if (_quit) return;
            // Cleared before the drawing starts, so an update that arrives meanwhile sets it again
            // and the loop runs once more.
            _updatePending = false;
            // With no picture held there is nothing to draw again, so the request is dropped; the
            // next new frame uses the current sizes anyway.
            redraw = _redraw && !_latest.image.isNull();
            _redraw = false;
        }
        const uint64_t flags = mpv_render_context_update(_ctx);
        if (!(flags & MPV_RENDER_UPDATE_FRAME) && !redraw) continue;
        const QSize size = TargetSize();
        QImage target;
        {
            std::lock_guard lock(_mutex);
            // Reuse the spare buffer unless a surface still holds it.
            if (!_spare.isNull() && _spare.size() == size && _spare.isDetached()) target = std::move(_spare);
            // A spare of another size, or one still shared, is let go here; its memory is freed
            // when its last holder releases it.
            _spare = QImage();
        }
        if (target.isNull()) target = Allocate(size);
        if (target.isNull()) continue;
        int wh[2] = {size.width(), size.height()};
        size_t stride = size_t(target.bytesPerLine());
        char format[] = "bgra";
        // Keeps the render call from waiting for the frame's display time.
        int block = 0;
        // Must come before the render call, which consumes the frame this asks about.
        const quint64 generation = _relay->GenerationToDraw(_ctx);
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, wh},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(_ctx, params) < 0) continue;
        {
            std::lock_guard lock(_mutex);
            // A surface that copied this picture through Latest() shares its pixels, hence the
            // isDetached() test before the buffer is drawn into again.
            _spare = std::move(_latest.image);
            _latest.image = std::move(target);
            _latest.generation = generation;
            _latest.serial = ++_serial;
        }
        // Sent after the picture is stored and the lock released, so a surface that reacts finds
        // the new picture.
        _relay->Notify();
    }
}

}  // namespace com::fendo::quib::tv
