// Zap time: from the key press that changes the channel to the first
// picture of the new channel on the screen, on the stand-in's live HLS at
// 720p and 1080p, over HTTPS.
//
// Reproduce (from the repository root):
//
//     scripts/prepare-assets build/bench && BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_zap &&
//     build/bench/bench/bench_zap
//
// Default run, in one process:
//  - app: the running app (Main.qml, the shell, the main group, the frame
//    loop on the real clock) on the player screen. An Up or Down key event
//    goes to the window; the input layer, the player screen, the channel
//    navigator and the playback component do the rest (the "channel_url"
//    request through the API client, the shared player's open) until the
//    player's surface has presented the first picture of the new channel.
//    The 720p pair is two neighbouring channels; the 1080p pair two
//    neighbouring favourites. "black" is the time the surface shows no
//    picture (from the key press: the old picture goes at once).
//  - baseline: bare libmpv (no Qt, no UI) with every option the app's player
//    sets (zimg-threads included): one HTTPS GET of the same "channel_url"
//    (kept alive), loadfile, until libmpv's software renderer has drawn the
//    new file's first picture.
// It ends with one line:
//     result: zap median=<ms> p90=<ms> baseline_median=<ms> baseline_p90=<ms> ratio_median=<x> ratio_p90=<x>
// over the zaps of both sizes.
//
// Options: --zaps N (20 per case), --opengl (the app draws through OpenGL
// on the X display in $DISPLAY instead of in software offscreen), --parts
// (the older cases instead: the API client and player without the app,
// "bare defaults", and with --sweep / --sweep-only single libmpv start-up
// options changed, --plain-get, --no-close, --no-surface).
//
// Earlier figures of the parts (15 cores, loopback, 20 zaps, software
// surface), median/p90: player road 52/76 ms at 720p and 64/85 ms at
// 1080p; bare with the app's options 43/80 and 52/85; bare with libmpv's
// defaults 232/242 and 238/248.
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mutex>
#include <vector>

#include "api/QuibAPI.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "input/EventSystem.h"
#include "platform/HttpClient.h"
#include "platform/MpvVideoPlayer.h"
#include "platform/VideoPlayers.h"
#include "platform/VideoSurface.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/TvPlayerPanel.h"
#include "screens/HomePanel.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "shell/ShellWindow.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "storage/FavoriteChannelId.h"

// The app's QML module is linked in as a static plugin. Without this reference the linker may drop
// its registration code, and the shell's QML would then fail to find the module's types.
Q_IMPORT_QML_PLUGIN(QuibPlugin)

