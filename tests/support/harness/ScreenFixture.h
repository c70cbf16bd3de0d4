#pragma once
// The main group's screens without the window, for the tests that drive one
// or two screens by hand: a stand-in service for stream addresses and the
// account (signed in once per suite), a fresh database file per test, keys
// through a window, manual frame time, the system layer, the app manager,
// the data manager, the main navigator (the test hands it the screens it
// drives with SetLayers) and a recording player in place of the shared one.
// The player and guide fixtures derive from it.
#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "../../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "platform/VideoPlayer.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "standin/StandIn.h"
#include "storage/EpgModel.h"
#include "ui/SystemCanvas.h"

namespace com::fendo::quib::tv::test {

// Records what the screens ask of the player; pictures come when the test says so.
class RecordingPlayer : public VideoPlayer {
public:
    void Open(const QString& address, bool autoPlay) override {
        opened << address;
        _address = address;
        _open = true;
        _playing = autoPlay;
        _firstFrame = false;
    }
    void Play() override {
        _playing = _open;
        ++plays;
    }
    void Pause() override { _playing = false; }
    void Stop() override {
        _playing = false;
        ++stops;
    }
    void Close() override {
        _open = _playing = _firstFrame = false;
        _address.clear();
        ++closes;
    }
    bool IsMediaOpen() const override { return _open; }
    bool IsPlaying() const override { return _playing; }
    bool IsFirstFrameReady() const override { return _firstFrame; }
    QString Address() const override { return _address; }
    QImage CurrentPicture() const override { return {}; }
    void CapturePicture(std::function<void(QImage)> done, int) override { done({}); }
    void FirstFrame() {
        _firstFrame = true;
        Q_EMIT firstFrameReady();
    }
    // The stream drops: closed, and reported.
    void Drop() {
        Close();
        Q_EMIT playbackError(QStringLiteral("Stream dropped"));
    }

    QStringList opened;
    int closes = 0, plays = 0, stops = 0;

private:
    QString _address;
    bool _open = false, _playing = false, _firstFrame = false;
};

// Build settings that point the clients at the stand-in (its plain HTTP port,
// or HTTPS with `tls`), everything else as built.
void PointAtStandIn(const quib_standin::StandIn& service, bool tls = false);
// Signs in with the sign-in chain (account service, then middleware); true
// when a session token came back.
bool SignInWithChain(const QString& user, const QString& password);

class ScreenFixture : public ::testing::Test {
protected:
    // The stand-in (6 channels, a day of guide, no HTTPS) and the viewer signed in.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Fresh database, clock and channel settings, then the group's parts
    // (screens are the fixture's own).
    void SetUp() override;
    void TearDown() override;

    static quib_standin::StandIn& Service() { return *_standin; }
    static void PointAtService() { PointAtStandIn(*_standin); }
    static void StoreGuide(const std::vector<EpgModel>& programmes);
    static void SetNow(qint64 unixSeconds);

    void Frames(int n);
    void Key(int key, const QString& text = {});

    std::unique_ptr<InputFixture> _input;
    std::unique_ptr<SystemCanvas> _canvas;
    std::unique_ptr<AppManager> _app;
    std::unique_ptr<QuibApiManager> _manager;
    std::unique_ptr<MainNavigation> _navigation;
    std::unique_ptr<RecordingPlayer> _player;

    static inline std::unique_ptr<quib_standin::StandIn> _standin;
};

}  // namespace com::fendo::quib::tv::test
