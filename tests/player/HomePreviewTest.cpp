// The home screen's preview on the shared player when its stream fails.
#include "PlayerFixture.h"
#include "player/ChannelPlayback.h"
#include "player/TvPlayerPanel.h"
#include "screens/HomePanel.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"

namespace com::fendo::quib::tv::test {
namespace {

class HomePreviewTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        _home = std::make_unique<HomePanel>();
        // One navigator and one playback for both screens, as in the main group.
        _home->SetChannelNavigator(_panel->Navigator());
        _home->SetPlayback(_panel->Playback());
        _navigation->SetLayers({{QStringLiteral("player"), _panel.get()}, {QStringLiteral("home"), _home.get()}});
    }
    void TearDown() override {
        _home.reset();
        PlayerFixture::TearDown();
    }
    // Home shown with fresh data and its preview playing the active channel.
    void ShowHomePreview() {
        StoreLineUp();
        ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
        ChannelPrefs::SetActiveChannelId(IdOf(1));
        _navigation->OpenHomePanel();
        Frames(2);
        ASSERT_TRUE(WaitUntil([&] { return !_manager->IsLoading() && _player->IsMediaOpen(); }, 10000));
        _player->FirstFrame();
        Frames(1);
        ASSERT_FALSE(_home->IsLoadingIconVisible());
    }

    std::unique_ptr<HomePanel> _home;
};

// A dropped preview shows the loading state and opens the channel once
// more; a second failure in a row leaves it closed, indicator hidden. A
// stream that started again earns a new try.
TEST_F(HomePreviewTest, DroppedPreviewShowsLoadingAndOpensOnceMore) {
    ShowHomePreview();
    const QString address = _player->opened.last();
    int opens = int(_player->opened.size());

    _player->Drop();
    EXPECT_TRUE(_home->IsLoadingIconVisible());
    ASSERT_TRUE(WaitForOpened(opens + 1));
    EXPECT_EQ(_player->opened.last(), address);
    opens = int(_player->opened.size());

    _player->Drop();  // failed again before a picture
    EXPECT_FALSE(_home->IsLoadingIconVisible());
    EXPECT_FALSE(WaitForOpened(opens + 1, 500)) << "opened a third time";

    // Shown again: the preview starts, plays, drops, and is tried once more.
    _navigation->OpenTvPlayerPanel();
    Frames(2);
    _navigation->OpenHomePanel();
    Frames(2);
    ASSERT_TRUE(WaitUntil([&] { return _player->IsMediaOpen(); }, 5000));
    _player->FirstFrame();
    Frames(1);
    opens = int(_player->opened.size());
    _player->Drop();
    EXPECT_TRUE(WaitForOpened(opens + 1));
}

// A refresh that fails (no answer, a server error, a cut-short guide) with a
// line-up stored still gives home its preview from the stored line-up; the
// stale stamps stay, so the next visit tries the refresh again.
TEST_F(HomePreviewTest, FailedRefreshPlaysThePreviewFromTheStoredLineUp) {
    struct Case {
        const char* name;
        const char* endpoint;
        quib_standin::Fault fault;
    };
    const Case cases[] = {
        {"line-up: no connection", "channel_list", quib_standin::Fault::Drop(-1)},
        {"line-up: 500", "channel_list", quib_standin::Fault::Status(500)},
        {"guide: cut short", "epgall", quib_standin::Fault::WithBody(quib_standin::Fault::Body::Truncated)},
    };
    StoreLineUp();
    ChannelPrefs::SetActiveChannelId(IdOf(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 stale = DateUtils::GetCurrentLocalTicks() - 7 * DateUtils::TICKS_PER_HOUR;
        ChannelPrefs::SetChannelUpdate(stale);
        ChannelPrefs::SetEpgUpdate(stale);
        Service().ClearRequests();
        Service().InjectFault(c.endpoint, c.fault);
        const int opens = int(_player->opened.size());
        _navigation->OpenHomePanel();
        Frames(2);
        ASSERT_TRUE(WaitUntil([&] { return Service().RequestCount(c.endpoint) > 0 && !_manager->IsLoading(); }, 15000));
        ASSERT_TRUE(WaitForOpened(opens + 1, 5000)) << "home stayed black";
        _player->FirstFrame();
        Frames(1);
        EXPECT_TRUE(_home->IsPlayerStarted());
        EXPECT_FALSE(_home->IsLoadingIconVisible());
        EXPECT_EQ(_panel->Playback()->Channel().Id, IdOf(2));
        if (QString(c.endpoint) == "channel_list") EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), stale);
        EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), stale);
        Service().ClearFaults();
        _navigation->OpenTvPlayerPanel();
        Frames(2);
    }
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