using namespace com::fendo::quib::tv;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Signed: the result is negative when b lies before a, so a time point left over from an earlier
// zap does not pass for a small positive time.
double Ms(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Runs the Qt event loop until done() holds and returns false when timeoutMs passes first. done()
// is tested before anything else, so a condition that already holds costs nothing. The callers
// stamp their times inside signal handlers, so the 200 µs sleep between rounds is not a polling
// step added to each figure. With a done() that returns false it is a plain wait that keeps the
// application working.
bool Spin(const std::function<bool()>& done, int timeoutMs) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

struct Stats {
    std::vector<double> v;
    void Add(double x) { v.push_back(x); }
    // Rounds p * (n - 1) to the nearest index in a sorted copy, with no interpolation. For 20
    // samples the median is index 10 (9.5 + 0.5) and p90 is index 17 (17.1 + 0.5, cut). No samples
    // give 0, which RunKeys relies on when it guards its ratios.
    double Pct(double p) const {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const size_t i = std::min(s.size() - 1, size_t(p * double(s.size() - 1) + 0.5));
        return s[i];
    }
};

// n counts the samples that went into the figures; failed zaps are listed beside it and are not
// part of it. The temporary string behind c_str() lives until printf returns, so the pointer stays
// valid for the call.
void Print(const char* name, const char* what, const Stats& s, int failures) {
    std::printf("  %-34s %-6s median %7.1f ms   p90 %7.1f ms   (n=%zu%s)\n", name, what, s.Pct(0.5), s.Pct(0.9),
                s.v.size(), failures ? (", " + std::to_string(failures) + " failed").c_str() : "");
}

// ---- the app's road ---------------------------------------------------------------------------------------

struct AppResult {
    // Milliseconds from the start of a zap to the stream address, to the player's firstFrameReady
    // and to its firstFramePresented. Warm-up and failed zaps add no sample.
    Stats url, ready, shown;
    int failures = 0;
};

// --plain-get: the "channel_url" request as one QNetworkAccessManager GET
// of the same address instead of the API client (same TLS trust).
struct PlainGet {
    // One manager serves the sign-in and each later GET, so the connection can be kept alive and a
    // zap need not pay for a new TLS handshake.
    QNetworkAccessManager manager;
    // The request names are appended to base as they are, so it has to end with a slash.
    QString base, token;
    QList<QSslCertificate> cas;
    void Get(int id, std::function<void(QString)> done) {
        QNetworkRequest req(QUrl(base + QStringLiteral("channel_url?token=%1&subsystem=%2&cid=%3&log=0")
                                            .arg(token)
                                            .arg(quib_standin::kSubsystem)
                                            .arg(id)));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(conf.caCertificates() + cas);
        req.setSslConfiguration(conf);
        QNetworkReply* reply = manager.get(req);
        QObject::connect(reply, &QNetworkReply::finished, [reply, done] {
            // The reply is still emitting its signal here, so it must not be deleted at once;
            // deleteLater keeps it valid for the readAll below. An error or an answer that is not
            // JSON ends up as an empty address, which RunApp counts as a failed zap.
            reply->deleteLater();
            const auto doc = QJsonDocument::fromJson(reply->readAll());
            done(doc.object().value(QStringLiteral("response")).toObject().value(QStringLiteral("url")).toString());
        });
    }
};
// Null means that RunApp asks through QuibAPI. Otherwise it points to an object on main's stack,
// which outlives the runs that use it.
PlainGet* g_plain = nullptr;
// When set, RunApp leaves the old stream open until Open is called for the new address, so the
// cost of closing first can be told apart.
bool g_noClose = false;
bool g_noSurface = false;

// Times zaps on a player of its own, without the app's screens: close, ask for the address, open
// it, and wait for the player's signals. The signals and the request's callbacks arrive while Spin
// runs the event loop, on this same thread, so the flags and time points need no lock.
AppResult RunApp(MpvVideoPlayer& player, QQuickWindow& window, const int channels[2], int zaps) {
    AppResult r;
    bool ready = false, shown = false, failed = false;
    SteadyClock::time_point t0, tUrl, tReady, tShown;
    auto c1 = QObject::connect(&player, &VideoPlayer::firstFrameReady, [&] {
        ready = true;
        tReady = SteadyClock::now();
    });
    auto c2 = QObject::connect(&player, &MpvVideoPlayer::firstFramePresented, [&] {
        shown = true;
        tShown = SteadyClock::now();
    });
    auto c3 = QObject::connect(&player, &VideoPlayer::playbackError, [&](const QString& m) {
        std::fprintf(stderr, "playback error: %s\n", qPrintable(m));
        failed = true;
    });
    RequestHandlePtr request;
    for (int i = -1; i < zaps; ++i) {  // the first zap warms up and is not counted
        ready = shown = failed = false;
        // Adding 2 keeps the left side of % from going negative at i = -1. The warm-up takes
        // channels[1], zap 0 takes channels[0], zap 1 takes channels[1] and so on, so each zap
        // moves to the other channel. RunBare uses the same order.
        const int id = channels[(i + 2) % 2];
        // Taken before Close, so that tearing down the old stream counts as part of the zap.
        t0 = SteadyClock::now();
        if (!g_noClose) player.Close();
        if (g_plain) {
            g_plain->Get(id, [&](const QString& url) {
                tUrl = SteadyClock::now();
                if (url.isEmpty())
                    failed = true;
                else
                    player.Open(url, true);
            });
        } else
            request = QuibAPI::GetChannelUrl(
                id, false,
                [&](const ChannelUrlResponse& res) {
                    tUrl = SteadyClock::now();
                    player.Open(res.ChannelUrl, true);
                },
                [&](int code, const QString& m) {
                    std::fprintf(stderr, "channel_url failed: %d %s\n", code, qPrintable(m));
                    failed = true;
                });
        const bool ok = Spin([&] { return (g_noSurface ? ready : shown) || failed; }, 10000) && (shown || g_noSurface);
        if (i >= 0) {
            if (ok) {
                r.url.Add(Ms(t0, tUrl));
                r.ready.Add(Ms(t0, tReady));
                r.shown.Add(Ms(t0, tShown));
            } else {
                ++r.failures;
            }
        }
        // The pause also lets the new stream play on, so the next zap starts from a running
        // channel and not from one that is still opening.
        Spin([] { return false; }, 400);  // watch a little before the next zap
    }
    // The handlers hold references to this function's locals, and the player belongs to the caller
    // and lives on. A signal after the return would otherwise write to a dead stack frame.
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
    player.Close();
    Q_UNUSED(window);
    return r;
}

// ---- the bare libmpv program --------------------------------------------------------------------------------

class Bare {
public:
    // Builds a ready player: options first, then mpv_initialize, then the render context. Both
    // kinds share the output options below; tuned adds the app's set, and without it libmpv's
    // defaults stay in force for the rest.
    Bare(bool tuned, const quib_standin::StandIn& standin, const std::string& token)
        : _client("127.0.0.1", standin.HttpsPort()), _token(token) {
        _client.set_ca_cert_path(standin.CaFile().c_str());
        _client.enable_server_certificate_verification(true);
        // With the connection kept open the TLS handshake falls into the first request, which
        // RunBare makes in its uncounted warm-up zap.
        _client.set_keep_alive(true);
        _h = mpv_create();
        // The render API draws only with this video output; with another one libmpv would try to
        // open a window of its own. "idle" keeps the core running while no file is loaded.
        mpv_set_option_string(_h, "vo", "libmpv");
        mpv_set_option_string(_h, "ao", "null");
        mpv_set_option_string(_h, "hwdec", "no");
        mpv_set_option_string(_h, "gpu-hwdec-interop", "no");
        mpv_set_option_string(_h, "idle", "yes");
        if (tuned) {
            // Every option the app's player sets (MpvVideoPlayer::Configure,
            // software output): safety, start-up and output.
            const char* options[][2] = {{"config", "no"},
                                        {"terminal", "no"},
                                        {"load-scripts", "no"},
                                        {"ytdl", "no"},
                                        {"osc", "no"},
                                        {"load-stats-overlay", "no"},
                                        {"load-osd-console", "no"},
                                        {"load-auto-profiles", "no"},
                                        {"input-default-bindings", "no"},
                                        {"input-vo-keyboard", "no"},
                                        {"input-terminal", "no"},
                                        {"load-unsafe-playlists", "no"},
                                        {"keep-open", "no"},
                                        {"osd-level", "0"},
                                        {"demuxer-lavf-probe-info", "nostreams"},
                                        {"vd-lavc-threads", "1"},
                                        {"cache-secs", "3"},
                                        {"network-timeout", "10"},
                                        {"tls-verify", "yes"},
                                        {"sid", "no"},
                                        {"zimg-threads", "1"}};
            for (const auto& o : options) mpv_set_option_string(_h, o[0], o[1]);
            mpv_set_option_string(_h, "tls-ca-file", standin.CaFile().c_str());
        }
        // Options such as config, terminal and load-scripts steer the start-up itself, so they
        // have to be set before this call.
        mpv_initialize(_h);
        // The parameter's data pointer is not const, so the API name goes into a writable array
        // instead of being passed as a literal.
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_create(&_rc, _h, params);
        // libmpv may call this from one of its own threads and forbids calls back into its API
        // from here. It therefore only sets the flag and wakes Zap, which does the drawing on its
        // own thread. The callback keeps the object's address, so a Bare has to stay where it was
        // built.
        mpv_render_context_set_update_callback(
            _rc,
            [](void* self) {
                auto* b = static_cast<Bare*>(self);
                std::lock_guard lock(b->_mu);
                b->_update = true;
                b->_cv.notify_one();
            },
            this);
        // Room for one 1280x720 picture at 4 bytes a pixel, 3,686,400 bytes, plus 64 so that the
        // start can be moved up by as much as 63 bytes to an aligned address.
        _buffer.resize(size_t(1280) * 720 * 4 + 64);
    }
    // libmpv requires the render context to be freed before its player is destroyed. Once it is
    // freed no callback can reach the mutex and the condition variable, which are destroyed after
    // this body.
    ~Bare() {
        mpv_render_context_free(_rc);
        mpv_terminate_destroy(_h);
    }

    // One zap: milliseconds to the first drawn picture, or < 0.
    double Zap(int channelId) {
        // The clock starts before the address request, so the HTTP round trip is part of the
        // figure, as it is on the app's side.
        const auto t0 = SteadyClock::now();
        const std::string path = "/api/v1/channel_url?token=" + _token +
                                 "&subsystem=" + std::to_string(quib_standin::kSubsystem) +
                                 "&cid=" + std::to_string(channelId) + "&log=0";
        auto res = _client.Get(path.c_str());
        if (!res || res->status != 200) return -1;
        std::string url = ExtractUrl(res->body);
        if (url.empty()) return -1;
        mpv_node result;
        const char* cmd[] = {"loadfile", url.c_str(), "replace", nullptr};
        if (mpv_command_ret(_h, cmd, &result) < 0) return -1;
        // loadfile answers with a map that holds the id of the new playlist entry. If the key is
        // missing, entry stays -1, no start event matches it and the zap ends at the 10 s limit as
        // a failure.
        int64_t entry = -1;
        if (result.format == MPV_FORMAT_NODE_MAP)
            for (int i = 0; i < result.u.list->num; ++i)
                if (!strcmp(result.u.list->keys[i], "playlist_entry_id")) entry = result.u.list->values[i].u.int64;
        // The map's memory was allocated by libmpv and has to be given back through its own call,
        // after the id has been copied out.
        mpv_free_node_contents(&result);
        // The new file's pictures follow its playback restart (a picture
        // drawn before that may still be the previous channel's).
        bool started = false, restarted = false;
        const auto end = t0 + std::chrono::seconds(10);
        while (SteadyClock::now() < end) {
            // A timeout of 0 makes this a poll: it empties the event queue and goes on to drawing.
            // Each event's data is valid only until the next mpv_wait_event, so it is read at
            // once.
            for (mpv_event* e = mpv_wait_event(_h, 0); e->event_id != MPV_EVENT_NONE; e = mpv_wait_event(_h, 0)) {
                // The previous file can still have events in the queue. Matching the entry id
                // means that a restart counts only after this zap's own file has started.
                if (e->event_id == MPV_EVENT_START_FILE &&
                    static_cast<mpv_event_start_file*>(e->data)->playlist_entry_id == entry)
                    started = true;
                if (e->event_id == MPV_EVENT_PLAYBACK_RESTART && started && !restarted) {
                    restarted = true;
                    lastReady = Ms(t0, SteadyClock::now());
                }
            }
            bool update = false;
            {
                std::unique_lock lock(_mu);
                // Waits half a millisecond at most, because libmpv's events do not signal this
                // condition variable and have to be polled even when no picture is due. The
                // predicate also catches an update that came before the wait began.
                _cv.wait_for(lock, std::chrono::microseconds(500), [this] { return _update; });
                update = _update;
                // Cleared under the same lock as it was read, and before drawing, so an update
                // that arrives during the drawing sets it again and is handled in the next round.
                _update = false;
            }
            if (!update) continue;
            const uint64_t flags = mpv_render_context_update(_rc);
            // An update can be for something other than a new picture. Drawing then would repeat
            // the old picture and could end the zap too early.
            if (!(flags & MPV_RENDER_UPDATE_FRAME)) continue;
            int size[2] = {1280, 720};
            size_t stride = 1280 * 4;
            char format[] = "bgr0";
            // Zero tells the renderer not to wait for the picture's display time, which would
            // otherwise be added to the measured zap.
            int block = 0;
            // Rounds the address up to a multiple of 64, the alignment libmpv recommends for its
            // software renderer: an address that ends 16 bytes past such a multiple moves up by
            // 48. The stride of 5120 bytes is a multiple of 64 too, so every row starts aligned.
            void* ptr = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(_buffer.data()) + 63) & ~uintptr_t(63));
            mpv_render_param p[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                    {MPV_RENDER_PARAM_SW_FORMAT, format},
                                    {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                    {MPV_RENDER_PARAM_SW_POINTER, ptr},
                                    {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                    {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv_render_context_render(_rc, p);
            // Pictures that come before the restart are drawn as well, but do not end the zap. The
            // time is taken after the render call has returned, so it includes converting and
            // scaling the picture to 1280x720, the size of the app's window.
            if (restarted) return Ms(t0, SteadyClock::now());
        }
        return -1;
    }

    // Milliseconds from the start of the last zap to its playback restart. Zap does not reset it,
    // so it belongs to the current zap only when that returned 0 or more, which RunBare checks
    // before reading it.
    double lastReady = -1;

    // Gives the bare player the same 400 ms of playback between zaps as the app gets. It asks for
    // new pictures every 5 ms instead of waiting for the callback, so _update may still be set
    // afterwards; that costs the next Zap one extra look and no false result.
    void Watch(int ms) {  // keep drawing for a while between zaps
        const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
        while (SteadyClock::now() < end) {
            // Throws away the events of the running file, so the next Zap starts with a short
            // queue.
            while (mpv_wait_event(_h, 0)->event_id != MPV_EVENT_NONE) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (mpv_render_context_update(_rc) & MPV_RENDER_UPDATE_FRAME) {
                int size[2] = {1280, 720};
                size_t stride = 1280 * 4;
                char format[] = "bgr0";
                void* ptr =
                    reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(_buffer.data()) + 63) & ~uintptr_t(63));
                int block = 0;
                mpv_render_param p[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                        {MPV_RENDER_PARAM_SW_FORMAT, format},
                                        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                        {MPV_RENDER_PARAM_SW_POINTER, ptr},
                                        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                        {MPV_RENDER_PARAM_INVALID, nullptr}};
                mpv_render_context_render(_rc, p);
            }
        }
    }

private:
    // Takes the first "url" string of the answer by text search, so the JSON has to be compact,
    // with no space around the colon. A backslash is dropped and the character after it kept, so
    // a\/b becomes a/b. An answer without the key gives an empty string, which Zap reports as a
    // failure.
    static std::string ExtractUrl(const std::string& body) {
        const std::string key = "\"url\":\"";
        const size_t a = body.find(key);
        if (a == std::string::npos) return {};
        std::string out;
        for (size_t i = a + key.size(); i < body.size() && body[i] != '"'; ++i) {
            if (body[i] == '\\' && i + 1 < body.size()) ++i;
            out += body[i];
        }
        return out;
    }

    httplib::SSLClient _client;
    std::string _token;
    mpv_handle* _h = nullptr;
    mpv_render_context* _rc = nullptr;
    std::mutex _mu;
    std::condition_variable _cv;
    // Guarded by _mu: set by libmpv's callback, read and cleared by Zap.
    bool _update = false;
    std::vector<char> _buffer;
};

// Runs the bare player through the same pattern as RunApp. Adds to failures and ready without
// clearing them, so the caller passes in a zero count and empty stats. A successful zap adds one
// value to each of the two sets, so they stay the same length.
Stats RunBare(Bare& bare, const int channels[2], int zaps, int& failures, Stats& ready) {
    Stats s;
    for (int i = -1; i < zaps; ++i) {
        const double ms = bare.Zap(channels[(i + 2) % 2]);
        if (i >= 0) {
            if (ms >= 0) {
                s.Add(ms);
                ready.Add(bare.lastReady);
            } else {
                ++failures;
            }
        }
        bare.Watch(400);
    }
    return s;
}

// ---- the running app, from a key press -------------------------------------------------------------------

struct KeysResult {
    // As in AppResult, but all times start at the key press, and url is the moment the player
    // reports its media open, since the request itself is made inside the app.
    Stats shown, ready, url;
    int failures = 0;
};

// Drives the real shell in this process. The order is Start once, then Enter and Zap for each
// case, then Stop. Enter and Zap use the player screen without a null check, so they depend on
// Start having succeeded.
class AppUnderTest {
public:
    explicit AppUnderTest(bool opengl) : _opengl(opengl) {}

    bool Start(const QString& token) {
        // The session and the sign-in data are stored before the shell is created, so that it
        // comes up with a user already signed in.
        AppPrefs::SetToken(token);
        AppPrefs::SetUsername(QStringLiteral("demo"));
        AppPrefs::SetPassword(QStringLiteral("demo1234"));
        ChannelPrefs::SetChannelUpdate(0);
        ChannelPrefs::SetEpgUpdate(0);
        SceneNavigation::Reset();
        // The app's own start-up.
        _app = std::make_unique<ShellWindow>();
        if (!_app->Load()) return false;
        _window = _app->Window();
        _window->resize(1280, 720);
        _window->show();
        FrameLoop::Instance().Run(60);
        _app->Shell().OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
        // Home loads line-up and guide and previews the active channel.
        const bool loaded = Spin(
            [&] {
                // The screen is looked up afresh in each round, because it is null until the main
                // scene has been built. The guide count is checked as well, so that the zaps do
                // not run while the first guide is still to come.
                HomePanel* home = Home();
                return home && home->IsPlayerStarted() && DbHelper::GetInstance().GetEpgCount() > 0;
            },
            60000);
        if (!loaded) {
            std::fprintf(stderr, "the app did not reach a playing home preview\n");
            return false;
        }
        // The two 1080p channels become neighbouring favourites (the first two entries).
        std::vector<ChannelModel> copies;
        // A channel that the line-up lacks is left out without a message. The order here is the
        // order in which the favourites are saved.
        for (int id : {1006, 1012})
            if (auto c = DbHelper::GetInstance().GetChannelById(id))
                copies.push_back(FavoriteChannelId::CreateFavoriteChannelModel(*c));
        DbHelper::GetInstance().SaveFavoriteChannelList(copies);
        // The navigator has to read its list again, because the favourites were saved after the
        // app had started; without this the Up and Down keys would not find them.
        Player()->Navigator()->ReadChannelList();
        return true;
    }

    // Shows the player on `activeId`, playing.
    bool Enter(int activeId) {
        // Goes home first, so that each case opens the player screen anew, whatever the case
        // before it left on show. The short waits let the event loop carry out each change of
        // screen before the next one is asked for.
        MainNavigation* navigation = MainNavigation::Instance();
        if (!navigation) return false;
        navigation->OpenHomePanel();
        Spin([] { return false; }, 300);
        ChannelPrefs::SetActiveChannelId(activeId);
        navigation->OpenTvPlayerPanel();
        Spin([] { return false; }, 100);
        // The preview's channel resumes; another one is tuned.
        TvPlayerPanel* player = Player();
        if (player->Navigator()->ActiveChannelId() != activeId) player->OnChannelSelect(activeId);
        // Waits for the playback component and the shared player to agree. Either alone could
        // still describe a channel that is on its way in, and the first zap has to start from a
        // running picture.
        return Spin(
            [&] {
                return player->Playback()->GetState() == ChannelPlayback::State::Playing &&
                       VideoPlayers::Shared()->IsPlaying();
            },
            15000);
    }

    // Measures from the key event to the signals of the shared player. The handlers run inside
    // sendEvent or Spin on this thread. Enter has to have returned true before, so that there is a
    // channel to change from.
    KeysResult Zap(int zaps) {
        KeysResult r;
        MpvVideoPlayer* player = VideoPlayers::Shared();
        bool ready = false, shown = false, failed = false, url = false;
        SteadyClock::time_point tUrl, tReady, tShown;
        auto c1 = QObject::connect(player, &VideoPlayer::firstFrameReady, [&] {
            ready = true;
            tReady = SteadyClock::now();
        });
        auto c2 = QObject::connect(player, &MpvVideoPlayer::firstFramePresented, [&] {
            shown = true;
            tShown = SteadyClock::now();
        });
        auto c3 = QObject::connect(player, &VideoPlayer::mediaOpenChanged, [&] {
            // The signal also comes when the old stream closes, so only an opening counts, and
            // only the first one of this zap.
            if (player->IsMediaOpen() && !url) {
                url = true;
                tUrl = SteadyClock::now();
            }
        });
        // A failure in the playback component need not produce a signal of the player, so it is
        // listened for here; otherwise such a zap would wait out the full 10 s.
        auto c4 = QObject::connect(Player()->Playback(), &ChannelPlayback::failed, [&] { failed = true; });
        for (int i = -1; i < zaps; ++i) {  // the first zap warms up and is not counted
            ready = shown = failed = url = false;
            // The warm-up (i = -1) presses Up, zap 0 Down, zap 1 Up. Starting from the case's
            // first channel, the keys thus move between the same two neighbours and do not wander
            // through the list.
            const int key = (i + 2) % 2 == 1 ? Qt::Key_Up : Qt::Key_Down;
            const auto t0 = SteadyClock::now();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so all that the input layer does at
            // once falls after t0. The release follows so that the key does not count as held
            // down.
            QCoreApplication::sendEvent(_window, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QCoreApplication::sendEvent(_window, &release);
            // A failure ends the wait early but is not a result: only a presented picture gives a
            // sample.
            const bool ok = Spin([&] { return shown || failed; }, 10000) && shown;
            if (i >= 0) {
                if (ok) {
                    r.shown.Add(Ms(t0, tShown));
                    r.ready.Add(Ms(t0, tReady));
                    // Added only if an opening was seen, so this set can hold fewer samples than
                    // the other two.
                    if (url) r.url.Add(Ms(t0, tUrl));
                } else {
                    ++r.failures;
                }
            }
            Spin([] { return false; }, 400);  // watch a little before the next zap
        }
        // The shared player outlives this call and the handlers refer to its locals, so each
        // connection has to go before the return.
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        QObject::disconnect(c4);
        return r;
    }

    // The order matters: the frame loop stops first, so that no frame runs during the teardown;
    // the stream closes while the window still exists; the shell goes next, and the shared players
    // last, when no screen is left to use them.
    void Stop() {
        FrameLoop::Instance().StopRunning();
        if (VideoPlayer* player = VideoPlayers::Shared()) player->Close();
        _window = nullptr;
        _app.reset();
        VideoPlayers::Shutdown();
    }

private:
    // Null as long as the main navigation does not exist, which is the case until the main scene
    // is open.
    static HomePanel* Home() {
        MainNavigation* navigation = MainNavigation::Instance();
        return navigation ? navigation->Screen<HomePanel>() : nullptr;
    }
    static TvPlayerPanel* Player() {
        MainNavigation* navigation = MainNavigation::Instance();
        return navigation ? navigation->Screen<TvPlayerPanel>() : nullptr;
    }

    bool _opengl;
    std::unique_ptr<ShellWindow> _app;
    QQuickWindow* _window = nullptr;
};

int RunKeys(quib_standin::StandIn& standin, const QString& token, int zaps, bool opengl) {
    // The 1080p case starts from the favourite copy, whose id is negative, while the bare player
    // asks the middleware for the plain ids of the same two channels. The sign of first also marks
    // this case further down.
    struct Case {
        const char* name;
        int first;        // active before the zaps (a Down from the second goes back to it)
        int channels[2];  // the bare baseline alternates between the same two
    } cases[] = {{"720p HLS", 1001, {1002, 1001}}, {"1080p HLS", -1006, {1012, 1006}}};
    std::printf("Zap time from a key press in the app, %d zaps per case, %s surface, %d cores, over HTTPS\n", zaps,
                opengl ? "OpenGL" : "software", QThread::idealThreadCount());
    Stats all, allBase;
    double black1080 = 0, baseFirst1080 = 0;
    int failures = 0;
    {
        // The app lives in a block of its own and is stopped before the first Bare is made, so the
        // two never compete for the processor during a measurement.
        AppUnderTest app(opengl);
        if (!app.Start(token)) return 1;
        for (const auto& c : cases) {
            if (!app.Enter(c.first)) {
                std::fprintf(stderr, "%s: the player did not start playing\n", c.name);
                return 1;
            }
            const KeysResult r = app.Zap(zaps);
            std::printf("%s\n", c.name);
            Print("app, key press", "url", r.url, r.failures);
            Print("app, key press", "ready", r.ready, r.failures);
            Print("app, key press (= black)", "shown", r.shown, r.failures);
            // The samples of both sizes go into one set, so the closing median and p90 are taken
            // over all zaps and are not averages of the two cases.
            for (double v : r.shown.v) all.Add(v);
            failures += r.failures;
            if (c.first < 0) black1080 = r.shown.Pct(0.5);
        }
        app.Stop();
    }
    for (const auto& c : cases) {
        // Each case gets a new player and a new HTTPS connection; the warm-up zap in RunBare
        // absorbs what that costs.
        Bare bare(true, standin, token.toStdString());
        int f = 0;
        Stats ready;
        const Stats b = RunBare(bare, c.channels, zaps, f, ready);
        std::printf("%s\n", c.name);
        Print("bare libmpv, app's options", "ready", ready, f);
        Print("bare libmpv, app's options", "shown", b, f);
        for (double v : b.v) allBase.Add(v);
        failures += f;
        if (c.first < 0) baseFirst1080 = b.Pct(0.5);
    }
    std::printf("1080p: black after the key press %.1f ms (median); the baseline's own first picture %.1f ms\n",
                black1080, baseFirst1080);
    // Failed zaps are reported here but change neither the exit code nor the result line, which
    // covers the successful ones only.
    if (failures) std::printf("failed zaps: %d\n", failures);
    // A ratio above 1 means that the app is slower than the bare player: 60 ms against 40 ms
    // prints 1.50. If no bare zap succeeded the baseline is 0 and the ratio is printed as 0.00
    // instead of dividing by it.
    const double m = all.Pct(0.5), p = all.Pct(0.9), bm = allBase.Pct(0.5), bp = allBase.Pct(0.9);
    std::printf(
        "result: zap median=%.1f p90=%.1f baseline_median=%.1f baseline_p90=%.1f ratio_median=%.2f ratio_p90=%.2f\n", m,
        p, bm, bp, bm > 0 ? m / bm : 0.0, bp > 0 ? p / bp : 0.0);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    int zaps = 20;
    bool opengl = false, sweep = false, sweepOnly = false, plainGet = false, noSurface = false, parts = false,
         secureStreams = false;
    // Unknown words are passed over without a message. A count that is not a number is read as 0
    // and raised to 1, so there is at least one counted zap.
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--zaps") && i + 1 < argc)
            zaps = std::max(1, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--opengl"))
            opengl = true;
        else if (!strcmp(argv[i], "--sweep"))
            sweep = true;
        else if (!strcmp(argv[i], "--sweep-only"))
            sweep = sweepOnly = true;
        else if (!strcmp(argv[i], "--plain-get"))
            plainGet = true;
        else if (!strcmp(argv[i], "--no-close"))
            g_noClose = true;
        else if (!strcmp(argv[i], "--no-surface"))
            noSurface = g_noSurface = true;
        else if (!strcmp(argv[i], "--parts"))
            parts = true;
        else if (!strcmp(argv[i], "--secure-streams"))
            secureStreams = true;
    }
    // No audio device, as the baseline (ao=null): a machine without one
    // would otherwise try every audio output at each open.
    qputenv("QUIB_NULL_AUDIO", "1");
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first. A platform already set in the environment is kept unless --opengl asks for X11.
    if (opengl)
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Has to follow the QGuiApplication constructor, which sets the locale from the environment.
    // libmpv needs the C locale for numbers, and mpv_create fails where the decimal sign is a
    // comma.
    std::setlocale(LC_NUMERIC, "C");
    // The graphics API can be chosen only before the first Quick window sets up its scene graph.
    if (opengl) QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QTemporaryDir home;
    // Sends the app's files to a temporary folder that is removed at the end. It is set before the
    // first use of the settings and the database, so the run leaves a user's own data alone.
    AppPaths::SetRoot(home.path());

    quib_standin::Options standinOptions;
    // The middleware over HTTPS, as the app runs; the streams as the service
    // hands them out (plain HTTP unless --secure-streams).
    standinOptions.secureStreams = secureStreams;
    quib_standin::StandIn standin(standinOptions);
    if (!standin.Start()) {
        std::fprintf(stderr, "stand-in: %s\n", standin.LastError().c_str());
        return 1;
    }
    for (const auto& [k, v] : standin.ClientSettings(true))
        BuildSettings::Set(QString::fromStdString(k), QString::fromStdString(v));

    // Sign in for a session token, as the app does.
    LoginRequest login;
    login.Login = QStringLiteral("demo");
    login.Pass = QStringLiteral("demo1234");
    login.Serial = QStringLiteral("0123456789abcdef");
    login.DeviceType = QStringLiteral("arm");
    login.DeviceModel = QStringLiteral("Bench");
    login.DeviceVersion = QStringLiteral("12");
    login.ClientVersion = QStringLiteral("1.0.0 (build 100)");
    login.Subsystem = quib_standin::kSubsystem;
    login.Region = 2;
    QString token;
    bool answered = false;
    // Declared at this level and not inside the block, because g_plain keeps pointing to it while
    // the cases run.
    PlainGet plain;
    if (plainGet) {
        // Sign in with a plain POST too.
        plain.base = QString::fromStdString(standin.MiddlewareBase(true));
        plain.cas = QSslCertificate::fromPath(QString::fromStdString(standin.CaFile()));
        QNetworkRequest req(QUrl(plain.base + QStringLiteral("login")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(conf.caCertificates() + plain.cas);
        req.setSslConfiguration(conf);
        QNetworkReply* reply = plain.manager.post(req, login.toJsonBytes());
        QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
            reply->deleteLater();
            const auto doc = QJsonDocument::fromJson(reply->readAll());
            const QJsonObject r = doc.object().value(QStringLiteral("response")).toObject();
            // The token is looked for in the nested data object first and directly in the response
            // after that. If neither has it the token stays empty, and the check further down ends
            // the run.
            token = r.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
            if (token.isEmpty()) token = r.value(QStringLiteral("token")).toString();
            // Set for a failed answer too, so that the wait ends at once and an empty token tells
            // the failure.
            answered = true;
        });
        Spin([&] { return answered; }, 10000);
        plain.token = token;
        g_plain = &plain;
    }
    // Held outside the call so that the handle lasts through the wait and its state can still be
    // printed if no answer comes.
    RequestHandlePtr loginRequest;
    if (!plainGet)
        loginRequest = QuibAPI::PostLogin(
            login,
            [&](const LoginResponse& r) {
                token = r.Data.Token;
                answered = true;
            },
            [&](int code, const QString& m) {
                std::fprintf(stderr, "login failed: %d %s\n", code, qPrintable(m));
                answered = true;
            });
    if (!plainGet) Spin([&] { return answered; }, 10000);
    if (!answered)
        std::fprintf(stderr, "login requests seen: %d, pending %d, state %d\n", standin.RequestCount("login"),
                     HttpClient::PendingCount(), loginRequest ? int(loginRequest->GetState()) : -1);
    if (token.isEmpty()) {
        std::fprintf(stderr, "no session token%s\n", answered ? "" : " (no answer)");
        return 1;
    }
    AppPrefs::SetToken(token);
    // The default run ends here. The bare defaults, the sweeps and the switches that RunApp reads
    // have their effect only together with --parts.
    if (!parts) return RunKeys(standin, token, zaps, opengl);

    auto options = MpvVideoPlayer::DefaultOptions(MpvVideoPlayer::Output::Video);
    options.nullAudio = true;
    // Has to match the graphics API chosen for the window above, since the surface shows what this
    // player renders.
    options.renderApi = opengl ? MpvVideoPlayer::RenderApi::OpenGl : MpvVideoPlayer::RenderApi::Software;

    QQuickWindow window;
    window.resize(1280, 720);
    // Owned by the window's content item, so it is not deleted here. The one surface serves each
    // player of the cases and the sweep in turn.
    auto* surface = new VideoSurface(window.contentItem());
    surface->setSize(QSizeF(1280, 720));
    window.show();

    struct Case {
        const char* name;
        int channels[2];
    } cases[] = {{"720p HLS", {1001, 1002}}, {"1080p HLS", {1006, 1012}}};

    std::printf("Zap time, %d zaps per case, %s surface, %d cores, channel_url through %s\n", zaps,
                opengl ? "OpenGL" : "software", QThread::idealThreadCount(),
                plainGet ? "a plain QNetworkAccessManager GET" : "QuibAPI");
    for (const auto& c : cases) {
        if (sweepOnly) break;
        std::printf("%s (channels %d, %d)\n", c.name, c.channels[0], c.channels[1]);
        {
            MpvVideoPlayer player(options);
            if (!noSurface) surface->SetPlayer(&player);
            const AppResult r = RunApp(player, window, c.channels, zaps);
            // The player is destroyed at the end of this block while the surface lives on, so the
            // surface has to let go of it first.
            surface->SetPlayer(nullptr);
            Print("app (API client + player + surface)", "url", r.url, r.failures);
            Print("app (API client + player + surface)", "ready", r.ready, r.failures);
            Print("app (API client + player + surface)", "shown", r.shown, r.failures);
        }
        // The second round, with libmpv's defaults, shows how much of the bare player's speed
        // comes from the options alone.
        for (bool tuned : {true, false}) {
            Bare bare(tuned, standin, token.toStdString());
            int failures = 0;
            Stats ready;
            const Stats s = RunBare(bare, c.channels, zaps, failures, ready);
            const char* name = tuned ? "bare libmpv, app's options" : "bare libmpv, libmpv defaults";
            Print(name, "ready", ready, failures);
            Print(name, "shown", s, failures);
        }
    }
    if (sweep) {
        std::printf("Start-up options, app's road, 720p HLS\n");
        // The empty first entry runs the app's options unchanged and is the reference for the
        // rest. The entry with two pairs shows whether the two changes add up.
        const QList<QPair<QString, QString>> variants[] = {
            {},
            {{QStringLiteral("demuxer-lavf-probe-info"), QStringLiteral("auto")}},
            {{QStringLiteral("vd-lavc-threads"), QStringLiteral("0")}},
            {{QStringLiteral("demuxer-lavf-probe-info"), QStringLiteral("auto")},
             {QStringLiteral("vd-lavc-threads"), QStringLiteral("0")}},
            {{QStringLiteral("cache"), QStringLiteral("no")}},
            {{QStringLiteral("cache-secs"), QStringLiteral("1")}},
            {{QStringLiteral("cache-secs"), QStringLiteral("5")}},
            {{QStringLiteral("cache-secs"), QStringLiteral("1000")}},
            {{QStringLiteral("zimg-threads"), QStringLiteral("0")}},
            {{QStringLiteral("sws-allow-zimg"), QStringLiteral("no")}},
        };
        for (const auto& extra : variants) {
            auto o = options;
            o.extraOptions = extra;
            QString label = QStringLiteral("app's options");
            // The first pair replaces the default label and further ones are joined with a space,
            // so the fourth variant reads "demuxer-lavf-probe-info=auto vd-lavc-threads=0".
            for (const auto& [k, v] : extra)
                label = (label == QLatin1String("app's options") ? QString() : label + QStringLiteral(" ")) + k +
                        QLatin1Char('=') + v;
            // A new player for each variant, because its options are handed over at construction.
            // As above, it is taken off the surface before it goes out of scope.
            MpvVideoPlayer player(o);
            surface->SetPlayer(&player);
            const int ch[2] = {1001, 1002};
            const AppResult r = RunApp(player, window, ch, zaps);
            surface->SetPlayer(nullptr);
            Print(qPrintable(label), "shown", r.shown, r.failures);
        }
    }
    return 0;
}
