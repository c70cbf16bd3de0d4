// The libmpv video player on real media: files made with ffmpeg, served over
// loopback HTTP by a small server here, and the stand-in's live streams.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <atomic>
#include <httplib.h>
#include <memory>
#include <thread>

#include "TestEnv.h"
#include "engine/BuildSettings.h"
#include "platform/MpvVideoPlayer.h"
#include "platform/VideoPlayers.h"
#include "platform/VideoSurface.h"
#include "standin/StandIn.h"

using namespace com::fendo::quib::tv;

namespace {

// Counts a player signal and keeps its text argument, if any.
struct Spy {
    // The signal's type is checked at compile time: a signal with a QString argument has its text
    // stored and is counted, and the others are just counted. A lambda that takes a string could
    // not be connected to a signal without one, hence the two branches.
    template <typename Player, typename Signal>
    Spy(Player* player, Signal signal) {
        if constexpr (std::is_same_v<Signal, void (VideoPlayer::*)(const QString&)>)
            QObject::connect(player, signal, [this](const QString& m) {
                messages << m;
                ++n;
            });
        else
            QObject::connect(player, signal, [this] { ++n; });
    }
    int count() const { return n; }
    // QStringList::value gives an empty string for an index out of range, so a failure message can
    // be built even when no error came.
    QString message(int i = 0) const { return messages.value(i); }
    int n = 0;
    QStringList messages;
};

// Share of sampled pixels that are clearly not black.
double LitShare(const QImage& image) {
    if (image.isNull()) return 0;
    int lit = 0, total = 0;
    // Samples a grid that starts a twentieth in and moves by tenths. For 640x360, x runs 32, 96 to
    // 608 and y runs 18, 54 to 342, which makes 100 samples. The lower bound of 1 keeps the loops
    // moving on images under ten pixels wide or high.
    for (int y = image.height() / 20; y < image.height(); y += std::max(1, image.height() / 10))
        for (int x = image.width() / 20; x < image.width(); x += std::max(1, image.width() / 10)) {
            const QColor c = image.pixelColor(x, y);
            ++total;
            // The three channels sum to 765 at most, so 90 lets dark noise pass as black. A pixel
            // that is not fully opaque counts as unlit, so an empty transparent image scores 0.
            if (c.red() + c.green() + c.blue() > 90 && c.alpha() == 255) ++lit;
        }
    return total ? double(lit) / total : 0;
}

bool Ffmpeg(const QStringList& args) {
    QProcess p;
    // -nostdin and -y keep ffmpeg from waiting for an answer, for instance about overwriting a
    // file, which would hold the test until the timeout.
    p.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args);
    // Waiting also fails when the program could not be started, so a machine without ffmpeg gives
    // false here and the tests that need media skip.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// Test media and a loopback HTTP server for them.
class Media {
public:
    // Built on first use and shared by the tests of this process, so the encoding is paid for
    // once. A child process started by RunUnderX makes its own set.
    static Media& Get() {
        static Media m;
        return m;
    }
    bool Ready() const { return _ready; }
    QString Path(const char* name) const { return _dir.filePath(QString::fromLatin1(name)); }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(QLatin1String(path));
    }
    // Stalled connections wait for this before they end.
    void Release() { _release = true; }

private:
    Media() {
        const QString src = QStringLiteral("testsrc2=size=640x360:rate=25");
        // clip.ts has 2 s of picture and sound, for tests that need an end; long.ts has 20 s of
        // picture, for tests that must not reach one. At 25 frames a second, -g 25 puts a keyframe
        // at least once a second, so decoding can start soon.
        _ready = Ffmpeg({"-f",           "lavfi",   "-i",       src + ":duration=2",
                         "-f",           "lavfi",   "-i",       "sine=f=440:duration=2",
                         "-c:v",         "libx264", "-preset",  "ultrafast",
                         "-g",           "25",      "-pix_fmt", "yuv420p",
                         "-c:a",         "aac",     "-f",       "mpegts",
                         Path("clip.ts")}) &&
                 Ffmpeg({"-f", "lavfi", "-i", src + ":duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-g",
                         "25", "-pix_fmt", "yuv420p", "-f", "mpegts", Path("long.ts")});
        // The server and its thread are not started in this case, which is why the destructor asks
        // whether the thread is joinable.
        if (!_ready) return;
        auto read = [](const QString& p) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            const QByteArray b = f.readAll();
            return std::string(b.constData(), size_t(b.size()));
        };
        // Both files are read into memory before the server thread starts and do not change
        // afterwards, so the handlers can read them without a lock.
        _clip = read(Path("clip.ts"));
        _long = read(Path("long.ts"));
        _server.Get("/clip.ts",
                    [this](const httplib::Request&, httplib::Response& res) { res.set_content(_clip, "video/mp2t"); });
        _server.Get("/long.ts",
                    [this](const httplib::Request&, httplib::Response& res) { res.set_content(_long, "video/mp2t"); });
        // A live-like stream that sends a quarter of the file and then closes
        // the connection (drop), or keeps it open without sending (stall).
        auto partial = [this](bool stall) {
            return [this, stall](const httplib::Request&, httplib::Response& res) {
                // The provider is called again for each piece, so the count of bytes sent has to
                // live between calls. Each request makes its own, and a second viewer starts at
                // the beginning.
                auto sent = std::make_shared<size_t>(0);
                res.set_chunked_content_provider("video/mp2t", [this, sent, stall](size_t, httplib::DataSink& sink) {
                    // A quarter of the 20 s file is roughly 5 s of picture: enough for a first
                    // frame, and well short of the end.
                    const size_t quarter = _long.size() / 4;
                    if (*sent >= quarter) {
                        // Returning false without calling sink.done() breaks off the chunked body,
                        // so the client sees a cut stream and not a proper end.
                        if (!stall) return false;
                        // Holds the connection for up to 300 times 50 ms, 15 s, unless Release or
                        // the destructor ends the wait sooner.
                        for (int i = 0; i < 300 && !_release; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        return false;
                    }
                    // Sends at most 200 transport stream packets of 188 bytes, 37600 bytes, at a
                    // time. The remainder caps the last piece, so the total stops exactly at the
                    // quarter.
                    const size_t n = std::min<size_t>(188 * 200, quarter - *sent);
                    if (!sink.write(_long.data() + *sent, n)) return false;
                    *sent += n;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return true;
                });
            };
        };
        _server.Get("/drop.ts", partial(false));
        _server.Get("/stall.ts", partial(true));
        // The system picks a free port, so parallel runs do not collide. It is bound here, before
        // the thread listens, because Url needs the number.
        _port = _server.bind_to_any_port("127.0.0.1");
        // The loop below holds the constructor until the server runs, so the first request of a
        // test cannot come too early.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Media() {
        // Set before stop, or a handler still inside its stall loop could hold up the shutdown for
        // the rest of its 15 s.
        _release = true;
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }

