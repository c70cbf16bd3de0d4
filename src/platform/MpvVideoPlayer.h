#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/VideoPlayer.h"

class QQuickWindow;

namespace com::fendo::quib::tv {

class MpvCore;
class MpvFrameRelay;
class MpvGlContext;
class MpvSoftwareRenderer;

// The video player on libmpv.
//
// Output::Video draws through libmpv's render API: with the software
// renderer into pictures for painted surfaces (RenderApi::Software, owned by
// the player from the start), or with OpenGL into the framebuffer of a
// surface on the OpenGL scene graph (RenderApi::OpenGl, the render context
// made by the first surface that draws and then kept by the player for its
// whole life, so surfaces can come and go without libmpv losing its video
// output). Output::Stills decodes without any
// output and takes one still picture at the first frame, then pauses: the
// channel list's preview.
//
// libmpv's events are read on a thread of the player's own and handed to the
// main thread as queued calls; commands and property changes are sent with
// the asynchronous calls, so no call waits for the decoder.
class MpvVideoPlayer : public VideoPlayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    enum class Output { Video, Stills };
    enum class RenderApi { Software, OpenGl };

    struct Options {
        Output output = Output::Video;
        RenderApi renderApi = RenderApi::Software;
        // No audio device (CI, offscreen, QUIB_NULL_AUDIO=1). Stills never decode audio.
        bool nullAudio = false;
        // Playing without a new picture for this long reports a stall.
        int stallTimeoutMs = 8000;
        // A live stream held longer than this rejoins at the live edge on Play().
        int liveRejoinMs = 5000;
        // libmpv network time-out in seconds (open and read).
        int networkTimeoutSec = 10;
        // Extra libmpv options (name, value), applied last (measurements).
        QList<QPair<QString, QString>> extraOptions;
    };

    // The options for live start-up and this system's safety rules.
    static Options DefaultOptions(Output output);

    explicit MpvVideoPlayer(const Options& options, QObject* parent = nullptr);
    ~MpvVideoPlayer() override;

    bool IsValid() const { return _core != nullptr; }
    const Options& GetOptions() const { return _options; }

    void Open(const QString& address, bool autoPlay) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Close() override;
    void Blank() override;
    bool IsMediaOpen() const override { return _open; }
    bool IsPlaying() const override { return _open && _playing; }
    bool IsFirstFrameReady() const override { return _open && _firstFrame; }
    QString Address() const override { return _open ? _address : QString(); }
    QImage CurrentPicture() const override;
    void CapturePicture(std::function<void(QImage)> done, int timeoutMs = 1000) override;
    void SetStatsWanted(bool wanted) override;
    StreamStats Stats() const override;

    // Load generation of the open media (grows with every Open and Close).
    quint64 Generation() const { return _generation; }

    // --- for the surfaces (main thread unless noted) ---
    std::shared_ptr<MpvFrameRelay> Relay() const { return _relay; }
    MpvSoftwareRenderer* SoftwareRenderer() const { return _software.get(); }
    // Render thread, while the main thread is blocked (a surface's sync or
    // renderer creation): the OpenGL render context, made on first use in the
    // current OpenGL context of `window`'s scene graph and kept until the
    // player ends or that scene graph goes away. Null in other modes, when it
    // cannot be made, or for a surface in another OpenGL context (libmpv has
    // one render context per player).
    std::shared_ptr<MpvGlContext> AcquireGlContext(QQuickWindow* window);
    // Main thread: the player has a render context for its video output.
    bool HasGlContext() const;
    // The largest size a surface shows the video at (software pictures are
    // drawn no larger).
    void SetSurfaceBound(QSize size);
    // A surface drew the first picture of the media of `generation`.
    void ReportFramePresented(quint64 generation);

Q_SIGNALS:
    // The first picture of the open media reached the screen (after
    // firstFrameReady; only with a surface).
    void firstFramePresented();

private:
    struct EventState;
    struct GlSlot;
    void Configure();
    void RunEvents();
    void HandleEvent(void* event);
    void UpdateStat(quint64 id, int format, void* data);
    void Post(std::function<void()> fn);
    void Command(const QStringList& args, quint64 userdata = 0);
    void SetFlag(const char* name, bool value);
    void Reload();
    void Load();
    void Forget();
    void SetPlaying(bool playing);
    void OnFirstFrame(quint64 generation, QImage still);
    void OnEnded(quint64 generation, bool finished, const QString& message);
    void OnProgress();
    void CheckStall();
    void OnGlContextCreated();
    static bool IsAcceptedAddress(const QString& address);
    static bool IsLive(const EventState& st);

    Options _options;
    std::shared_ptr<MpvCore> _core;
    std::shared_ptr<MpvFrameRelay> _relay;
    std::unique_ptr<MpvSoftwareRenderer> _software;
    std::shared_ptr<GlSlot> _gl;  // the OpenGL render context (OpenGL output only)

    // Main-thread state.
    QString _address;
    bool _autoPlay = true;
    bool _open = false;
    bool _playing = false;
    bool _firstFrame = false;
    bool _stopped = false;
    bool _live = true;
    bool _stallReported = false;
    bool _presented = false;
    quint64 _presentedEarly = 0;
    quint64 _generation = 0;
    QElapsedTimer _heldSince;
    QElapsedTimer _lastProgress;
    QImage _still;
    QTimer _watchdog;
    QTimer _blankClose;
    bool _blanked = false;  // paused media kept loaded for the next Open
    int _vidSet = -1;       // last "vid" sent with OpenGL output: 1 auto, 0 no, -1 none
    QTimer _outputWait;
    bool _waitingForOutput = false;
    quint64 _nextCaptureId = 1;
    QHash<quint64, std::function<void(QImage)>> _captures;

    // Shared with the event thread.
    std::atomic<quint64> _latestGeneration{0};  // the generation events must belong to
    mutable std::mutex _statsMutex;
    StreamStats _stats;  // written by the event thread while wanted
    bool _statsWanted = false;
    double _estimatedFps = 0, _containerFps = 0;  // under _statsMutex
    qint64 _droppedByOutput = 0, _droppedByDecoder = 0;
    std::atomic<bool> _quit{false};
    std::unique_ptr<EventState> _events;  // event thread only
    std::thread _eventThread;
};

}  // namespace com::fendo::quib::tv
