// The player screen: the zapping order and its ends, the footer's timing,
// stream addresses per zap (late answers dropped, failures, data reloads),
// the keys that leave the screen, and the favourites bookkeeping.
#include <QKeyEvent>

#include "PlayerFixture.h"
#include "player/ChannelNavigator.h"
#include "player/InputChannelPosition.h"
#include "player/PlayerEpgItem.h"
#include "player/TvPlayerEpgManager.h"
#include "player/TvPlayerPanel.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "storage/FavoriteChannelId.h"

using namespace com::fendo::quib::tv;
using namespace com::fendo::quib::tv::test;

namespace {

class TvPlayerPanelTest : public PlayerFixture {
protected:
    std::vector<int> Order() const {
        std::vector<int> ids;
        for (const ChannelModel& c : _panel->ChannelList()) ids.push_back(c.Id);
        return ids;
    }
    QString Url(int id) const { return QString::fromStdString(Service().StreamUrl(std::abs(id))); }
};

TEST_F(TvPlayerPanelTest, ZappingRunsThroughFavouritesThenGroupsAndStopsAtBothEnds) {
    StoreLineUp({12, 2});
    ShowPanel(IdOf(12));
    // Favourite copies first (by id), then group one and group two.
    const std::vector<int> favourites = {-IdOf(12), -IdOf(2)};
    std::vector<int> expected = Order();
    ASSERT_EQ(expected.size(), 7u);
    EXPECT_LT(expected[0], 0);
    EXPECT_LT(expected[1], 0);
    EXPECT_EQ(expected[2], IdOf(1)) << "after the last favourite copy: the first channel of the first group";
    EXPECT_EQ(expected.back(), IdOf(12));
    EXPECT_EQ(_panel->ActiveChannelPosition(), 6) << "the channel row, not its copy, was stored active";

    // Up at the end: nothing happens (no wrap-around, no request, no close).
    Service().ClearRequests();
    Key(Qt::Key_Up);
    EXPECT_EQ(_panel->ActiveChannelPosition(), 6);
    EXPECT_EQ(_player->closes, 0);

    // Down walks back to the start, storing each entry as the active channel.
    for (int position = 5; position >= 0; --position) {
        Key(Qt::Key_Down);
        ASSERT_EQ(_panel->ActiveChannelPosition(), position);
        EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), expected[static_cast<size_t>(position)]);
        EXPECT_EQ(_panel->PositionText(), QString::number(_panel->ChannelList()[position].Position));
    }
    EXPECT_EQ(_player->closes, 6) << "each zap closes the open media";
    Key(Qt::Key_Down);
    EXPECT_EQ(_panel->ActiveChannelPosition(), 0) << "Down on the first entry does nothing";
    EXPECT_EQ(_player->closes, 6);

    // The remote's channel keys zap too; Up from the last copy enters group one.
    Key(Qt::Key_ChannelUp);
    Key(Qt::Key_ChannelUp);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(1));
    Key(Qt::Key_ChannelDown);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), favourites[1]);
}

TEST_F(TvPlayerPanelTest, UnknownActiveChannelStartsAtTheFirstEntry) {
    StoreLineUp();
    ShowPanel(424242);
    EXPECT_EQ(_panel->ActiveChannelPosition(), 0);
    EXPECT_EQ(_panel->ChannelNameText(), "Channel 1");
}

