#include "platform/MpvVideoPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QRunnable>
#include <QStandardPaths>
#include <QUrl>
#include <chrono>
#include <clocale>
#include <mpv/client.h>

#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/MpvCore.h"
#include "platform/MpvFrameRelay.h"
#include "platform/MpvGlContext.h"
#include "platform/MpvSoftwareRenderer.h"
#include "platform/MpvTeardown.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Video";

// Reply cookies: the kind in the top byte, a generation or capture id below.
enum Kind : quint64 { kOther = 0, kLoad = 1, kStill = 2, kCapture = 3 };
constexpr quint64 Cookie(Kind kind, quint64 value) { return (quint64(kind) << 56) | (value & ((1ull << 56) - 1)); }
constexpr Kind KindOf(quint64 cookie) { return Kind(cookie >> 56); }
constexpr quint64 ValueOf(quint64 cookie) { return cookie & ((1ull << 56) - 1); }

enum Observed : quint64 {
    kDuration = 1,
    kPlaybackTime = 2,
    kWidth = 3,
    kHeight = 4,
    kFileSize = 5,
    kViaNetwork = 6,
    kSeekable = 7,
    // Support figures, observed only while wanted.
    kStatWidth = 20,
    kStatHeight,
    kStatCodec,
    kStatFps,
    kStatContainerFps,
    kStatBitrate,
    kStatBuffered,
    kStatDropped,
    kStatDecoderDropped,
    kStatLast
};

struct StatProperty {
    Observed id;
    const char* name;
    mpv_format format;
};
constexpr StatProperty kStatProperties[] = {
    {kStatWidth, "video-params/w", MPV_FORMAT_INT64},
    {kStatHeight, "video-params/h", MPV_FORMAT_INT64},
    {kStatCodec, "video-format", MPV_FORMAT_STRING},
    {kStatFps, "estimated-vf-fps", MPV_FORMAT_DOUBLE},
    {kStatContainerFps, "container-fps", MPV_FORMAT_DOUBLE},
    {kStatBitrate, "video-bitrate", MPV_FORMAT_DOUBLE},
    {kStatBuffered, "demuxer-cache-duration", MPV_FORMAT_DOUBLE},
    {kStatDropped, "frame-drop-count", MPV_FORMAT_INT64},
    {kStatDecoderDropped, "decoder-frame-drop-count", MPV_FORMAT_INT64},
};

// A screenshot-raw answer ("bgr0" rows) as an opaque picture.
QImage ImageFromScreenshot(const mpv_node& node) {
    if (node.format != MPV_FORMAT_NODE_MAP) return QImage();
    qint64 w = 0, h = 0, stride = 0;
    QByteArray format;
    const mpv_byte_array* data = nullptr;
    for (int i = 0; i < node.u.list->num; ++i) {
        const char* key = node.u.list->keys[i];
        const mpv_node& v = node.u.list->values[i];
        if (!strcmp(key, "w") && v.format == MPV_FORMAT_INT64)
            w = v.u.int64;
        else if (!strcmp(key, "h") && v.format == MPV_FORMAT_INT64)
            h = v.u.int64;
        else if (!strcmp(key, "stride") && v.format == MPV_FORMAT_INT64)
            stride = v.u.int64;
        else if (!strcmp(key, "format") && v.format == MPV_FORMAT_STRING)
            format = v.u.string;
        else if (!strcmp(key, "data") && v.format == MPV_FORMAT_BYTE_ARRAY)
            data = v.u.ba;
    }
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || stride < w * 4 || !data ||
        qint64(data->size) < stride * (h - 1) + w * 4 || format != "bgr0")
        return QImage();
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    const auto* src = static_cast<const uchar*>(data->data);
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<quint32*>(image.scanLine(y));
        const auto* row = reinterpret_cast<const quint32*>(src + stride * y);
        for (int x = 0; x < w; ++x) dst[x] = row[x] | 0xFF000000u;  // the fourth byte is not alpha
    }
    return image;
}

// The CA file libmpv verifies HTTPS against: the system's roots, plus the
// build's extra bundle when there is one (a private CA).
QString CaFile() {
    static const QStringList systemBundles = {QStringLiteral("/etc/ssl/certs/ca-certificates.crt"),
                                              QStringLiteral("/etc/pki/tls/certs/ca-bundle.crt")};
    QString system;
    for (const auto& f : systemBundles)
        if (QFileInfo::exists(f)) {
            system = f;
            break;
        }
    const QString extra = BuildSettings::CaBundle();
    if (extra.isEmpty() || !QFileInfo::exists(extra)) return system;
    QByteArray pem;
    if (!system.isEmpty()) {
        QFile s(system);
        if (s.open(QIODevice::ReadOnly)) pem = s.readAll() + '\n';
    }
    QFile e(extra);
    if (!e.open(QIODevice::ReadOnly)) return system;
    pem += e.readAll();
    const QString path = QDir(AppPaths::CacheDir()).filePath(QStringLiteral("video-ca.pem"));
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(pem) != pem.size()) return system;
    return path;
}
}  // namespace