    QTemporaryDir _dir;
    bool _ready = false;
    std::string _clip, _long;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    // Atomic because the test's thread sets it while server threads poll it.
    std::atomic<bool> _release{false};
};

// Null audio and software drawing let the tests run on a machine without a sound device or OpenGL.
// The OpenGL tests change renderApi back on their own copy.
MpvVideoPlayer::Options TestOptions(MpvVideoPlayer::Output output = MpvVideoPlayer::Output::Video) {
    auto o = MpvVideoPlayer::DefaultOptions(output);
    o.nullAudio = true;
    o.renderApi = MpvVideoPlayer::RenderApi::Software;
    return o;
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests of this fixture can
        // use the media unchecked. The plain TEST cases further down check Ready themselves.
        if (!Media::Get().Ready()) GTEST_SKIP() << "ffmpeg could not make the test media";
    }
    Media& M() { return Media::Get(); }
};

// Runs one test of this executable again in a child process on the X server
// that scripts/test starts (the OpenGL path needs a real window system).
void RunUnderX(const char* test) {
    const QString display = qEnvironmentVariable("QUIB_TEST_X_DISPLAY");
    if (display.isEmpty()) GTEST_SKIP() << "QUIB_TEST_X_DISPLAY is not set (scripts/test starts an X server)";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // Replaces whatever platform the parent runs on, since the child has to open a real X window.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Tells the same test in the child to do the work. Without it the child would start a child of
    // its own, and so on.
    env.insert(QStringLiteral("QUIB_VIDEO_GL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // The exit code is also 0 when the test skipped itself or the filter matched nothing, so the
    // summary line must show that one test really passed.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

// One player shown by one surface after another, as the screens hand the
// shared player over: each surface goes (destroyed, or let go of the player
// as a hidden screen does) before the next one comes, sometimes a few frames
// later. The stream plays on throughout and every new surface shows it.
void HandOverBetweenSurfaces(MpvVideoPlayer& player) {
    QQuickWindow window;
    window.resize(640, 360);
    window.show();
    auto attach = [&] {
        // The window's content item becomes the surface's parent, so a surface that is still there
        // when the window goes is destroyed with it.
        auto* s = new VideoSurface(window.contentItem());
        s->setSize(QSizeF(640, 360));
        s->SetPlayer(&player);
        return s;
    };
    Spy errors(&player, &VideoPlayer::playbackError);
    Spy first(&player, &VideoPlayer::firstFrameReady);
    VideoSurface* surface = attach();
    player.Open(Media::Get().Url("/long.ts"), true);  // video only, 20 s
    // The event and the picture on the surface come separately, so both are awaited before the
    // first hand-over.
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0 && surface->HasPicture(); }, 8000));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Rounds 0, 2 and 4 destroy the surface outright. Rounds 1 and 3 take the player away
        // first and leave the deletion to the event loop, so the old surface may still exist when
        // the next one attaches.
        if (round % 2 == 0) {
            delete surface;
        } else {
            surface->SetPlayer(nullptr);
            surface->deleteLater();
        }
        // A condition that never holds turns WaitUntil into a pause. Rounds 0 and 3 have none and
        // the others 150 ms, so both ways of letting go are tried with and without a gap.
        test::WaitUntil([] { return false; }, round % 3 == 0 ? 0 : 150);
        surface = attach();
        // An error ends the wait early, so the assertion below can show its message instead of a
        // bare timeout.
        EXPECT_TRUE(test::WaitUntil([&] { return surface->HasPicture() || errors.count() > 0; }, 5000));
        test::WaitUntil([] { return false; }, 200);  // a failing output ends the stream within this
        ASSERT_EQ(errors.count(), 0) << errors.message().toStdString();
        ASSERT_TRUE(surface->HasPicture());
        EXPECT_GT(LitShare(window.grabWindow()), 0.5) << "the new surface shows a black picture";
    }
    EXPECT_TRUE(player.IsMediaOpen());
    EXPECT_TRUE(player.IsPlaying());
    // The first-frame event belongs to the load, not to the surface, so it stays at one through
    // five hand-overs.
    EXPECT_EQ(first.count(), 1) << "the hand-over reloaded the stream";
    delete surface;
}

