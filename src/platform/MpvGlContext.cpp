/*
 * Ties one mpv core to the OpenGL context current on the calling thread and draws its video into a
 * given framebuffer. libmpv's update callback goes through OnUpdate() to the relay; a later
 * Render() collects the update flags, asks the relay for the picture's generation and draws.
 * Create() hands out an object only once the render context exists.
 */
#include "platform/MpvGlContext.h"

#include <QOpenGLContext>
#include <mpv/render_gl.h>

#include "engine/Log.h"
#include "platform/MpvCore.h"
#include "platform/MpvFrameRelay.h"

namespace com::fendo::quib::tv {

namespace {
void* GetProcAddress(void*, const char* name) {
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(QByteArray(name))) : nullptr;
}
}  // namespace

std::shared_ptr<MpvGlContext> MpvGlContext::Create(std::shared_ptr<MpvCore> core,
                                                   std::shared_ptr<MpvFrameRelay> relay) {
    if (!core || !QOpenGLContext::currentContext()) return nullptr;
    std::shared_ptr<MpvGlContext> self(new MpvGlContext());
    self->_core = std::move(core);
    self->_relay = std::move(relay);
    mpv_opengl_init_params gl{&GetProcAddress, nullptr};
    char api[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    const int err = mpv_render_context_create(&self->_ctx, self->_core->Handle(), params);
    if (err < 0) {
        Log::Error("Video",
                   QStringLiteral("OpenGL video output unavailable: %1").arg(QString::fromUtf8(mpv_error_string(err))));
        // The destructor runs on this return and must find no context to free.
        self->_ctx = nullptr;
        return nullptr;
    }
    // The callback holds a plain pointer, which stays valid because the destructor unregisters it
    // before the object goes.
    mpv_render_context_set_update_callback(self->_ctx, &MpvGlContext::OnUpdate, self.get());
    return self;
}

MpvGlContext::~MpvGlContext() {
    if (!_ctx) return;
    // Unregistered first so that no update reaches OnUpdate() during the teardown. _core is a
    // member, so it is released after this body and the core is still there when the context is
    // freed.
    mpv_render_context_set_update_callback(_ctx, nullptr, nullptr);
    mpv_render_context_free(_ctx);
}

// libmpv does not allow calls to its API from this callback, so it only passes the news on.
void MpvGlContext::OnUpdate(void* self) { static_cast<MpvGlContext*>(self)->_relay->Notify(); }

quint64 MpvGlContext::Render(unsigned int fbo, QSize size, bool flipY, quint64* shownGeneration) {
    if (shownGeneration) *shownGeneration = 0;
    if (!_ctx) return 0;
    const uint64_t flags = mpv_render_context_update(_ctx);
    mpv_opengl_fbo target{int(fbo), size.width(), size.height(), 0};
    int flip = flipY ? 1 : 0;
    int block = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    // Asked before drawing, because the frame info describes the next frame to be rendered.
    const quint64 generation = _relay->GenerationToDraw(_ctx);
    if (mpv_render_context_render(_ctx, params) < 0) return 0;
    if (shownGeneration) *shownGeneration = generation;
    // The picture that a media's first frame left in the output counts as that
    // media's once its generation is current, even when no newer frame follows
    // (media held at its first picture).
    const bool newGeneration = generation != _lastGeneration;
    _lastGeneration = generation;
    // When the generation goes from 3 to 4 without a new frame, this returns 4 once; the next
    // redraw returns 0. A failed render leaves _lastGeneration alone, so the change is still
    // reported by the next successful one.
    return ((flags & MPV_RENDER_UPDATE_FRAME) || newGeneration) ? generation : 0;
}

}  // namespace com::fendo::quib::tv
