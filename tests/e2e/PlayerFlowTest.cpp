// The player end to end: signed in on the stand-in with keys, the player
// reached with OK on home, keys to the window, libmpv playing the live test
// streams and painting them in software. Timing rules (footer, numeric
// entry, reconnect back-off) run on manual frame time; network and decoder
// waits on real time.
#include <QSet>

#include "AppFlowFixture.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/InputChannelPosition.h"
#include "player/TvPlayerPanel.h"
#include "storage/FavoriteChannelId.h"

using namespace com::fendo::quib::tv;

namespace {

// Share of pixels that are clearly not black.
double LitShare(const QImage& picture) {
    if (picture.isNull()) return 0;
    const QImage small = picture.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (qGray(small.pixel(x, y)) > 40) ++lit;
    return double(lit) / (small.width() * small.height());
}

class PlayerFlow : public test::AppFlow {
protected:
    TvPlayerPanel* Player() const { return MainNavigation::Instance()->Screen<TvPlayerPanel>(); }
    ChannelNavigator* Order() const { return Player()->Navigator(); }
    ChannelPlayback* Playback() const { return Player()->Playback(); }
    int ActiveId() const { return Order()->ActiveChannelId(); }
    QString UrlOf(int id) const { return QString::fromStdString(_standin->StreamUrl(std::abs(id))); }
    static int IdOfNumber(int number) { return 1000 + number; }

    // Signs in with keys, waits for home with its preview, stores the given
    // channels as favourites (as a data reload would bring them) and opens
    // the player with OK.
    void SignInToPlayer(const std::vector<int>& favouriteIds = {}) {
        OpenScene(SceneNavigation::SCENE_NAME_AUTH);
        SignInWithKeys(QStringLiteral("demo"), QStringLiteral("demo1234"));
        ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
        ASSERT_TRUE(RunUntil([&] { return Home() && Home()->IsPlayerStarted(); }, 20000)) << "no home preview";
        // The preview starts with the line-up; the guide's loading dialog,
        // modal over home, may still be up: OK opens the player once it goes.
        ASSERT_TRUE(RunUntil([&] { return !Home()->IsCovered(); }, 30000)) << "the data load never ended";
        if (!favouriteIds.empty()) {
            std::vector<ChannelModel> copies;
            for (int id : favouriteIds)
                copies.push_back(
                    FavoriteChannelId::CreateFavoriteChannelModel(*DbHelper::GetInstance().GetChannelById(id)));
            ASSERT_TRUE(DbHelper::GetInstance().SaveFavoriteChannelList(copies));
            ChannelPrefs::SetChannelUpdate(ChannelPrefs::GetChannelUpdate() + 1);
        }
        Key(Qt::Key_Return);  // watch now
        ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Player");
        ASSERT_TRUE(WaitForPicture());
    }
    // The player plays its channel and its surface shows a picture.
    bool WaitForPicture(int timeoutMs = 10000) {
        return RunUntil(
            [&] {
                return Playback()->GetState() == ChannelPlayback::State::Playing &&
                       LitShare(VideoPlayers::Shared()->CurrentPicture()) > 0.5;
            },
            timeoutMs);
    }
    void Digit(int d) { Key(Qt::Key_0 + d, QString::number(d)); }
    // The player's video area as the window shows it now (above the footer).
    double SurfaceLitShare() {
        const QImage shot = window->grabWindow();
        return LitShare(shot.copy(0, 0, shot.width(), shot.height() * 2 / 3));
    }
};

// The zapping order holds the favourite copies first, then every channel in
// its group's order; Up and Down stop at its ends; each zap shows the footer
// for four seconds.
TEST_F(PlayerFlow, ZappingOrderFavouritesFirstNoWrapAndTheFooterForFourSeconds) {
    SignInToPlayer({IdOfNumber(4), IdOfNumber(2)});
    const auto& order = Order()->ChannelList();
    ASSERT_GE(order.size(), 4u);
    EXPECT_LT(order[0].Id, 0);
    EXPECT_LT(order[1].Id, 0);
    EXPECT_EQ(QSet<int>({-order[0].Id, -order[1].Id}), QSet<int>({IdOfNumber(4), IdOfNumber(2)}));
    for (size_t i = 2; i < order.size(); ++i) EXPECT_GT(order[i].Id, 0) << "no favourite copy after the groups";
    EXPECT_EQ(order[2].Id, IdOfNumber(1)) << "after the favourites: the first channel of the first group";

    // Down to the first entry, then once more: nothing (no wrap, no request).
    while (Order()->ActivePosition() > 0) Key(Qt::Key_Down);
    ASSERT_TRUE(WaitForPicture());
    const int requests = _standin->RequestCount("channel_url");
    Key(Qt::Key_Down);
    EXPECT_EQ(Order()->ActivePosition(), 0);
    EXPECT_EQ(_standin->RequestCount("channel_url"), requests);
    EXPECT_TRUE(VideoPlayers::Shared()->IsPlaying()) << "the channel plays on";

    // Up from the last favourite enters the first group, and plays it.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(ActiveId(), IdOfNumber(1));
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(VideoPlayers::Shared()->Address(), UrlOf(IdOfNumber(1)));
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOfNumber(1)) << "stored once the picture is up";