// The player's OpenGL render context and where it lives. Shared with the
// hook on the window's scene graph (render thread), hence the lock.
struct MpvVideoPlayer::GlSlot {
    mutable std::mutex mutex;
    std::shared_ptr<MpvGlContext> ctx;
    QOpenGLContext* gl = nullptr;   // the OpenGL context it was made in
    QPointer<QQuickWindow> window;  // whose scene graph owns that context
    bool foreignWarned = false;
};

namespace {
// Frees a render context on the scene graph's render thread, with its
// OpenGL context current. Dropped unrun (window gone), the context is left
// to the end of the process: freeing it without its OpenGL context is unsafe.
class FreeGlContextJob : public QRunnable {
public:
    explicit FreeGlContextJob(std::shared_ptr<MpvGlContext> ctx) : _ctx(std::move(ctx)) {}
    ~FreeGlContextJob() override {
        if (_ctx) new std::shared_ptr<MpvGlContext>(std::move(_ctx));  // deliberately kept
    }
    void run() override { _ctx.reset(); }

private:
    std::shared_ptr<MpvGlContext> _ctx;
};
}  // namespace

// What the event thread knows about the media it follows.
struct MpvVideoPlayer::EventState {
    quint64 expectedGeneration = 0;
    int64_t expectedId = -1;  // playlist entry of the latest load
    bool started = false;     // its file has started
    bool firstSent = false;
    double duration = -1;
    double position = -1;
    qint64 fileSize = -1;  // unknown for live and streamed (chunked) media
    bool viaNetwork = false;
    bool seekable = false;
    int width = 0, height = 0;  // not reset per load: the output keeps its size
};

// Live: no duration, or sent over the network without a known size or
// without seeking (a live playlist or stream, whose "duration" is what has
// been buffered; it never ends by design, so its end is a drop).
bool MpvVideoPlayer::IsLive(const EventState& st) {
    return !(st.duration > 0) || (st.viaNetwork && (st.fileSize <= 0 || !st.seekable));
}

MpvVideoPlayer::Options MpvVideoPlayer::DefaultOptions(Output output) {
    Options o;
    o.output = output;
    // No audio device in CI, when asked (QUIB_NULL_AUDIO=1), or without a
    // window system (offscreen runs have no viewer).
    o.nullAudio = !qEnvironmentVariableIsEmpty("CI") || qEnvironmentVariableIntValue("QUIB_NULL_AUDIO") != 0 ||
                  QGuiApplication::platformName() == QLatin1String("offscreen");
    return o;
}

