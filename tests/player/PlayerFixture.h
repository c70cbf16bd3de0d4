#pragma once
// Shared set-up of the player tests: a stand-in service for the stream
// addresses (signed in once per suite), a small line-up written straight
// into a fresh database file, the keys through a window, manual frame time,
// and a recording video player in place of the shared one.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <vector>

#include "../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "platform/VideoPlayer.h"
#include "player/TvPlayerPanel.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "standin/StandIn.h"
#include "storage/ChannelModel.h"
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

class PlayerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static quib_standin::StandIn& Service() { return *_standin; }
    // Build settings that point the clients at the suite's stand-in.
    static void PointAtService();

    // The line-up: group 1 holds numbers 1, 2, 5; group 2 numbers 7, 12.
    // Row ids are the stand-in's, so "channel_url" answers them.
    static std::vector<ChannelModel> Channels();
    static int IdOf(int number);
    // Writes the line-up (with favourite copies of the given numbers) and stamps it.
    void StoreLineUp(const std::vector<int>& favouriteNumbers = {});
    static void StoreGuide(const std::vector<EpgModel>& programmes);
    static void SetNow(qint64 unixSeconds);

    // A started player screen, shown, on the channel with row id `activeId`.
    void ShowPanel(int activeId);
    void Frames(int n);
    void Key(int key, const QString& text = {});
    // Waits (real time, events only) until the player opened `count` addresses.
    bool WaitForOpened(int count, int timeoutMs = 5000);
    QString Toast() const;

    std::unique_ptr<InputFixture> _input;
    std::unique_ptr<SystemCanvas> _canvas;
    std::unique_ptr<AppManager> _app;
    std::unique_ptr<QuibApiManager> _manager;
    std::unique_ptr<MainNavigation> _navigation;
    std::unique_ptr<TvPlayerPanel> _panel;
    std::unique_ptr<RecordingPlayer> _player;

private:
    static inline std::unique_ptr<quib_standin::StandIn> _standin;
};

}  // namespace com::fendo::quib::tv::test