TEST_F(TvPlayerPanelTest, FooterShowsFourSecondsEachZapRestartsItAndOkHoldsIt) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    EXPECT_TRUE(_panel->IsFooterVisible()) << "entering shows the footer";
    EXPECT_EQ(_panel->ChannelNameText(), "Channel 1");
    _input->time.Run(3.0);
    Key(Qt::Key_Up);
    EXPECT_EQ(_panel->ChannelNameText(), "Channel 2");
    _input->time.Run(3.9);
    EXPECT_TRUE(_panel->IsFooterVisible()) << "the zap at 3 s restarted the four seconds";
    _input->time.Run(0.2);
    EXPECT_FALSE(_panel->IsFooterVisible());

    // OK toggles and holds it: no timer runs.
    Key(Qt::Key_Return);
    EXPECT_TRUE(_panel->IsFooterVisible());
    _input->time.Run(10.0);
    EXPECT_TRUE(_panel->IsFooterVisible());
    Key(Qt::Key_Return);
    EXPECT_FALSE(_panel->IsFooterVisible());

    // OK while the timer runs cancels it (the footer is hidden at once and stays so).
    Key(Qt::Key_Up);
    ASSERT_TRUE(_panel->IsFooterVisible());
    Key(Qt::Key_Return);
    EXPECT_FALSE(_panel->IsFooterVisible());
    Key(Qt::Key_Return);
    _input->time.Run(5.0);
    EXPECT_TRUE(_panel->IsFooterVisible());

    // Leaving and coming back shows it again for four seconds.
    _navigation->OpenHomePanel();
    Frames(1);
    EXPECT_FALSE(_panel->IsFooterVisible());
    _navigation->OpenTvPlayerPanel();
    Frames(1);
    EXPECT_TRUE(_panel->IsFooterVisible());
    _input->time.Run(4.1);
    EXPECT_FALSE(_panel->IsFooterVisible());
}

TEST_F(TvPlayerPanelTest, ZapLoadsTheAddressAndTheRingWaitsForTheFirstFrame) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    _player->opened.clear();
    Key(Qt::Key_Up);
    EXPECT_TRUE(_panel->IsLoadingIconVisible());
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(_player->opened.value(0), Url(IdOf(2)));
    EXPECT_TRUE(_player->IsPlaying()) << "opened with automatic start";
    EXPECT_EQ(ChannelPrefs::GetCurrentChannelUrl(), Url(IdOf(2)));
    const auto request = Service().LastRequest("channel_url");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Param("cid"), std::to_string(IdOf(2)));
    EXPECT_TRUE(_panel->IsLoadingIconVisible()) << "until the first picture";
    _player->FirstFrame();
    EXPECT_FALSE(_panel->IsLoadingIconVisible());
}

TEST_F(TvPlayerPanelTest, LateAnswerForAnEarlierZapIsNeverPlayed) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    _player->opened.clear();
    Service().InjectFault("channel_url", quib_standin::Fault::Delay(250));
    Key(Qt::Key_Up);  // to 2: its answer comes late
    // The request is on the wire (the client may drop one aborted before it left).
    ASSERT_TRUE(WaitUntil([] { return Service().RequestCount("channel_url") == 1; }, 5000));
    Key(Qt::Key_Up);  // to 5 before that answer
    ASSERT_TRUE(WaitForOpened(1));
    WaitUntil([] { return false; }, 400);  // the delayed answer has long arrived
    EXPECT_EQ(Service().RequestCount("channel_url"), 2);
    EXPECT_EQ(_player->opened, QStringList{Url(IdOf(5))});
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(5));
}

TEST_F(TvPlayerPanelTest, HidingAbortsThePendingAddress) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    _player->opened.clear();
    Service().InjectFault("channel_url", quib_standin::Fault::Delay(200));
    Key(Qt::Key_Up);
    ASSERT_TRUE(WaitUntil([&] { return Service().RequestCount("channel_url") == 1; }));
    Key(Qt::Key_Escape);  // Back: home
    EXPECT_FALSE(_panel->IsActiveSelf());
    EXPECT_FALSE(_panel->IsLoadingIconVisible());
    WaitUntil([] { return false; }, 350);
    EXPECT_TRUE(_player->opened.isEmpty());
    EXPECT_GE(_player->stops, 1) << "hiding stops the player";
}

TEST_F(TvPlayerPanelTest, AddressFailureHidesTheRingAndShowsTheMessage) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    Service().InjectFault("channel_url", quib_standin::Fault::Envelope(500, "Busy"));
    Key(Qt::Key_Up);
    ASSERT_TRUE(WaitUntil([&] { return !_panel->IsLoadingIconVisible(); }));
    EXPECT_EQ(_manager->TvPlayerPanelErrorText(), "Busy");
    _input->time.Run(1.1);
    EXPECT_EQ(_manager->TvPlayerPanelErrorText(), "");
}

