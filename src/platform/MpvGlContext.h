#pragma once
#include <QSize>
#include <atomic>
#include <memory>

struct mpv_render_context;

namespace com::fendo::quib::tv {

class MpvCore;
class MpvFrameRelay;

// libmpv's OpenGL render context for one core, made and used on the scene
// graph's render thread in its OpenGL context. Shared by the surfaces that
// show the same player; the last one to let go frees it there (with the
// OpenGL context current), before the core.
class MpvGlContext {
public:
    // Needs a current OpenGL context. Null when libmpv refuses it.
    static std::shared_ptr<MpvGlContext> Create(std::shared_ptr<MpvCore> core, std::shared_ptr<MpvFrameRelay> relay);
    ~MpvGlContext();
    MpvGlContext(const MpvGlContext&) = delete;
    MpvGlContext& operator=(const MpvGlContext&) = delete;

    // Draws the current picture into framebuffer `fbo` of `size`. Returns the
    // load generation of the media drawn when a new picture was drawn, else 0.
    // `shownGeneration` (optional): the load generation of the media whose
    // picture the target now holds (0 when nothing was drawn).
    quint64 Render(unsigned int fbo, QSize size, bool flipY, quint64* shownGeneration = nullptr);

private:
    MpvGlContext() = default;
    static void OnUpdate(void* self);

    std::shared_ptr<MpvCore> _core;
    std::shared_ptr<MpvFrameRelay> _relay;
    mpv_render_context* _ctx = nullptr;
    quint64 _lastGeneration = 0;  // render thread only
};

}  // namespace com::fendo::quib::tv