    // The footer: four seconds from the zap, restarted by the next one.
    Key(Qt::Key_Up);
    EXPECT_TRUE(Player()->IsFooterVisible());
    time.Run(3.0);
    Key(Qt::Key_Up);
    time.Run(3.9);
    EXPECT_TRUE(Player()->IsFooterVisible());
    time.Run(0.2);
    EXPECT_FALSE(Player()->IsFooterVisible());

    // Up at the last entry: nothing.
    while (Order()->ActivePosition() + 1 < Order()->Count()) Key(Qt::Key_Up);
    const int last = ActiveId();
    ASSERT_TRUE(WaitForPicture());
    const int before = _standin->RequestCount("channel_url");
    Key(Qt::Key_Up);
    EXPECT_EQ(ActiveId(), last);
    EXPECT_EQ(_standin->RequestCount("channel_url"), before);
}

// Digits count 1.5 s after the last one; a number that matches no channel
// selects nothing; a lone 0 and the remote's last-channel key go back to
// the channel watched before.
TEST_F(PlayerFlow, NumericEntryAndThePreviousChannel) {
    SignInToPlayer();
    const int start = ActiveId();
    InputChannelPosition* entry = Player()->ChannelPositionInput();

    Digit(5);
    time.Run(1.4);
    EXPECT_EQ(entry->Text(), "5");
    EXPECT_EQ(ActiveId(), start);
    time.Run(0.2);
    EXPECT_EQ(entry->Text(), "");
    EXPECT_EQ(ActiveId(), IdOfNumber(5));
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(VideoPlayers::Shared()->Address(), UrlOf(IdOfNumber(5)));

    // 9 and 9 within 1.5 s: 99, which no channel has.
    const int requests = _standin->RequestCount("channel_url");
    Digit(9);
    time.Run(1.0);
    Digit(9);
    EXPECT_EQ(entry->Text(), "99");
    time.Run(1.6);
    EXPECT_EQ(entry->Text(), "");
    EXPECT_EQ(ActiveId(), IdOfNumber(5));
    EXPECT_EQ(_standin->RequestCount("channel_url"), requests);

    // 0: back to the channel before; again: forth.
    Digit(0);
    time.Run(1.6);
    EXPECT_EQ(ActiveId(), start);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(VideoPlayers::Shared()->Address(), UrlOf(start));
    input->OnKeyDown(QStringLiteral("229"));  // the remote's last-channel key
    Frames(2);
    EXPECT_EQ(ActiveId(), IdOfNumber(5));
    ASSERT_TRUE(WaitForPicture());
}

// From the key press to the new channel's first picture the surface never
// shows the old channel again: the address answer and the new stream's
// playlist are held back (no picture of the new channel can exist before
// they come), and the surface, sampled every frame meanwhile, stays black
// with the channel's logo and name, from the key press through the open.
TEST_F(PlayerFlow, ZapNeverShowsTheOldChannelBeforeTheNewOnesFirstPicture) {
    SignInToPlayer();
    ASSERT_TRUE(RunUntil([&] { return SurfaceLitShare() > 0.5; }, 5000)) << "the channel before shows";
    MpvVideoPlayer* player = VideoPlayers::Shared();
    const quint64 before = player->Generation();
    bool presented = false;
    // (A report of the channel before, still queued, does not count.)
    const auto watch = QObject::connect(player, &MpvVideoPlayer::firstFramePresented, [&] {
        if (player->Generation() != before) presented = true;
    });
    constexpr int kAnswerMs = 300, kPlaylistMs = 700;
    _standin->InjectFault("channel_url", quib_standin::Fault::Delay(kAnswerMs));
    _standin->InjectFault("hls_playlist", quib_standin::Fault::Delay(kPlaylistMs));

    QElapsedTimer wall;
    wall.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    int samples = 0, afterOpen = 0;
    double brightest = 0;
    bool placeholder = true;
    while (wall.elapsed() < kAnswerMs + kPlaylistMs - 100) {
        time.Frame();
        brightest = std::max(brightest, SurfaceLitShare());
        placeholder = placeholder && Visible("channelPlaceholder");
        ++samples;
        if (player->IsMediaOpen()) ++afterOpen;
    }
    EXPECT_FALSE(presented);
    EXPECT_GE(samples, 10);
    EXPECT_GE(afterOpen, 3) << "too few samples between the open and the first picture";
    EXPECT_LT(brightest, 0.15) << "a picture showed between the key press and the new channel's first picture";
    EXPECT_TRUE(placeholder) << "the channel's logo and name hold the surface";

    ASSERT_TRUE(RunUntil([&] { return presented; }, 10000)) << "no first picture of the new channel";
    QObject::disconnect(watch);
    EXPECT_TRUE(RunUntil([&] { return SurfaceLitShare() > 0.5; }, 5000)) << "the new channel shows";
    EXPECT_FALSE(Visible("channelPlaceholder"));
    EXPECT_EQ(player->Address(), UrlOf(ActiveId()));
}