// A window with a VideoSurface showing `player`.
struct SurfaceWindow {
    // Make this after the player, as the tests do: locals are destroyed in reverse order, so the
    // surface is gone before the player it points to.
    explicit SurfaceWindow(VideoPlayer* player) {
        window.resize(640, 360);
        surface = new VideoSurface(window.contentItem());
        surface->setSize(QSizeF(640, 360));
        surface->SetPlayer(player);
        window.show();
    }
    QQuickWindow window;
    VideoSurface* surface;
};

}  // namespace

TEST_F(VideoPlayerTest, FileOverHttpShowsPictureThenFinishes) {
    MpvVideoPlayer player(TestOptions());
    ASSERT_TRUE(player.IsValid());
    SurfaceWindow w(&player);
    EXPECT_EQ(w.surface->RenderPath(), QStringLiteral("software"));
    Spy first(&player, &VideoPlayer::firstFrameReady);
    Spy finished(&player, &VideoPlayer::finishedPlaying);
    Spy errors(&player, &VideoPlayer::playbackError);

    player.Open(M().Url("/clip.ts"), true);
    // Both are true as soon as Open returns, before anything has been loaded: they tell what was
    // asked for, and the first-frame event tells what arrived.
    EXPECT_TRUE(player.IsMediaOpen());
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
    EXPECT_TRUE(player.IsFirstFrameReady());
    // The event can come before the surface has drawn, so grabbing the window without this wait
    // could catch it black.
    ASSERT_TRUE(test::WaitUntil([&] { return w.surface->HasPicture(); }, 3000));
    const QImage shot = w.window.grabWindow();
    EXPECT_GT(LitShare(shot), 0.5) << "the window shows a black picture";
    EXPECT_GT(LitShare(player.CurrentPicture()), 0.5);

    ASSERT_TRUE(test::WaitUntil([&] { return finished.count() > 0; }, 8000));
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(errors.count(), 0) << errors.message().toStdString();
    // Reaching the end closes the media by itself, unlike Stop and Pause, which keep it open.
    EXPECT_FALSE(player.IsMediaOpen());
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(VideoPlayerTest, OpenWithoutAutoPlayShowsFirstPictureAndWaits) {
    MpvVideoPlayer player(TestOptions());
    Spy first(&player, &VideoPlayer::firstFrameReady);
    Spy finished(&player, &VideoPlayer::finishedPlaying);
    player.Open(M().Path("clip.ts"), false);  // absolute local path
    EXPECT_TRUE(player.IsMediaOpen());
    // Open with false leaves the media open but not playing, although a first picture is still
    // decoded and reported.
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
    // The picture is drawn on the renderer's thread and may land just after the event.
    EXPECT_TRUE(test::WaitUntil([&] { return LitShare(player.CurrentPicture()) > 0.5; }, 3000))
        << "the held first picture is black";
    // Held: a 2 s clip does not reach its end while waiting for Play.
    EXPECT_FALSE(test::WaitUntil([&] { return finished.count() > 0; }, 2500));
    EXPECT_TRUE(player.IsMediaOpen());
    // Play continues the held load, and the clip then runs through its 2 s to the end.
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(test::WaitUntil([&] { return finished.count() > 0; }, 10000));

    // Again on the same player (the screens share one): the output's size
    // does not change now, so no redraw comes by itself once it is held.
    player.Open(M().Path("clip.ts"), false);
    // The spy already counted one from the first opening, so the second load has to bring it to
    // two.
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 1; }, 5000));
    EXPECT_TRUE(test::WaitUntil([&] { return LitShare(player.CurrentPicture()) > 0.5; }, 3000))
        << "the held first picture of the second opening is black";
}