MpvVideoPlayer::MpvVideoPlayer(const Options& options, QObject* parent)
    : VideoPlayer(parent), _options(options), _events(std::make_unique<EventState>()) {
    // libmpv parses numbers with the C library; a decimal comma breaks it.
    std::setlocale(LC_NUMERIC, "C");
    if (_options.output == Output::Video) StartTrace::MarkOnce("player-create");
    _core = MpvCore::Create();
    if (!_core) {
        Log::Error(kTag, QStringLiteral("Cannot create the video player"));
        return;
    }
    Configure();
    if (mpv_initialize(_core->Handle()) < 0) {
        Log::Error(kTag, QStringLiteral("Cannot start the video player"));
        _core.reset();
        return;
    }
    mpv_handle* h = _core->Handle();
    // libmpv's own lines at error level; QUIB_MPV_LOG=<level> for more (diagnosis).
    const QByteArray logLevel =
        qEnvironmentVariableIsEmpty("QUIB_MPV_LOG") ? QByteArray("error") : qgetenv("QUIB_MPV_LOG");
    mpv_request_log_messages(h, logLevel.constData());
    mpv_observe_property(h, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kPlaybackTime, "playback-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kFileSize, "file-size", MPV_FORMAT_INT64);
    mpv_observe_property(h, kViaNetwork, "demuxer-via-network", MPV_FORMAT_FLAG);
    mpv_observe_property(h, kSeekable, "seekable", MPV_FORMAT_FLAG);
    if (_options.output == Output::Video && _options.renderApi == RenderApi::Software) {
        mpv_observe_property(h, kWidth, "dwidth", MPV_FORMAT_INT64);
        mpv_observe_property(h, kHeight, "dheight", MPV_FORMAT_INT64);
    }
    _relay = MpvFrameRelay::Make();
    _gl = std::make_shared<GlSlot>();
    connect(_relay.get(), &MpvFrameRelay::contextCreated, this, &MpvVideoPlayer::OnGlContextCreated);
    if (_options.output == Output::Video && _options.renderApi == RenderApi::Software) {
        _software = std::make_unique<MpvSoftwareRenderer>(_core, _relay);
        if (!_software->IsValid()) _software.reset();
    }
    _outputWait.setSingleShot(true);
    _outputWait.setInterval(2000);
    connect(&_outputWait, &QTimer::timeout, this, [this] {
        if (_waitingForOutput && _open) {
            Log::Warning(kTag, QStringLiteral("No video surface draws: playing without picture"));
            Load();
        }
    });
    // Blanked media that no Open replaced is closed for real.
    _blankClose.setSingleShot(true);
    _blankClose.setInterval(3000);
    connect(&_blankClose, &QTimer::timeout, this, [this] {
        if (_blanked && !_open) Close();
    });
    _watchdog.setInterval(250);
    connect(&_watchdog, &QTimer::timeout, this, &MpvVideoPlayer::CheckStall);
    _eventThread = std::thread([this] { RunEvents(); });
    if (_options.output == Output::Video) StartTrace::MarkOnce("player-created");
}

MpvVideoPlayer::~MpvVideoPlayer() {
    if (!_core) return;
    _watchdog.stop();
    _outputWait.stop();
    // The event thread reads this object: it ends here (at once).
    _quit = true;
    mpv_wakeup(_core->Handle());
    if (_eventThread.joinable()) _eventThread.join();
    // The rest takes long enough to be done elsewhere. The OpenGL render
    // context keeps the core alive until it is freed on the render thread
    // (by the window's render job, or by the last surface still drawing).
    std::shared_ptr<MpvGlContext> gl;
    QPointer<QQuickWindow> window;
    {
        std::lock_guard lock(_gl->mutex);
        gl = std::move(_gl->ctx);
        window = _gl->window;
    }
    MpvTeardown::Run(std::move(_software), std::move(_core));
    if (gl) {
        if (window)
            window->scheduleRenderJob(new FreeGlContextJob(std::move(gl)), QQuickWindow::NoStage);
        else
            new std::shared_ptr<MpvGlContext>(std::move(gl));  // its OpenGL context is gone: left to the end
    }
}

void MpvVideoPlayer::Configure() {
    mpv_handle* h = _core->Handle();
    auto set = [h](const char* name, const QString& value) {
        const QByteArray v = value.toUtf8();
        if (mpv_set_option_string(h, name, v.constData()) < 0)
            Log::Warning(kTag, QStringLiteral("Video option %1 not accepted").arg(QString::fromUtf8(name)));
    };
    const bool stills = _options.output == Output::Stills;
    // Nothing from outside the app: no config files, scripts, key bindings or
    // helper programs.
    set("config", QStringLiteral("no"));
    set("terminal", QStringLiteral("no"));
    set("load-scripts", QStringLiteral("no"));
    set("ytdl", QStringLiteral("no"));
    set("osc", QStringLiteral("no"));
    set("load-stats-overlay", QStringLiteral("no"));
    set("load-osd-console", QStringLiteral("no"));
    set("load-auto-profiles", QStringLiteral("no"));
    set("input-default-bindings", QStringLiteral("no"));
    set("input-vo-keyboard", QStringLiteral("no"));
    set("input-terminal", QStringLiteral("no"));
    set("load-unsafe-playlists", QStringLiteral("no"));
    set("idle", QStringLiteral("yes"));
    set("keep-open", QStringLiteral("no"));
    set("osd-level", QStringLiteral("0"));
    // Software decoding; no probing for GPU interop libraries.
    set("hwdec", QStringLiteral("no"));
    set("gpu-hwdec-interop", QStringLiteral("no"));
    // Live start-up: read stream headers only, decode on one thread (the
    // frame-threaded decoder holds pictures back before showing the first).
    set("demuxer-lavf-probe-info", QStringLiteral("nostreams"));
    set("vd-lavc-threads", QStringLiteral("1"));
    // Read ahead a few seconds only: with a read-ahead target longer than a
    // live playlist's window the first picture waits until the whole window
    // has been fetched (about 150 ms more on loopback HLS).
    set("cache-secs", QStringLiteral("3"));
    set("network-timeout", QString::number(_options.networkTimeoutSec));
    // HTTPS streams are verified like every other connection.
    set("tls-verify", QStringLiteral("yes"));
    const QString ca = CaFile();
    if (!ca.isEmpty()) set("tls-ca-file", ca);
    if (stills) {
        set("vo", QStringLiteral("null"));
        set("aid", QStringLiteral("no"));
        set("sid", QStringLiteral("no"));
        set("ao", QStringLiteral("null"));
    } else {
        set("vo", QStringLiteral("libmpv"));
        set("sid", QStringLiteral("no"));
        // The software renderer's scaler starts a thread pool for every new
        // stream; one thread draws the first picture of a channel ~15 ms
        // sooner (a 720p picture then takes 3-6 ms on the render thread).
        if (_options.renderApi == RenderApi::Software) set("zimg-threads", QStringLiteral("1"));
        if (_options.nullAudio) set("ao", QStringLiteral("null"));
    }
    for (const auto& [name, value] : _options.extraOptions) set(name.toUtf8().constData(), value);
}

bool MpvVideoPlayer::IsAcceptedAddress(const QString& address) {
    if (address.isEmpty() || address.contains(QChar(0)) || address.contains(QLatin1Char('\n'))) return false;
    if (address.startsWith(QLatin1Char('/'))) return true;  // absolute local path
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    if (scheme == QLatin1String("file")) return url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile());
    return false;
}

