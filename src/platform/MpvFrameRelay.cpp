/*
 * Passes news from libmpv's threads to the main thread as queued signals, and works out which load
 * generation the picture about to be drawn belongs to. Notify() folds a burst of calls into one
 * signal through _pending, while GenerationToDraw() moves loadedGeneration up to startedGeneration
 * at the first new frame.
 */
#include "platform/MpvFrameRelay.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mpv/render.h>

namespace com::fendo::quib::tv {

std::shared_ptr<MpvFrameRelay> MpvFrameRelay::Make() {
    return std::shared_ptr<MpvFrameRelay>(new MpvFrameRelay(), [](MpvFrameRelay* r) { r->deleteLater(); });
}

void MpvFrameRelay::Notify() {
    if (_pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a picture announced while the slots run queues another
            // round.
            _pending = false;
            Q_EMIT frameAvailable();
        },
        Qt::QueuedConnection);
}

quint64 MpvFrameRelay::GenerationToDraw(mpv_render_context* ctx) {
    quint64 loaded = loadedGeneration.load();
    const quint64 started = startedGeneration.load();
    if (!ctx || started == 0 || started == loaded) return loaded;
    mpv_render_frame_info info{};
    const mpv_render_param param{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    if (mpv_render_context_get_info(ctx, param) < 0) return loaded;
    const bool fresh = (info.flags & MPV_RENDER_FRAME_INFO_PRESENT) &&
                       !(info.flags & (MPV_RENDER_FRAME_INFO_REDRAW | MPV_RENDER_FRAME_INFO_REPEAT));
    if (!fresh) return loaded;
    // Switching file resets the output's queue: a new frame now is the
    // started file's (the one before is only ever redrawn).
    loadedGeneration.compare_exchange_strong(loaded, started);
    // With loaded 3 and started 4, a fresh frame gives 4. If another thread stored a value
    // meanwhile, the exchange fails and that value is returned.
    return loadedGeneration.load();
}

void MpvFrameRelay::NotifyContextCreated() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT contextCreated(); }, Qt::QueuedConnection);
}

}  // namespace com::fendo::quib::tv