TEST_F(VideoPlayerTest, StopKeepsMediaOpenAndCloseEndsIt) {
    MpvVideoPlayer player(TestOptions());
    SurfaceWindow w(&player);
    Spy first(&player, &VideoPlayer::firstFrameReady);
    Spy finished(&player, &VideoPlayer::finishedPlaying);
    Spy errors(&player, &VideoPlayer::playbackError);
    player.Open(M().Url("/long.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));

    // The screens' pattern on the first frame: stop, then play again.
    player.Stop();
    EXPECT_TRUE(player.IsMediaOpen());
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    test::WaitUntil([] { return false; }, 300);
    // Code that reacts to the first frame with Stop and Play would otherwise set itself off again.
    EXPECT_EQ(first.count(), 1) << "stop and play must not report a new first frame";

    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsMediaOpen());

    // Close clears the whole state at once: the open flag, the first-frame flag, the address and
    // the kept picture are checked straight away, with no wait.
    player.Close();
    EXPECT_FALSE(player.IsMediaOpen());
    EXPECT_FALSE(player.IsFirstFrameReady());
    EXPECT_TRUE(player.Address().isEmpty());
    EXPECT_TRUE(player.CurrentPicture().isNull());
    // Calls on closed media are harmless and report nothing.
    player.Play();
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // Gives a late event from the closed stream time to show up before the counts are checked for
    // zero.
    test::WaitUntil([] { return false; }, 500);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    // A few lit samples are tolerated: below 0.05 means fewer than 5 of 100.
    EXPECT_LT(LitShare(w.window.grabWindow()), 0.05) << "a closed player leaves the surface black";
}

TEST_F(VideoPlayerTest, QuickZapsReportOnlyTheLatestMedia) {
    MpvVideoPlayer player(TestOptions());
    QStringList firstFor;
    // Keeps the address the player holds when the event comes. A stray event from one of the
    // replaced loads would add another entry and break the comparison with a list of one.
    QObject::connect(&player, &VideoPlayer::firstFrameReady, [&] { firstFor << player.Address(); });
    Spy errors(&player, &VideoPlayer::playbackError);
    Spy finished(&player, &VideoPlayer::finishedPlaying);

    player.Open(M().Url("/clip.ts"), true);
    player.Close();
    player.Open(M().Url("/missing.ts"), true);
    player.Open(M().Url("/long.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return !firstFor.isEmpty(); }, 5000));
    // The clip lasts 2 s, so its end, and the failure of the address that does not exist, would
    // have been reported within these 2.5 s.
    test::WaitUntil([] { return false; }, 2500);  // the clip would have ended by now
    EXPECT_EQ(firstFor, QStringList{M().Url("/long.ts")});
    EXPECT_EQ(errors.count(), 0) << "the missing media was replaced before it failed";
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(player.Address(), M().Url("/long.ts"));
}

TEST_F(VideoPlayerTest, FailuresAreReported) {
    struct Case {
        const char* name;
        QString address;
        // A refused address never opens, so IsMediaOpen is false right after Open. The others
        // count as open until libmpv reports the failure.
        bool refused;  // refused before libmpv sees it
    };
    const Case cases[] = {
        {"missing file over http", M().Url("/missing.ts"), false},
        {"missing local file", QStringLiteral("/nonexistent/video.ts"), false},
        {"relative path", QStringLiteral("videos/clip.ts"), true},
        {"empty", QString(), true},
        {"other protocol", QStringLiteral("lavfi://testsrc"), true},
        {"player protocol", QStringLiteral("av://lavfi:testsrc"), true},
        {"relative file url", QStringLiteral("file:clip.ts"), true},
        {"line break", M().Url("/clip.ts") + QStringLiteral("\n/etc/passwd"), true},
    };
    MpvVideoPlayer player(TestOptions());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spy errors(&player, &VideoPlayer::playbackError);
        Spy first(&player, &VideoPlayer::firstFrameReady);
        player.Open(c.address, true);
        EXPECT_EQ(player.IsMediaOpen(), !c.refused);
        // Refused addresses report through the same signal, so a caller needs one path for both
        // kinds of failure.
        ASSERT_TRUE(test::WaitUntil([&] { return errors.count() > 0; }, 8000));
        EXPECT_FALSE(player.IsMediaOpen());
        EXPECT_EQ(first.count(), 0);
    }
    // The player still plays afterwards.
    Spy first(&player, &VideoPlayer::firstFrameReady);
    // One player went through all the cases, so this shows that no failure leaves it unable to
    // load again.
    player.Open(M().Url("/clip.ts"), true);
    EXPECT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
}

TEST_F(VideoPlayerTest, DroppedStreamIsReportedNotFrozen) {
    MpvVideoPlayer player(TestOptions());
    Spy first(&player, &VideoPlayer::firstFrameReady);
    Spy errors(&player, &VideoPlayer::playbackError);
    Spy finished(&player, &VideoPlayer::finishedPlaying);
    player.Open(M().Url("/drop.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
    // The player first shows what it received, about 5 s, and the time limit leaves room for that
    // and for noticing the cut.
    ASSERT_TRUE(test::WaitUntil([&] { return errors.count() > 0; }, 15000));
    EXPECT_EQ(finished.count(), 0) << "a stream cut short did not finish";
    EXPECT_FALSE(player.IsMediaOpen());
}

TEST_F(VideoPlayerTest, StalledStreamIsReported) {
    auto options = TestOptions();
    // Shortened so that the player's own limit acts first: the server holds the silent connection
    // for up to 15 s, longer than the 12 s allowed below. The message check confirms that the
    // stall was what got reported.
    options.stallTimeoutMs = 1500;
    MpvVideoPlayer player(options);
    Spy first(&player, &VideoPlayer::firstFrameReady);
    Spy errors(&player, &VideoPlayer::playbackError);
    player.Open(M().Url("/stall.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
    ASSERT_TRUE(test::WaitUntil([&] { return errors.count() > 0; }, 12000));
    EXPECT_EQ(errors.message(), QStringLiteral("Stream stalled"));
    EXPECT_EQ(errors.count(), 1) << "one report per stall";
    // Held media is not a stall.
    player.Close();
    // Frees the server thread at once. The flag is not cleared again, so a later request for
    // /stall.ts in this process would be cut off like /drop.ts.
    M().Release();
}

TEST_F(VideoPlayerTest, StillsPlayerTakesOneStillBesideTheMainPlayer) {
    MpvVideoPlayer main(TestOptions());
    MpvVideoPlayer stills(TestOptions(MpvVideoPlayer::Output::Stills));
    Spy mainFirst(&main, &VideoPlayer::firstFrameReady);
    Spy stillFirst(&stills, &VideoPlayer::firstFrameReady);
    main.Open(M().Url("/long.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return mainFirst.count() > 0; }, 5000));

    stills.Open(M().Url("/clip.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return stillFirst.count() > 0; }, 5000));
    // Taken without a further wait: for the stills player the picture must be there by the time
    // the event is seen.
    const QImage still = stills.CurrentPicture();
    EXPECT_EQ(still.size(), QSize(640, 360));
    EXPECT_GT(LitShare(still), 0.5);
    // Opened with autoplay, yet not playing: the Stills output stops at the first picture whatever
    // Open asked for.
    EXPECT_FALSE(stills.IsPlaying()) << "the preview holds at its first picture";

    // Shown through a surface too.
    SurfaceWindow w(&stills);
    EXPECT_EQ(w.surface->RenderPath(), QStringLiteral("stills"));
    test::WaitUntil([&] { return w.surface->HasPicture(); }, 2000);
    EXPECT_GT(LitShare(w.window.grabWindow()), 0.5);

    // The main player went on playing meanwhile.
    EXPECT_TRUE(main.IsPlaying());
    QImage a = main.CurrentPicture();
    // At 25 frames a second 400 ms spans about ten frames, so two equal pictures would mean that
    // the main player stood still.
    test::WaitUntil([] { return false; }, 400);
    EXPECT_NE(a, main.CurrentPicture()) << "the main player's picture moves on";
}

TEST_F(VideoPlayerTest, CapturePictureAtCurrentPosition) {
    MpvVideoPlayer player(TestOptions());
    QImage captured;
    bool answered = false;
    // With nothing open the callback still comes, carrying a null image, so a caller waiting for
    // an answer is not left hanging.
    player.CapturePicture([&](QImage i) {
        answered = true;
        captured = i;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return answered; }, 2000));
    EXPECT_TRUE(captured.isNull()) << "nothing open";

    Spy first(&player, &VideoPlayer::firstFrameReady);
    player.Open(M().Url("/long.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
    answered = false;
    player.CapturePicture([&](QImage i) {
        answered = true;
        captured = i;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return answered; }, 3000));
    EXPECT_EQ(captured.size(), QSize(640, 360));
    EXPECT_GT(LitShare(captured), 0.5);

    // A capture still pending when the player goes never calls back.
    bool late = false;
    {
        MpvVideoPlayer gone(TestOptions());
        gone.Open(M().Url("/long.ts"), true);
        // Requested straight after Open and followed at once by the destructor. The callback
        // writes to a local of the caller, which is why it must not run once the player is gone.
        gone.CapturePicture([&](QImage) { late = true; });
    }
    test::WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(late);
}

// The stand-in's live channels: HLS at 720p and 1080p over HTTP and HTTPS,
// and progressive MPEG-TS.
TEST_F(VideoPlayerTest, LiveStreamsOfTheStandInPlay) {
    quib_standin::StandIn standin;
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    BuildSettings::Set(QStringLiteral("ca_bundle"), QString::fromStdString(standin.CaFile()));
    struct Case {
        int channelId;
        bool secure;
        QSize size;
    } cases[] = {
        {1001, false, {1280, 720}}, {1006, false, {1920, 1080}}, {1003, false, {1280, 720}}, {1001, true, {1280, 720}}};
    // Each case has a player of its own, so no stream inherits the size or state of the one
    // before. The cases cover two sizes over plain HTTP and one channel over both HTTP and HTTPS.
    for (const auto& c : cases) {
        const QString url = QString::fromStdString(standin.StreamUrl(c.channelId, c.secure));
        SCOPED_TRACE(url.toStdString());
        MpvVideoPlayer player(TestOptions());  // made after ca_bundle: trusts the test CA
        Spy first(&player, &VideoPlayer::firstFrameReady);
        Spy errors(&player, &VideoPlayer::playbackError);
        player.Open(url, true);
        // Either event ends the wait, so a failing stream is reported by its error text and not
        // after the full 10 s.
        ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0 || errors.count() > 0; }, 10000));
        ASSERT_EQ(errors.count(), 0) << errors.message().toStdString();
        QImage picture;
        // Drawn at the stream's own size once libmpv has told it.
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                // Fetched anew on each try, because pictures drawn before the size was known can
                // have other dimensions. The last one is kept for the failure message and the
                // brightness check.
                picture = player.CurrentPicture();
                return picture.size() == c.size;
            },
            3000))
            << picture.width() << "x" << picture.height();
        EXPECT_GT(LitShare(picture), 0.5);
    }
    // The setting is shared by the whole process, so it is cleared again for the tests that
    // follow.
    BuildSettings::Set(QStringLiteral("ca_bundle"), QString());
}

TEST_F(VideoPlayerTest, HttpsStreamWithUntrustedCertificateIsRefused) {
    quib_standin::StandIn standin;
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    BuildSettings::Set(QStringLiteral("ca_bundle"), QString());
    MpvVideoPlayer player(TestOptions());
    Spy first(&player, &VideoPlayer::firstFrameReady);
    Spy errors(&player, &VideoPlayer::playbackError);
    player.Open(QString::fromStdString(standin.StreamUrl(1001, true)), true);
    ASSERT_TRUE(test::WaitUntil([&] { return errors.count() > 0; }, 12000));
    EXPECT_EQ(first.count(), 0);
}

TEST_F(VideoPlayerTest, SharedAndStillsPlayersAreSingleInstances) {
    // DefaultOptions gives a reference, so this changes the shared options in place, ahead of the
    // first call to Shared in this test.
    VideoPlayers::DefaultOptions(MpvVideoPlayer::Output::Video).nullAudio = true;
    MpvVideoPlayer* shared = VideoPlayers::Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(VideoPlayers::Shared(), shared);
    MpvVideoPlayer* stills = VideoPlayers::Stills();
    EXPECT_NE(stills, shared);
    EXPECT_EQ(stills->GetOptions().output, MpvVideoPlayer::Output::Stills);
    EXPECT_EQ(shared->GetOptions().renderApi, MpvVideoPlayer::RenderApi::Software) << "offscreen draws in software";
    // Views reach the player through this property, so it has to be the very object that C++ code
    // gets from Shared.
    EXPECT_EQ(VideoPlayers::Instance()->property("shared").value<QObject*>(), shared);
    VideoPlayers::Shutdown();
}

// The OpenGL path needs a real window system: the test runs itself again in
// a child process on the X server that scripts/test starts.
TEST(VideoOpenGl, FramebufferSurfaceDrawsUnderX) {
    if (qEnvironmentVariableIsSet("QUIB_VIDEO_GL_CHILD")) {
        if (!Media::Get().Ready()) GTEST_SKIP() << "no test media";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Qt requires the graphics API to be chosen before the first window sets up its scene
        // graph, so this comes before SurfaceWindow.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        auto options = TestOptions();
        options.renderApi = MpvVideoPlayer::RenderApi::OpenGl;
        MpvVideoPlayer player(options);
        SurfaceWindow w(&player);
        EXPECT_EQ(w.surface->RenderPath(), QStringLiteral("opengl"));
        Spy first(&player, &VideoPlayer::firstFrameReady);
        Spy presented(&player, &MpvVideoPlayer::firstFramePresented);
        player.Open(Media::Get().Path("long.ts"), false);  // held at the first picture
        ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 8000));
        // Being decoded and being put on the screen are separate events on this path, and the grab
        // below needs the second.
        ASSERT_TRUE(test::WaitUntil([&] { return presented.count() > 0; }, 8000));
        const QImage shown = w.window.grabWindow();
        EXPECT_GT(LitShare(shown), 0.5) << "the OpenGL surface shows a black picture";
        // Same picture as the decoder's, the right way up.
        QImage decoded;
        bool answered = false;
        player.CapturePicture([&](QImage i) {
            decoded = i;
            answered = true;
        });
        ASSERT_TRUE(test::WaitUntil([&] { return answered; }, 3000));
        ASSERT_EQ(decoded.size(), QSize(640, 360));
        // Shrinking both to 64x36 brings them to one size and averages away fine differences in
        // scaling and colour conversion, while a flipped or shifted picture still differs.
        const QImage a = shown.scaled(64, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b = decoded.scaled(64, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int far = 0;
        // Nine rows, 2 to 34, times sixteen columns, 2 to 62, give the 144 samples.
        for (int y = 2; y < 36; y += 4)
            for (int x = 2; x < 64; x += 4) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 90)
                    ++far;
            }
        // Allows fewer than one sample in nine to be off, which leaves room for sharp edges in the
        // pattern that fall differently in the two pictures.
        EXPECT_LT(far, 16) << "of 144 samples differ from the decoded picture";
        player.Close();
        test::WaitUntil([] { return false; }, 300);
        EXPECT_LT(LitShare(w.window.grabWindow()), 0.05) << "a closed player leaves the surface black";
        // The child ends here; going on would launch yet another process.
        return;
    }
    // The filter has to match this test's suite and name. After a rename the child would run
    // nothing, and RunUnderX would fail for want of the passed line.
    RunUnderX("VideoOpenGl.FramebufferSurfaceDrawsUnderX");
}

TEST(VideoOpenGl, PlayerMovesBetweenSurfacesWithoutDroppingTheStream) {
    if (qEnvironmentVariableIsSet("QUIB_VIDEO_GL_CHILD")) {
        if (!Media::Get().Ready()) GTEST_SKIP() << "no test media";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        auto options = TestOptions();
        options.renderApi = MpvVideoPlayer::RenderApi::OpenGl;
        MpvVideoPlayer player(options);
        // The OpenGL run of the hand-over that the test below does in software. Each new surface
        // has to take over drawing while the stream goes on.
        HandOverBetweenSurfaces(player);
        return;
    }
    RunUnderX("VideoOpenGl.PlayerMovesBetweenSurfacesWithoutDroppingTheStream");
}

TEST_F(VideoPlayerTest, SoftwarePlayerMovesBetweenSurfacesWithoutDroppingTheStream) {
    MpvVideoPlayer player(TestOptions());
    HandOverBetweenSurfaces(player);
}

// Ending a player never holds the main thread: freeing a render context
// while video runs takes hundreds of milliseconds inside libmpv.
TEST_F(VideoPlayerTest, DestroyingAPlayingPlayerDoesNotBlock) {
    auto p = std::make_unique<MpvVideoPlayer>(TestOptions());
    Spy first(p.get(), &VideoPlayer::firstFrameReady);
    p->Open(M().Url("/long.ts"), true);
    ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 5000));
    QElapsedTimer t;
    t.start();
    // The timer covers just this call, made while the video runs. The limit of 100 ms lies below
    // what freeing the render context would take, so a teardown done on this thread would show.
    p.reset();
    EXPECT_LT(t.elapsed(), 100);
    VideoPlayers::Shutdown();  // joins the teardown
}