TEST_F(TvPlayerPanelTest, DataLoadedAsksForTheAddressAgainOnlyWhileShown) {
    StoreLineUp();
    ShowPanel(IdOf(7));
    _player->opened.clear();
    Q_EMIT _manager->OnDataLoadCallback();
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(_player->opened.value(0), Url(IdOf(7)));

    _navigation->OpenHomePanel();
    Frames(1);
    Service().ClearRequests();
    Q_EMIT _manager->OnDataLoadCallback();
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(Service().RequestCount("channel_url"), 0);
}

TEST_F(TvPlayerPanelTest, EnteringResumesTheOpenStreamAndRereadsOnlyChangedData) {
    StoreLineUp();
    _player->Open(QStringLiteral("http://127.0.0.1/live/preview"), false);
    _player->FirstFrame();
    _player->opened.clear();
    ShowPanel(IdOf(1));
    EXPECT_TRUE(_player->IsPlaying()) << "the home preview's stream plays on";
    EXPECT_TRUE(_player->opened.isEmpty()) << "no new stream on entry";
    const qint64 stamp = _panel->CurrentChannelsUpdateTime();

    // The line-up is replaced (favourite 5 added) while the screen is hidden.
    _navigation->OpenHomePanel();
    Frames(1);
    EXPECT_FALSE(_player->IsPlaying());
    ChannelPrefs::SetActiveChannelId(IdOf(5));
    StoreLineUp({5});
    ChannelPrefs::SetChannelUpdate(stamp + 1);
    _navigation->OpenTvPlayerPanel();
    Frames(1);
    EXPECT_EQ(_panel->ChannelList().size(), 6u) << "the changed stamp made it read the list again";
    EXPECT_EQ(_panel->ActiveChannelPosition(), 3);
    EXPECT_EQ(_panel->ChannelNameText(), "Channel 5");
    EXPECT_TRUE(_player->IsPlaying());
}

TEST_F(TvPlayerPanelTest, NothingOpenOnEntryOpensTheActiveChannel) {
    StoreLineUp();
    ChannelPrefs::SetActiveChannelId(IdOf(7));
    _navigation->OpenTvPlayerPanel();
    Frames(2);
    EXPECT_TRUE(_panel->IsLoadingIconVisible());
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(_player->opened, QStringList{Url(IdOf(7))});
}

// Stands for the home screen: OK opens the player.
class WatchNow : public Component {
public:
    using Component::Component;
    MainNavigation* navigation = nullptr;

protected:
    void Update() override {
        if (AppInputWrapper::Instance()->SubmitDown()) navigation->OpenTvPlayerPanel();
    }
};

TEST_F(TvPlayerPanelTest, OkThatOpensTheScreenDoesNotToggleTheFooter) {
    StoreLineUp();
    // As in the main group: the home screen's step runs before the player's in a frame.
    auto watchNow = std::make_unique<WatchNow>();
    watchNow->navigation = _navigation.get();
    _panel = std::make_unique<TvPlayerPanel>();
    _panel->SetMediaPlayer(_player.get());
    _navigation->SetLayers({{QStringLiteral("player"), _panel.get()}});
    ShowPanel(IdOf(1));
    _navigation->OpenHomePanel();
    Frames(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Return);
        Frames(1);
        ASSERT_TRUE(_panel->IsActiveSelf());
        EXPECT_TRUE(_panel->IsFooterVisible());
        _navigation->OpenHomePanel();
        Frames(1);
    }
}

TEST_F(TvPlayerPanelTest, ReturningAfterTheStreamDroppedOpensItAgain) {
    StoreLineUp();
    ShowPanel(IdOf(2));
    _navigation->OpenHomePanel();
    Frames(1);
    _player->Close();  // dropped while another screen had it
    _navigation->OpenTvPlayerPanel();
    Frames(1);
    EXPECT_TRUE(_panel->IsLoadingIconVisible());
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(_player->opened, QStringList{Url(IdOf(2))});
}

