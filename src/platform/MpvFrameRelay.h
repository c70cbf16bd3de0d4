#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

struct mpv_render_context;

namespace com::fendo::quib::tv {

// Carries "a new picture can be drawn" from libmpv's threads to the surfaces
// on the main thread. Lives on the main thread; shared by the player and its
// render contexts (Make() gives a pointer whose last owner deletes it on the
// main thread), so a render context never notifies a deleted object.
class MpvFrameRelay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    static std::shared_ptr<MpvFrameRelay> Make();

    // Any thread. Coalesces: one queued notification at a time.
    void Notify();
    // Any thread: the render context was (re)created for a core that may
    // already be playing; the player reopens its media so video comes back.
    void NotifyContextCreated();

    // Load generation of the media whose pictures the output draws now
    // (written by the player's event thread, read by the renderers).
    std::atomic<quint64> loadedGeneration{0};
    // Load generation of the media whose file has started (event thread):
    // until its first picture the output may still redraw the media before.
    std::atomic<quint64> startedGeneration{0};

    // Render thread, just before `ctx` draws: the generation of the picture
    // it is about to draw. The first new frame (not a redraw) after a file
    // started is that file's first picture: from it on the new generation.
    quint64 GenerationToDraw(mpv_render_context* ctx);

Q_SIGNALS:
    void frameAvailable();
    void contextCreated();

private:
    MpvFrameRelay() = default;
    std::atomic<bool> _pending{false};
};

}  // namespace com::fendo::quib::tv