void MpvVideoPlayer::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void MpvVideoPlayer::Command(const QStringList& args, quint64 userdata) {
    if (!_core) return;
    QList<QByteArray> bytes;
    bytes.reserve(args.size());
    for (const auto& a : args) bytes << a.toUtf8();
    std::vector<const char*> argv;
    for (const auto& b : bytes) argv.push_back(b.constData());
    argv.push_back(nullptr);
    mpv_command_async(_core->Handle(), userdata, argv.data());
}

void MpvVideoPlayer::SetFlag(const char* name, bool value) {
    if (!_core) return;
    int flag = value ? 1 : 0;
    mpv_set_property_async(_core->Handle(), 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvVideoPlayer::SetPlaying(bool playing) {
    if (_playing == playing) return;
    _playing = playing;
    Q_EMIT playingChanged();
}

void MpvVideoPlayer::Open(const QString& address, bool autoPlay) {
    if (!_core) {
        Post([this] { Q_EMIT playbackError(QStringLiteral("Video player unavailable")); });
        return;
    }
    if (!IsAcceptedAddress(address)) {
        Log::Warning(kTag, QStringLiteral("Refused to open %1").arg(Log::MaskSecrets(address)));
        Close();
        Post([this] { Q_EMIT playbackError(QStringLiteral("Unsupported media address")); });
        return;
    }
    Log::Info(kTag, QStringLiteral("Open %1").arg(Log::MaskSecrets(address)));
    _address = address;
    _autoPlay = autoPlay;
    _firstFrame = false;
    _presented = false;
    _stopped = false;
    _stallReported = false;
    _live = true;
    _still = QImage();
    _heldSince.start();
    _lastProgress.start();
    _playing = autoPlay;
    _blanked = false;
    _blankClose.stop();
    Reload();
    const bool wasOpen = _open;
    _open = true;
    if (!wasOpen) Q_EMIT mediaOpenChanged();
    Q_EMIT playingChanged();
    Q_EMIT firstFrameReadyChanged();
    _watchdog.start();
}

// Loads _address as a new generation; keeps the main-thread state. With
// OpenGL output the load waits (a short while) for a surface to make the
// render context: media loaded without one would play without video.
void MpvVideoPlayer::Reload() {
    ++_generation;
    _latestGeneration = _generation;
    if (_options.output == Output::Video && _options.renderApi == RenderApi::OpenGl && !HasGlContext()) {
        _waitingForOutput = true;
        _outputWait.start();
        return;
    }
    Load();
}

void MpvVideoPlayer::Load() {
    _waitingForOutput = false;
    _outputWait.stop();
    const QUrl url(_address);
    const QString target = url.isLocalFile() ? url.toLocalFile() : _address;
    SetFlag("pause", !_playing);
    if (_options.output == Output::Video && _options.renderApi == RenderApi::OpenGl) {
        // Without a render context libmpv's video output cannot start, and a
        // failed output ends the stream: play without video until a surface
        // makes the context (the media is then loaded again with video).
        // Set only on a change: setting it while a file is loaded (a blanked
        // channel) selects the track of that file again.
        const int want = HasGlContext() ? 1 : 0;
        if (want != _vidSet) {
            _vidSet = want;
            char* vid = const_cast<char*>(want ? "auto" : "no");
            mpv_set_property_async(_core->Handle(), 0, "vid", MPV_FORMAT_STRING, &vid);
        }
    }
    Command({QStringLiteral("loadfile"), target, QStringLiteral("replace")}, Cookie(kLoad, _generation));
}

void MpvVideoPlayer::Play() {
    if (!_open || !_core) return;
    if (_playing) return;
    const bool rejoin = _live && _firstFrame && _heldSince.isValid() && _heldSince.elapsed() >= _options.liveRejoinMs;
    _playing = true;
    if (rejoin) {
        // What was buffered while held is old: join the stream where it is now.
        // (Reload reads _playing, already true.)
        Log::Info(kTag, QStringLiteral("Rejoin live stream"));
        Reload();
    } else {
        if (_stopped && !_live) Command({QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")});
        SetFlag("pause", false);
    }
    _stopped = false;
    _stallReported = false;
    _lastProgress.start();
    _watchdog.start();
    Q_EMIT playingChanged();
}

void MpvVideoPlayer::Pause() {
    if (!_open || !_core) return;
    if (_playing) _heldSince.start();
    SetFlag("pause", true);
    _watchdog.stop();
    SetPlaying(false);
}

void MpvVideoPlayer::Stop() {
    if (!_open || !_core) return;
    Pause();
    _stopped = true;
}

void MpvVideoPlayer::Close() {
    if (!_core) return;
    _blankClose.stop();
    if (_open || _blanked) Command({QStringLiteral("stop")});
    _blanked = false;
    Forget();
}

void MpvVideoPlayer::Blank() {
    if (!_core) return;
    // Paused, not stopped: a stop takes the decoder and the video output
    // down, and the next channel's load would build them again.
    if (_open) {
        SetFlag("pause", true);
        _blanked = true;
        _blankClose.start();
    }
    Forget();
}

void MpvVideoPlayer::Forget() {
    ++_generation;
    _latestGeneration = _generation;
    _waitingForOutput = false;
    _outputWait.stop();
    _still = QImage();
    if (_software) _software->Clear();
    _watchdog.stop();
    const bool wasOpen = _open;
    const bool wasFirst = _firstFrame;
    _open = false;
    _firstFrame = false;
    _playing = false;
    _address.clear();
    if (wasOpen) {
        Q_EMIT mediaOpenChanged();
        Q_EMIT playingChanged();
    }
    if (wasFirst) Q_EMIT firstFrameReadyChanged();
}

void MpvVideoPlayer::SetStatsWanted(bool wanted) {
    if (!_core || wanted == _statsWanted) return;
    _statsWanted = wanted;
    mpv_handle* h = _core->Handle();
    if (wanted) {
        for (const auto& p : kStatProperties) mpv_observe_property(h, p.id, p.name, p.format);
    } else {
        for (const auto& p : kStatProperties) mpv_unobserve_property(h, p.id);
        std::lock_guard lock(_statsMutex);
        _stats = StreamStats();
        _droppedByOutput = _droppedByDecoder = 0;
        _containerFps = 0;
    }
}

// Event thread.
void MpvVideoPlayer::UpdateStat(quint64 id, int format, void* data) {
    const auto asInt = [&]() -> qint64 { return format == MPV_FORMAT_INT64 ? *static_cast<int64_t*>(data) : 0; };
    const auto asDouble = [&]() -> double { return format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(data) : 0; };
    std::lock_guard lock(_statsMutex);
    switch (id) {
        case kStatWidth:
            _stats.width = int(asInt());
            break;
        case kStatHeight:
            _stats.height = int(asInt());
            break;
        case kStatCodec:
            _stats.codec = format == MPV_FORMAT_STRING && *static_cast<char**>(data)
                               ? QString::fromUtf8(*static_cast<char**>(data))
                               : QString();
            break;
        case kStatFps:
            _estimatedFps = asDouble();
            break;
        case kStatContainerFps:
            _containerFps = asDouble();
            break;
        case kStatBitrate:
            _stats.bitrate = asDouble();
            break;
        case kStatBuffered:
            _stats.bufferedSeconds = asDouble();
            break;
        case kStatDropped:
            _droppedByOutput = asInt();
            break;
        case kStatDecoderDropped:
            _droppedByDecoder = asInt();
            break;
        default:
            break;
    }
    _stats.fps = _estimatedFps > 0 ? _estimatedFps : _containerFps;
    _stats.droppedFrames = _droppedByOutput + _droppedByDecoder;
}

StreamStats MpvVideoPlayer::Stats() const {
    if (!_open) return {};
    std::lock_guard lock(_statsMutex);
    StreamStats stats = _stats;
    stats.valid = _statsWanted && (stats.width > 0 || !stats.codec.isEmpty());
    return stats;
}

QImage MpvVideoPlayer::CurrentPicture() const {
    if (!_open) return QImage();
    if (_software) {
        const auto frame = _software->Latest();
        if (frame.generation == _generation && !frame.image.isNull()) return frame.image.copy();
    }
    return _still;
}

void MpvVideoPlayer::CapturePicture(std::function<void(QImage)> done, int timeoutMs) {
    if (!done) return;
    if (!_core || !_open) {
        Post([done] { done(QImage()); });
        return;
    }
    const quint64 id = _nextCaptureId++;
    _captures.insert(id, std::move(done));
    Command({QStringLiteral("screenshot-raw"), QStringLiteral("video")}, Cookie(kCapture, id));
    QTimer::singleShot(timeoutMs, this, [this, id] {
        auto fn = _captures.take(id);
        if (fn) fn(QImage());
    });
}

std::shared_ptr<MpvGlContext> MpvVideoPlayer::AcquireGlContext(QQuickWindow* window) {
    if (!_core || _options.output != Output::Video || _options.renderApi != RenderApi::OpenGl) return nullptr;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current) return nullptr;
    std::lock_guard lock(_gl->mutex);
    if (_gl->ctx) {
        if (_gl->gl == current) return _gl->ctx;
        if (!_gl->foreignWarned) Log::Warning(kTag, QStringLiteral("The video player already draws in another window"));
        _gl->foreignWarned = true;
        return nullptr;
    }
    auto ctx = MpvGlContext::Create(_core, _relay);
    if (!ctx) return nullptr;
    _gl->ctx = ctx;
    _gl->gl = current;
    _gl->window = window;
    _gl->foreignWarned = false;
    if (window) {
        // The scene graph goes (window closed or its graphics reset): the
        // context goes with it, on the render thread with it current.
        QObject::connect(
            window, &QQuickWindow::sceneGraphInvalidated, window,
            [slot = std::weak_ptr<GlSlot>(_gl), current] {
                auto s = slot.lock();
                if (!s) return;
                std::shared_ptr<MpvGlContext> gone;
                {
                    std::lock_guard lock(s->mutex);
                    if (s->gl != current) return;
                    gone = std::move(s->ctx);
                    s->gl = nullptr;
                }
            },
            Qt::DirectConnection);
    }
    _relay->NotifyContextCreated();
    return ctx;
}

bool MpvVideoPlayer::HasGlContext() const {
    if (!_gl) return false;
    std::lock_guard lock(_gl->mutex);
    return _gl->ctx != nullptr;
}

void MpvVideoPlayer::OnGlContextCreated() {
    if (_waitingForOutput) {
        if (_open) Load();
        return;
    }
    // Media opened before any surface could draw played without video:
    // load it again now that there is an output.
    if (_open) {
        Log::Info(kTag, QStringLiteral("Video output ready: reloading the open media"));
        Reload();
    }
}

void MpvVideoPlayer::SetSurfaceBound(QSize size) {
    if (_software) _software->SetBoundSize(size);
}

void MpvVideoPlayer::ReportFramePresented(quint64 generation) {
    if (!_open || _presented || generation != _generation) return;
    if (!_firstFrame) {
        // Drawn before the decoder's event arrived: reported right after it.
        _presentedEarly = generation;
        return;
    }
    _presented = true;
    if (_options.output == Output::Video) StartTrace::MarkOnce("picture");
    Q_EMIT firstFramePresented();
}

void MpvVideoPlayer::OnFirstFrame(quint64 generation, QImage still) {
    if (generation != _generation || !_open) return;
    _lastProgress.start();
    if (!still.isNull()) _still = std::move(still);
    if (_firstFrame) return;  // a reload of media already shown
    _firstFrame = true;
    if (_options.output == Output::Video) StartTrace::MarkOnce("decoded");
    if (_options.output == Output::Stills && _playing) {
        // The stills player holds at its first picture by itself.
        _heldSince.start();
        _watchdog.stop();
        SetPlaying(false);
    }
    Q_EMIT firstFrameReadyChanged();
    Q_EMIT firstFrameReady();
    if (_presentedEarly == generation && _open && generation == _generation) ReportFramePresented(generation);
}

void MpvVideoPlayer::OnEnded(quint64 generation, bool finished, const QString& message) {
    if (generation != _generation || !_open) return;
    const QString address = _address;
    Log::Info(kTag,
              QStringLiteral("%1: %2").arg(finished ? QStringLiteral("Finished") : message, Log::MaskSecrets(address)));
    ++_generation;
    _latestGeneration = _generation;
    _watchdog.stop();
    const bool wasFirst = _firstFrame;
    _open = false;
    _firstFrame = false;
    _playing = false;
    _address.clear();
    Q_EMIT mediaOpenChanged();
    Q_EMIT playingChanged();
    if (wasFirst) Q_EMIT firstFrameReadyChanged();
    if (finished)
        Q_EMIT finishedPlaying();
    else {
        Log::Warning(kTag, QStringLiteral("%1: %2").arg(message, Log::MaskSecrets(address)));
        Q_EMIT playbackError(message);
    }
}

void MpvVideoPlayer::OnProgress() {
    _lastProgress.start();
    _stallReported = false;
}

void MpvVideoPlayer::CheckStall() {
    if (!_open || !_playing) return;
    if (_stallReported || _lastProgress.elapsed() < _options.stallTimeoutMs) return;
    _stallReported = true;
    const QString message = _firstFrame ? QStringLiteral("Stream stalled") : QStringLiteral("Stream does not start");
    Log::Warning(kTag, QStringLiteral("%1: %2").arg(message, Log::MaskSecrets(_address)));
    Q_EMIT playbackError(message);
}

void MpvVideoPlayer::RunEvents() {
    mpv_handle* h = _core->Handle();
    while (!_quit) {
        mpv_event* e = mpv_wait_event(h, -1);
        if (e->event_id == MPV_EVENT_SHUTDOWN) break;
        if (e->event_id == MPV_EVENT_NONE) continue;
        HandleEvent(e);
    }
}

void MpvVideoPlayer::HandleEvent(void* event) {
    auto* e = static_cast<mpv_event*>(event);
    EventState& st = *_events;
    const bool stills = _options.output == Output::Stills;
    const auto current = [&] { return st.expectedGeneration == _latestGeneration.load() && st.expectedId >= 0; };
    switch (e->event_id) {
        case MPV_EVENT_COMMAND_REPLY: {
            const auto* cmd = static_cast<mpv_event_command*>(e->data);
            const quint64 value = ValueOf(e->reply_userdata);
            switch (KindOf(e->reply_userdata)) {
                case kLoad:
                    if (value != _latestGeneration.load()) break;  // a newer load or a close followed
                    if (e->error < 0) {
                        const QString msg = QStringLiteral("Cannot open the media (%1)")
                                                .arg(QString::fromUtf8(mpv_error_string(e->error)));
                        Post([this, value, msg] { OnEnded(value, false, msg); });
                        break;
                    }
                    st.expectedGeneration = value;
                    st.expectedId = -1;
                    st.started = false;
                    st.firstSent = false;
                    st.duration = -1;
                    st.position = -1;
                    st.fileSize = -1;
                    st.viaNetwork = false;
                    st.seekable = false;
                    if (cmd->result.format == MPV_FORMAT_NODE_MAP)
                        for (int i = 0; i < cmd->result.u.list->num; ++i)
                            if (!strcmp(cmd->result.u.list->keys[i], "playlist_entry_id") &&
                                cmd->result.u.list->values[i].format == MPV_FORMAT_INT64)
                                st.expectedId = cmd->result.u.list->values[i].u.int64;
                    break;
                case kStill: {
                    QImage still = e->error >= 0 ? ImageFromScreenshot(cmd->result) : QImage();
                    if (still.isNull()) Log::Warning(kTag, QStringLiteral("No still picture from the stream"));
                    Post([this, value, still] { OnFirstFrame(value, still); });
                    break;
                }
                case kCapture: {
                    QImage picture = e->error >= 0 ? ImageFromScreenshot(cmd->result) : QImage();
                    Post([this, value, picture] {
                        auto fn = _captures.take(value);
                        if (fn) fn(picture);
                    });
                    break;
                }
                default:
                    break;
            }
            break;
        }
        case MPV_EVENT_START_FILE: {
            const auto* sf = static_cast<mpv_event_start_file*>(e->data);
            if (current() && sf->playlist_entry_id == st.expectedId) {
                st.started = true;
                _relay->startedGeneration = st.expectedGeneration;
            }
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART: {
            if (!current() || !st.started || st.firstSent) break;
            st.firstSent = true;
            const quint64 generation = st.expectedGeneration;
            // Pictures drawn from now on are this media's: until its first
            // frame the output still holds the previous media's last one.
            _relay->loadedGeneration = generation;
            // The renderer's thread may have drawn the first picture before
            // this thread saw the file start (under load it often does): that
            // picture is tagged with the media before and, held, never redrawn.
            if (_software) _software->Retag(generation);
            _relay->Notify();  // a surface draws again and reports this media's picture
            if (stills) {
                // One still, then hold: the preview decodes no further.
                const char* shot[] = {"screenshot-raw", "video", nullptr};
                mpv_command_async(_core->Handle(), Cookie(kStill, generation), shot);
                int yes = 1;
                mpv_set_property_async(_core->Handle(), 0, "pause", MPV_FORMAT_FLAG, &yes);
            } else {
                Post([this, generation] { OnFirstFrame(generation, QImage()); });
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* ef = static_cast<mpv_event_end_file*>(e->data);
            if (!current() || ef->playlist_entry_id != st.expectedId) break;
            const quint64 generation = st.expectedGeneration;
            bool finished = false;
            QString message;
            if (ef->reason == MPV_END_FILE_REASON_EOF) {
                // A file ends at its duration; a live stream (no duration) or a
                // file cut short has dropped.
                const double tolerance = std::max(1.0, st.duration * 0.02);
                finished = !IsLive(st) && st.position >= st.duration - tolerance;
                if (!finished)
                    message = st.firstSent ? QStringLiteral("Stream ended") : QStringLiteral("Stream has no video");
            } else if (ef->reason == MPV_END_FILE_REASON_ERROR) {
                message =
                    st.firstSent ? QStringLiteral("Stream dropped (%1)") : QStringLiteral("Cannot open the media (%1)");
                message = message.arg(QString::fromUtf8(mpv_error_string(ef->error)));
            } else {
                break;  // replaced or stopped by us
            }
            st.expectedId = -1;
            Post([this, generation, finished, message] { OnEnded(generation, finished, message); });
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* p = static_cast<mpv_event_property*>(e->data);
            switch (e->reply_userdata) {
                case kDuration:
                case kFileSize:
                case kViaNetwork:
                case kSeekable: {
                    if (e->reply_userdata == kDuration)
                        st.duration = p->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(p->data) : -1;
                    else if (e->reply_userdata == kFileSize)
                        st.fileSize = p->format == MPV_FORMAT_INT64 ? *static_cast<int64_t*>(p->data) : -1;
                    else if (e->reply_userdata == kViaNetwork)
                        st.viaNetwork = p->format == MPV_FORMAT_FLAG && *static_cast<int*>(p->data);
                    else
                        st.seekable = p->format == MPV_FORMAT_FLAG && *static_cast<int*>(p->data);
                    const bool live = IsLive(st);
                    const quint64 generation = st.expectedGeneration;
                    Post([this, generation, live] {
                        if (generation == _generation) _live = live;
                    });
                    break;
                }
                case kPlaybackTime:
                    if (p->format != MPV_FORMAT_DOUBLE) break;
                    st.position = *static_cast<double*>(p->data);
                    if (current() && st.started) {
                        const quint64 generation = st.expectedGeneration;
                        Post([this, generation] {
                            if (generation == _generation) OnProgress();
                        });
                    }
                    break;
                case kStatWidth:
                case kStatHeight:
                case kStatCodec:
                case kStatFps:
                case kStatContainerFps:
                case kStatBitrate:
                case kStatBuffered:
                case kStatDropped:
                case kStatDecoderDropped:
                    UpdateStat(e->reply_userdata, p->format, p->data);
                    break;
                case kWidth:
                case kHeight:
                    if (!_software) break;
                    (e->reply_userdata == kWidth ? st.width : st.height) =
                        p->format == MPV_FORMAT_INT64 ? int(*static_cast<int64_t*>(p->data)) : 0;
                    _software->SetVideoSize(QSize(st.width, st.height));
                    break;
                default:
                    break;
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* m = static_cast<mpv_event_log_message*>(e->data);
            Log::Warning(kTag, Log::MaskSecrets(QStringLiteral("[%1] %2").arg(QString::fromUtf8(m->prefix),
                                                                              QString::fromUtf8(m->text).trimmed())));
            break;
        }
        default:
            break;
    }
}

}  // namespace com::fendo::quib::tv