// A stream that goes away while playing: "Reconnecting" shows, the same
// address is opened again after 1 s, then a fresh one after 2 s and 4 s,
// until the stream is back; it plays the same channel again.
TEST_F(PlayerFlow, ADroppedStreamReconnectsToTheSameChannel) {
    SignInToPlayer();
    const int channel = ActiveId();
    quib_standin::Fault gone = quib_standin::Fault::Status(404, -1);
    _standin->InjectFault("hls_playlist", gone);
    _standin->InjectFault("hls_segment", gone);
    ASSERT_TRUE(RunUntil([&] { return Player()->IsReconnecting(); }, 30000)) << "the drop was not noticed";
    EXPECT_TRUE(Player()->IsLoadingIconVisible());
    EXPECT_TRUE(Visible("reconnectingLabel"));
    const int asked = _standin->RequestCount("channel_url");

    // The same address once more after 1 s: refused again.
    ASSERT_TRUE(RunUntil([&] { return Playback()->ReconnectAttempts() == 1; }, 5000));
    EXPECT_EQ(_standin->RequestCount("channel_url"), asked) << "the first reopen uses the same address";
    // Then a fresh address after 2 s.
    ASSERT_TRUE(RunUntil([&] { return _standin->RequestCount("channel_url") == asked + 1; }, 15000));
    EXPECT_TRUE(Player()->IsReconnecting());

    _standin->ClearFaults();
    ASSERT_TRUE(WaitForPicture(30000)) << "did not come back";
    EXPECT_FALSE(Player()->IsReconnecting());
    EXPECT_FALSE(Visible("reconnectingLabel"));
    EXPECT_EQ(ActiveId(), channel);
    EXPECT_EQ(VideoPlayers::Shared()->Address(), UrlOf(channel));
}

// The middleware rejects the session on a zap: the data manager signs in
// again and reloads, and the zapped channel plays.
TEST_F(PlayerFlow, UnauthorizedZapSignsInAgainAndPlaysTheNewChannel) {
    SignInToPlayer();
    const int logins = _standin->RequestCount("login");
    _standin->ExpireTokens();
    Key(Qt::Key_Up);
    const int zapped = ActiveId();
    EXPECT_TRUE(Player()->IsLoadingIconVisible());
    ASSERT_TRUE(WaitForPicture(30000)) << "the zap did not recover";
    EXPECT_GT(_standin->RequestCount("login"), logins) << "signed in again";
    EXPECT_EQ(ActiveId(), zapped);
    EXPECT_EQ(VideoPlayers::Shared()->Address(), UrlOf(zapped));
    EXPECT_FALSE(Player()->IsLoadingIconVisible());
    EXPECT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Player");
}

// The answer for a channel zapped past arrives after the next zap's: it is
// never opened, and the channel zapped to last keeps playing.
TEST_F(PlayerFlow, ALateAnswerForAnOldChannelIsNeverPlayed) {
    SignInToPlayer();
    QStringList opened;
    MpvVideoPlayer* player = VideoPlayers::Shared();
    const auto watch = QObject::connect(player, &VideoPlayer::mediaOpenChanged, [&] {
        if (player->IsMediaOpen()) opened << player->Address();
    });
    _standin->InjectFault("channel_url", quib_standin::Fault::Delay(600));
    Key(Qt::Key_Up);
    const int passed = ActiveId();
    ASSERT_TRUE(RunUntil([&] { return _standin->RequestCount("channel_url") >= 2; }, 5000));
    Key(Qt::Key_Up);
    const int last = ActiveId();
    ASSERT_NE(passed, last);
    ASSERT_TRUE(WaitForPicture());
    RunUntil([] { return false; }, 900);  // the late answer has come by now
    QObject::disconnect(watch);
    EXPECT_FALSE(opened.contains(UrlOf(passed))) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(player->Address(), UrlOf(last));
    EXPECT_TRUE(player->IsPlaying());
}

}  // namespace
