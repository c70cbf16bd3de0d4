// The home screen's preview on the shared player when its stream fails.
#include "PlayerFixture.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/TvPlayerPanel.h"
#include "screens/HomePanel.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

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
        if (QString(c.endpoint) == "channel_list") {
            EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), stale);
        }
        EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), stale);
        Service().ClearFaults();
        _navigation->OpenTvPlayerPanel();
        Frames(2);
    }
}

// The line under the preview names the active channel and its programme on
// now, follows the clock from one programme to the next (no blank line at
// the boundary) and the active channel when home shows again.
TEST_F(HomePreviewTest, NowPlayingLineFollowsTheClockAndTheActiveChannel) {
    const qint64 t0 = QDateTime(QDate(2026, 3, 14), QTime(20, 15), Qt::LocalTime).toSecsSinceEpoch();
    SetNow(t0);
    StoreLineUp();
    const int guideKey = DbHelper::GetInstance().GetChannelById(IdOf(1))->ChannelId;
    auto programme = [&](const char* title, qint64 begin, qint64 end) {
        EpgModel e;
        e.ChannelId = guideKey;
        e.Title = QString::fromUtf8(title);
        e.Begin = begin;
        e.End = end;
        return e;
    };
    StoreGuide({programme("News", t0 - 900, t0 + 2700), programme("Film", t0 + 2700, t0 + 9000)});
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
    ChannelPrefs::SetActiveChannelId(IdOf(1));
    _navigation->OpenHomePanel();
    Frames(2);
    auto line = [&] {
        return QStringList{_home->NowChannelNumber(), _home->NowChannelName(), _home->NowProgrammeTime(),
                           _home->NowProgrammeTitle()};
    };
    EXPECT_EQ(line(), (QStringList{"1", "Channel 1", QStringLiteral("20:00 \u2013 21:00"), "News"}));

    struct Step {
        const char* what;
        qint64 now;
        QStringList line;
    };
    const Step steps[] = {
        {"News ends as Film begins: the line keeps News",
         t0 + 2700,
         {"1", "Channel 1", QStringLiteral("20:00 \u2013 21:00"), "News"}},
        {"a second on: Film", t0 + 2701, {"1", "Channel 1", QStringLiteral("21:00 \u2013 22:45"), "Film"}},
        {"after the last programme: the channel only", t0 + 9001, {"1", "Channel 1", "", ""}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        SetNow(step.now);
        Frames(1);
        EXPECT_EQ(line(), step.line);
    }

    // Zapped to a channel without guide data in the player, then back home.
    SetNow(t0);
    _navigation->OpenTvPlayerPanel();
    Frames(2);
    _panel->Navigator()->SelectChannelById(IdOf(12));
    _navigation->OpenHomePanel();
    Frames(2);
    EXPECT_EQ(line(), (QStringList{"12", "Channel 12", "", ""}));
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