// What a view writes: the registered surface bound to the shared player.
// Players that go while the application runs, as its object goes, after
// it, and among the statics all end cleanly, and no core is still being torn
// down when the process ends (a teardown handed to a list that static
// destruction had already ended was never joined: its core's threads ran on
// through the exit, which crashed processes there now and then).
TEST_F(VideoPlayerTest, PlayersGoingAtEveryMomentOfTheExitEndCleanly) {
    // Whether threads outlast the exit depends on timing, so the program is run three times.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // A separate program, because the exit of a whole process is under test and this one has
        // to live on to judge it.
        child.start(QStringLiteral(QUIB_TEARDOWN_AT_EXIT), {M().Path("long.ts")});
        ASSERT_TRUE(child.waitForFinished(30000));
        const QString out = QString::fromUtf8(child.readAll());
        // Checked apart from the exit code, since QProcess gives no meaningful code for a process
        // that crashed.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // These two lines are printed by the helper program, so their wording has to change in
        // both places together.
        EXPECT_TRUE(out.contains(QStringLiteral("closed as the application went: yes"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("static owner's player gone; mpv threads left: 0")))
            << out.toStdString();
    }
}

TEST_F(VideoPlayerTest, ViewsShowTheSharedPlayerThroughTheRegisteredTypes) {
    VideoPlayers::DefaultOptions(MpvVideoPlayer::Output::Video).nullAudio = true;
    // The types must be registered before the component below is compiled, or its import of
    // Quib.Platform would not resolve.
    VideoPlayers::RegisterQmlTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Quib.Platform\n"
        "Item { width: 640; height: 360\n"
        "  VideoSurface { objectName: \"video\"; anchors.fill: parent; player: VideoPlayers.shared }\n"
        "  VideoSurface { objectName: \"still\"; width: 160; height: 90; player: VideoPlayers.stills }\n"
        "}",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(640, 360);
    // This sets the visual parent and not the owner: root still has to be deleted through its
    // unique_ptr.
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();
    auto* video = root->findChild<VideoSurface*>(QStringLiteral("video"));
    auto* still = root->findChild<VideoSurface*>(QStringLiteral("still"));
    ASSERT_TRUE(video && still);
    EXPECT_EQ(video->Player(), VideoPlayers::Shared());
    EXPECT_EQ(video->RenderPath(), QStringLiteral("software"));
    EXPECT_EQ(still->RenderPath(), QStringLiteral("stills"));
    VideoPlayers::Shared()->Open(M().Url("/long.ts"), true);
    VideoPlayers::Stills()->Open(M().Url("/clip.ts"), true);
    EXPECT_TRUE(test::WaitUntil([&] { return video->HasPicture() && still->HasPicture(); }, 5000));
    EXPECT_GT(LitShare(window.grabWindow()), 0.5);
    // The view goes before the players do, because its surfaces still point at them.
    root.reset();
    VideoPlayers::Shutdown();
}

