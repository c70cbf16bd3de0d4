#pragma once
#include <QImage>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct mpv_render_context;

namespace com::fendo::quib::tv {

class MpvCore;
class MpvFrameRelay;

// Draws a core's video with libmpv's software renderer on a thread of its
// own into 32-bit premultiplied BGRA pictures (Qt's ARGB32_Premultiplied),
// and keeps the latest one for the surfaces. Each picture carries the load
// generation of the media it came from.
class MpvSoftwareRenderer {
public:
    struct Frame {
        QImage image;
        quint64 generation = 0;
        quint64 serial = 0;  // grows with every new picture
    };

    MpvSoftwareRenderer(std::shared_ptr<MpvCore> core, std::shared_ptr<MpvFrameRelay> relay);
    ~MpvSoftwareRenderer();  // stops the thread and frees the render context
    MpvSoftwareRenderer(const MpvSoftwareRenderer&) = delete;
    MpvSoftwareRenderer& operator=(const MpvSoftwareRenderer&) = delete;

    bool IsValid() const { return _ctx != nullptr; }
    Frame Latest() const;
    // Drops the latest picture (media closed).
    void Clear();
    // Native picture size of the media (0 = unknown) and the largest size a
    // surface shows it at (0 = native); pictures are drawn at the smaller.
    void SetVideoSize(QSize size);
    void SetBoundSize(QSize size);
    // The output draws `generation`'s pictures from now on. A picture drawn
    // before that was known carries the older generation, and while held
    // (paused) no new one replaces it: it is drawn again.
    void Retag(quint64 generation);

private:
    static void OnUpdate(void* self);
    void Run();
    QSize TargetSize() const;
    void Redraw();
    QImage Allocate(QSize size);

    std::shared_ptr<MpvCore> _core;
    std::shared_ptr<MpvFrameRelay> _relay;
    mpv_render_context* _ctx = nullptr;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _updatePending = false;
    bool _redraw = false;
    bool _quit = false;
    Frame _latest;
    QImage _spare;
    quint64 _serial = 0;
    std::atomic<int> _videoW{0}, _videoH{0}, _boundW{0}, _boundH{0};
    std::thread _thread;
};

}  // namespace com::fendo::quib::tv