// A stream that drops after playing reconnects with back-off (1, 2, 4 s ...):
// the first reopen tries the same address, later ones a fresh one; the
// "reconnecting" state shows until a picture comes, and a zap ends it.
TEST_F(TvPlayerPanelTest, ADroppedStreamReconnectsWithBackOff) {
    StoreLineUp();
    ShowPanel(IdOf(2));
    Key(Qt::Key_Up);  // channel 5, opened by the screen
    ASSERT_TRUE(WaitForOpened(1));
    _player->FirstFrame();
    const QString address = _player->opened.value(0);
    ASSERT_FALSE(_panel->IsReconnecting());
    const int asked = Service().RequestCount("channel_url");

    _player->Drop();
    EXPECT_TRUE(_panel->IsReconnecting());
    EXPECT_TRUE(_panel->IsLoadingIconVisible());
    _input->time.Run(0.9);
    EXPECT_EQ(_player->opened.size(), 1) << "the first reopen waits 1 s";
    _input->time.Run(0.2);
    ASSERT_EQ(_player->opened.size(), 2);
    EXPECT_EQ(_player->opened.value(1), address) << "same address first";
    EXPECT_EQ(Service().RequestCount("channel_url"), asked);

    _player->Drop();  // the reopen fails too: a fresh address after 2 s
    _input->time.Run(1.9);
    EXPECT_EQ(Service().RequestCount("channel_url"), asked);
    _input->time.Run(0.2);
    ASSERT_TRUE(WaitForOpened(3));
    EXPECT_EQ(Service().RequestCount("channel_url"), asked + 1);
    EXPECT_EQ(_player->opened.value(2), Url(IdOf(5)));
    EXPECT_TRUE(_panel->IsReconnecting());

    _player->Drop();  // then 4 s
    _input->time.Run(3.9);
    EXPECT_EQ(_player->opened.size(), 3);
    _input->time.Run(0.2);
    ASSERT_TRUE(WaitForOpened(4));
    _player->FirstFrame();
    EXPECT_FALSE(_panel->IsReconnecting());
    EXPECT_FALSE(_panel->IsLoadingIconVisible());

    // The back-off starts again at 1 s after a picture; a zap ends reconnecting.
    _player->Drop();
    EXPECT_TRUE(_panel->IsReconnecting());
    Key(Qt::Key_Down);
    EXPECT_FALSE(_panel->IsReconnecting());
    ASSERT_TRUE(WaitForOpened(5));
    EXPECT_EQ(_player->opened.value(4), Url(IdOf(2)));
    _input->time.Run(10.0);
    EXPECT_EQ(_player->opened.size(), 5) << "no reconnect of the channel left";
}

TEST_F(TvPlayerPanelTest, GuideKeysNeedGuideData) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    Key(Qt::Key_Right);
    EXPECT_TRUE(_panel->IsActiveSelf()) << "no guide data: the screen stays";
    EXPECT_EQ(Toast(), "Tv Guide is not available");
}

TEST_F(TvPlayerPanelTest, FavouriteBookkeepingKeepsThePlayingEntry) {
    StoreLineUp();
    ShowPanel(IdOf(1));
    ASSERT_EQ(_panel->ActiveChannelPosition(), 0);
    const ChannelModel source = *DbHelper::GetInstance().GetChannelById(IdOf(7));
    const ChannelModel copy = FavoriteChannelId::CreateFavoriteChannelModel(source);
    _panel->AddFavoriteChannel(0, copy);
    EXPECT_EQ(_panel->ActiveChannelPosition(), 1) << "still names channel 1";
    EXPECT_EQ(_panel->ChannelList()[1].Id, IdOf(1));

    // Removing a copy that is not in the order changes nothing.
    _panel->RemoveFavoriteChannel(-IdOf(12));
    EXPECT_EQ(_panel->ChannelList().size(), 6u);

    // Removing the playing copy switches playback to its neighbour.
    _panel->OnChannelSelect(copy.Id);
    ASSERT_EQ(_panel->ActiveChannelPosition(), 0);
    _player->closes = 0;
    _panel->RemoveFavoriteChannel(copy.Id);
    EXPECT_EQ(_panel->ChannelList().size(), 5u);
    EXPECT_EQ(_panel->ActiveChannelPosition(), 0);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(1));
    EXPECT_EQ(_player->closes, 1);
}

}  // namespace