// Play after a hold: a live stream held longer than the rejoin time loads
// again at the live edge (a new load generation, no second first-frame
// event); a short hold, or a file, just continues.
TEST_F(VideoPlayerTest, LongHeldLiveStreamRejoinsAtTheLiveEdge) {
    quib_standin::StandIn standin;
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    struct Case {
        const char* name;
        QString address;
        int holdMs;
        bool rejoins;
    } cases[] = {{"live, long hold", QString::fromStdString(standin.StreamUrl(1001)), 700, true},
                 {"live, short hold", QString::fromStdString(standin.StreamUrl(1001)), 0, false},
                 {"file, long hold", M().Url("/long.ts"), 700, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = TestOptions();
        // Against this limit of 400 ms, a hold of 700 ms is long and one of 0 ms is short. The
        // file is held for 700 ms too, which shows that being live matters as well as the time.
        options.liveRejoinMs = 400;
        MpvVideoPlayer player(options);
        Spy first(&player, &VideoPlayer::firstFrameReady);
        Spy errors(&player, &VideoPlayer::playbackError);
        player.Open(c.address, true);
        ASSERT_TRUE(test::WaitUntil([&] { return first.count() > 0; }, 8000));
        test::WaitUntil([] { return false; }, 300);  // duration and size known by now
        // A changed number after Play is how a fresh load can be told from a simple continue,
        // since the first-frame count stays at one in both cases.
        const quint64 generation = player.Generation();
        player.Stop();
        test::WaitUntil([] { return false; }, c.holdMs);
        player.Play();
        EXPECT_EQ(player.Generation() != generation, c.rejoins);
        EXPECT_TRUE(player.IsPlaying());
        // Leaves a rejoined stream time to load, so that a second first-frame event or an error
        // would be seen by the checks below.
        test::WaitUntil([] { return false; }, 800);
        EXPECT_EQ(first.count(), 1);
        EXPECT_EQ(errors.count(), 0) << errors.message().toStdString();
        EXPECT_TRUE(player.IsMediaOpen());
    }
}
