// The channel list and the group list over the player, in the real window
// with the manual clock: keys go to the window, what the viewer sees is read
// from the live Qt Quick items, stream addresses come from the stand-in and
// the shared and stills players record what they are asked.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <thread>

#include "PlayerFixture.h"
#include "device/AppManager.h"
#include "device/FooterColor.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "player/ChannelItem.h"
#include "player/ChannelListModel.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/GroupItem.h"
#include "player/PlayerEpgItem.h"
#include "player/TvPlayerChannelList.h"
#include "player/TvPlayerEpgManager.h"
#include "player/TvPlayerGroupList.h"
#include "player/TvPlayerPanel.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/EpgStoreJob.h"
#include "storage/EpgWriter.h"
#include "storage/FavoriteChannelId.h"
#include "ui/Localization.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

namespace com::fendo::quib::tv::test {

namespace {

// Groups: News 1..8, Sport 10..22, an empty group, Kids 30..32 (and the
// favourites group the database keeps first). Numbers 1, 5, 12, 20, 30 and 31
// carry the stand-in's ids, so their addresses resolve.
struct LineUp {
    std::vector<GroupModel> groups;
    std::vector<ChannelModel> channels;
};

int IdFor(int number, const std::vector<int>& serviceIds) {
    static const int withService[] = {1, 5, 12, 20, 30, 31};
    for (size_t i = 0; i < std::size(withService); ++i)
        if (withService[i] == number && i < serviceIds.size()) return serviceIds[i];
    return 50000 + number;  // no stand-in channel: its address fails
}

LineUp MakeLineUp(const std::vector<int>& serviceIds) {
    LineUp l;
    l.groups = {{1, 1, "News", ""}, {2, 2, "Sport", ""}, {3, 3, "Empty", ""}, {4, 4, "Kids", ""}};
    auto add = [&](int group, int from, int to) {
        for (int n = from; n <= to; ++n) {
            ChannelModel c;
            c.Id = IdFor(n, serviceIds);
            c.ChannelId = 7000 + n;
            c.Position = n;
            c.Name = QStringLiteral("Channel %1").arg(n);
            c.IsHasEpg = n == 30;  // the one channel with a programme stored
            c.GroupId = group;
            c.GroupPosition = group;
            l.channels.push_back(c);
        }
    };
    add(1, 1, 8);
    add(2, 10, 22);
    add(4, 30, 32);
    return l;
}

// A guide store on its worker that has begun its transaction (the
// database's write lock held) and goes on receiving programmes, as a long
// download does, until it is told to end or is cancelled.
class GuideStoreInProgress {
public:
    ~GuideStoreInProgress() {
        _end = true;
        if (job) WaitUntil([&] { return job->IsFinished(); }, 10000);
    }
    bool Start() {
        const qint64 now = DateUtils::GetCurrentUnixTime();
        job = DbHelper::GetInstance().StoreEpgInBackground(
            [this, now](EpgWriter& writer) {
                // A first batch of programmes opens the transaction.
                int i = 0;
                for (; i < 3000; ++i)
                    if (!writer.Add(7030, "New", "", now + i * 60, now + i * 60 + 60, 60)) return false;
                while (!_end) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    ++i;
                    if (!writer.Add(7030, "New", "", now + i * 60, now + i * 60 + 60, 60)) return false;
                }
                return true;
            },
            [this](const EpgStoreJob::Result& r) { result = r; });
        return WaitUntil([] { return IsWriteLockHeld(); });
    }
    void End() { _end = true; }
    static bool IsWriteLockHeld() {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db);
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_BUSY;
    }

    std::shared_ptr<EpgStoreJob> job;
    std::optional<EpgStoreJob::Result> result;

private:
    std::atomic<bool> _end{false};
};

class ChannelListWindow : public PlayerFixture, public ShellHarness {
protected:
    // The window's keys and frames, not the player fixture's.
    using ShellHarness::Frames;
    using ShellHarness::Key;
    using ShellHarness::Toast;

    void SetUp() override {
        PointAtService();
        Service().ClearFaults();
        DbHelper& db = DbHelper::GetInstance();
        db.ClearDatabase();
        lineUp = MakeLineUp(Service().ChannelIds());
        ASSERT_TRUE(db.SaveLineUp(lineUp.groups, lineUp.channels));
        // One programme makes the stored guide count as loaded.
        const qint64 now = DateUtils::GetCurrentUnixTime();
        auto writer = db.BeginEpgStore();
        writer->Add(7030, "Cartoons", "", now - 600, now + 600, 1200);
        ASSERT_TRUE(writer->Commit());
        // Fresh data: the main group loads nothing.
        ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
        ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
        ChannelPrefs::SetActiveChannelId(Id(12));
        ASSERT_TRUE(StartShell());
        shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
        panel = MainNavigation::Instance()->Screen<TvPlayerPanel>();
        ASSERT_TRUE(panel);
        panel->Playback()->SetPlayer(&shared);
        panel->Playback()->SetStillsPlayer(&stills);
        list = panel->ChannelListOverlay();
        groups = list->GroupList();
        Frames(3);
        MainNavigation::Instance()->OpenTvPlayerPanel();
        Frames(3);
        ASSERT_TRUE(panel->IsPanelStarted());
        // The player opens the playing channel; its picture comes.
        ASSERT_TRUE(WaitUntil([&] { return !shared.opened.isEmpty(); }));
        shared.FirstFrame();
        shared.opened.clear();
        Frames(2);
    }
    void TearDown() override {
        StopShell();
        AppInputWrapper::SetTouchSupported(false);
        BuildSettings::Reset();
        QCoreApplication::processEvents();
    }

    int Id(int number) const { return IdFor(number, Service().ChannelIds()); }
    // OK held for `seconds`, then released.
    void HoldOk(double seconds) {
        Press(Qt::Key_Return, true);
        Frames(1);
        time.Run(seconds);
        Press(Qt::Key_Return, false);
        Frames(2);
    }
    void Click(const char* name) {
        QQuickItem* item = Item(name);
        ASSERT_TRUE(item && item->isVisible()) << name;
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        Frames(2);
    }
    const ChannelListModel& Rows() const { return *list->Model(); }
    // The highlighted row's channel number (0 for none).
    int Highlighted() const {
        const int at = list->ActiveChannelPosition();
        return Rows().IsChannelRow(at) ? Rows().At(at).channel.Position : 0;
    }
    // The numbers of the favourite copies at the top of the list, in order.
    std::vector<int> FavouriteRows() const {
        std::vector<int> numbers;
        for (int i = 1; i < Rows().Count() && !Rows().At(i).IsHeader(); ++i)
            numbers.push_back(Rows().At(i).channel.Position);
        return numbers;
    }
    // The stored favourites' numbers once the database's queued writes are
    // done (`wait` false: as they are now; waiting would block while another
    // connection holds the write lock).
    static std::vector<int> StoredFavourites(bool wait = true) {
        if (wait) {
            DbHelper::WaitForBackgroundWork();
            QCoreApplication::processEvents();  // their answers
        }
        std::vector<int> numbers;
        for (const ChannelModel& c : DbHelper::GetInstance().GetFavoriteChannelModels()) numbers.push_back(c.Position);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // Moves the highlight onto the channel row with that number (Up/Down keys).
    void HighlightNumber(int number) {
        for (int guard = 0; guard < 60 && Highlighted() != number; ++guard)
            Key(Highlighted() < number || Rows().At(list->ActiveChannelPosition()).channel.Id < 0 ? Qt::Key_Up
                                                                                                  : Qt::Key_Down);
        ASSERT_EQ(Highlighted(), number);
    }

    RecordingPlayer shared, stills;
    TvPlayerPanel* panel = nullptr;
    TvPlayerChannelList* list = nullptr;
    TvPlayerGroupList* groups = nullptr;
    LineUp lineUp;
};

TEST_F(ChannelListWindow, OpensOnThePlayingChannelAndMovesOverChannelRowsOnly) {
    Key(Qt::Key_Left);
    ASSERT_TRUE(panel->IsChannelListOpen());
    EXPECT_TRUE(Shown("channelPanel"));
    EXPECT_EQ(Highlighted(), 12);
    EXPECT_EQ(Item("channelRows")->property("currentIndex").toInt(), list->ActiveChannelPosition())
        << "the view centres the highlighted row";
    EXPECT_EQ(Text("channelInfoName"), "Channel 12");
    EXPECT_FALSE(panel->IsFooterVisible());

    // The rows: favourites header, News header and 8 channels, Sport ...
    ASSERT_TRUE(Rows().At(0).IsHeader());
    EXPECT_EQ(Rows().At(0).header->Id, -1) << "favourites first, even empty";

    // Up runs over the Sport channels and passes the empty group's header
    // and Kids' header to 30; it stops at the last channel.
    EXPECT_EQ(list->EpgManager()->Now()->Name(), "Not available for now") << "12 has no guide data";
    HighlightNumber(22);
    Key(Qt::Key_Up);
    EXPECT_EQ(Highlighted(), 30);
    EXPECT_EQ(list->EpgManager()->Now()->Name(), "Cartoons") << "now and next of the highlighted channel";
    EXPECT_EQ(Text("channelInfoName"), "Channel 30");
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(Highlighted(), 32) << "no wrap-around";

    // Down to the first channel row stays there (its still loads again).
    HighlightNumber(1);
    const int stills_before = static_cast<int>(Service().Requests("channel_url").size());
    Key(Qt::Key_Down);
    EXPECT_EQ(Highlighted(), 1);
    ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(Service().Requests("channel_url").size()) > stills_before; }));

    // The still of the highlighted channel: opened on the stills player, shown at its first frame.
    // (Stills of channels passed on the way may have opened before: wait for this one's.)
    const QString still = QString::fromStdString(Service().StreamUrl(Id(1)));
    ASSERT_TRUE(WaitUntil([&] { return !stills.opened.isEmpty() && stills.opened.last() == still; }));
    EXPECT_TRUE(list->IsLoadingIconVisible());
    stills.FirstFrame();
    Frames(1);
    EXPECT_FALSE(list->IsLoadingIconVisible());
    EXPECT_FALSE(stills.IsPlaying()) << "the still pauses on its first picture";
    EXPECT_TRUE(shared.opened.isEmpty()) << "browsing never tunes the player";

    Key(Qt::Key_Escape);
    EXPECT_FALSE(panel->IsChannelListOpen());
    EXPECT_FALSE(stills.IsMediaOpen()) << "closing stops the still";
}

TEST_F(ChannelListWindow, ChoosingThePlayingChannelDoesNothingAndAnotherOneTunesIt) {
    Key(Qt::Key_Left);
    ASSERT_EQ(Highlighted(), 12);
    const auto history = panel->Navigator()->History();
    Key(Qt::Key_Right);
    EXPECT_FALSE(panel->IsChannelListOpen());
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(shared.opened.isEmpty()) << "the playing channel is not tuned again";
    EXPECT_EQ(panel->Navigator()->History(), history);

    // Short OK on another channel chooses it: closed, tuned, footer shown.
    Key(Qt::Key_Left);
    HighlightNumber(20);
    HoldOk(0.4);
    EXPECT_FALSE(panel->IsChannelListOpen());
    EXPECT_EQ(panel->Navigator()->ActiveChannelId(), Id(20));
    ASSERT_TRUE(WaitUntil([&] { return !shared.opened.isEmpty(); }));
    EXPECT_TRUE(panel->IsFooterVisible()) << "the new channel's footer shows";
    EXPECT_EQ(Text("channelNameText"), "Channel 20");

    // A favourite copy plays its source channel's stream.
    Key(Qt::Key_Left);
    HighlightNumber(5);
    HoldOk(1.05);
    list->OnGroupSelected(-1);
    ASSERT_EQ(Rows().At(list->ActiveChannelPosition()).channel.Id, -Id(5));
    shared.opened.clear();
    Service().ClearRequests();
    Key(Qt::Key_Right);
    EXPECT_EQ(panel->Navigator()->ActiveChannelId(), -Id(5));
    ASSERT_TRUE(WaitUntil([&] { return !shared.opened.isEmpty(); }));
    const auto request = Service().LastRequest("channel_url");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Param("cid"), std::to_string(Id(5)));
    EXPECT_EQ(shared.opened.last().toStdString(), Service().StreamUrl(Id(5)));
}

TEST_F(ChannelListWindow, LongOkTogglesAFavouriteAndShortOkChooses) {
    Key(Qt::Key_Left);
    HighlightNumber(20);
    HoldOk(1.05);
    EXPECT_TRUE(panel->IsChannelListOpen()) << "the release after a long press chooses nothing";
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{20}));
    EXPECT_EQ(Toast(), "Channel 20 was selected as Favorite");
    EXPECT_EQ(Highlighted(), 20) << "the highlight stays on the channel";
    EXPECT_EQ(panel->Navigator()->ActiveChannelId(), Id(12));

    // Held again on the same source channel: already a favourite, nothing.
    shell->GetSystemCanvas()->ToastMessage()->SetActive(false);
    HoldOk(1.05);
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{20}));
    EXPECT_EQ(Toast(), "") << "no toast for a channel that is a favourite already";

    // OK that closes the group list is released over the channel list: no choice.
    Key(Qt::Key_Left);
    ASSERT_TRUE(list->IsGroupListOpen());
    HoldOk(0.2);
    EXPECT_FALSE(list->IsGroupListOpen());
    EXPECT_TRUE(panel->IsChannelListOpen());
    EXPECT_EQ(panel->Navigator()->ActiveChannelId(), Id(12));
}

TEST_F(ChannelListWindow, FavouritesAtFiveTwelveAndTwentyAreWrittenWhenTheListCloses) {
    Key(Qt::Key_Left);
    for (int number : {20, 5, 12}) {
        HighlightNumber(number);
        HoldOk(1.05);
    }
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{5, 12, 20})) << "ordered by number after the header";
    EXPECT_EQ(Highlighted(), 12) << "the highlight follows its row as copies go in above it";
    // The zapping order takes them at once, the playing entry kept.
    const auto& order = panel->Navigator()->ChannelList();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0].Id, -Id(5));
    EXPECT_EQ(order[1].Id, -Id(12));
    EXPECT_EQ(order[2].Id, -Id(20));
    EXPECT_EQ(panel->Navigator()->ActiveChannel()->Id, Id(12));
    EXPECT_TRUE(StoredFavourites().empty()) << "nothing is written while the list is open";

    Key(Qt::Key_Escape);
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{5, 12, 20}));

    // Reopened: remove the copy of 12 (it sits between 5 and 20), remove and
    // re-add 20; the highlight goes to the row before the removed one.
    Key(Qt::Key_Left);
    for (int guard = 0; guard < 40 && list->ActiveChannelPosition() != 2; ++guard) Key(Qt::Key_Down);
    ASSERT_EQ(Rows().At(2).channel.Id, -Id(12));
    HoldOk(1.05);
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{5, 20}));
    EXPECT_EQ(list->ActiveChannelPosition(), 1);
    EXPECT_EQ(Rows().At(1).channel.Id, -Id(5));
    Key(Qt::Key_Up);
    ASSERT_EQ(Rows().At(list->ActiveChannelPosition()).channel.Id, -Id(20));
    HoldOk(1.05);
    HighlightNumber(20);
    HoldOk(1.05);
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{5, 20}));
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{5, 12, 20})) << "still as stored";
    // A new one in the same opening goes in with the rest.
    HighlightNumber(30);
    HoldOk(1.05);

    Key(Qt::Key_Escape);
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{5, 20, 30}));

    // Closing without edits writes nothing.
    Key(Qt::Key_Left);
    Key(Qt::Key_Escape);
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{5, 20, 30}));
}

// Favourites closed while a guide store holds the database's write lock,
// longer than any connection's busy time-out: the closing hands them over
// at once, the list keeps them until they are stored, edits of a later
// opening follow them, both are in the database once the store is done, and
// rows read meanwhile are read again.
TEST_F(ChannelListWindow, FavouritesClosedDuringAGuideStoreAreStoredWhenItEnds) {
    GuideStoreInProgress store;
    ASSERT_TRUE(store.Start());
    Key(Qt::Key_Left);
    HighlightNumber(20);
    HoldOk(1.05);
    QElapsedTimer took;
    took.start();
    Key(Qt::Key_Escape);
    EXPECT_LT(took.elapsed(), 500) << "the main thread waited for the guide store";
    EXPECT_TRUE(list->IsFavoriteWriteOnItsWay());
    WaitUntil([] { return false; }, 5500);
    EXPECT_TRUE(StoredFavourites(false).empty());

    // A line-up stored meanwhile: the list reads its rows from the database,
    // which lacks the edit on its way for now.
    ChannelPrefs::SetChannelUpdate(ChannelPrefs::GetChannelUpdate() + 1);
    Key(Qt::Key_Left);
    HighlightNumber(12);
    HoldOk(1.05);
    took.restart();
    Key(Qt::Key_Escape);
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_EQ(list->PendingAdditions().size(), 1u) << "waits for the write on its way";

    store.End();
    ASSERT_TRUE(WaitUntil([&] { return store.result.has_value(); }, 10000));
    EXPECT_TRUE(store.result->ok);
    ASSERT_TRUE(WaitUntil([&] { return !list->IsFavoriteWriteOnItsWay() && list->PendingAdditions().empty(); }));
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{12, 20}));
    EXPECT_GT(DbHelper::GetInstance().GetEpgCount(), 3000) << "the new guide";
    Key(Qt::Key_Left);
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{12, 20})) << "rows read while the write was on its way are read again";
}

// The app quits while a guide store holds the write lock and a favourite
// is pending (the list still open) or on its way (the list closed): the
// store is cancelled and keeps the stored guide, the favourite is stored,
// and the quit does not wait for the store.
TEST_F(ChannelListWindow, QuitDuringAGuideStoreKeepsTheFavouriteAndTheStoredGuide) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "list closed before the quit" : "list open at the quit");
        if (closed) {
            ASSERT_TRUE(StartShell());
            shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
            panel = MainNavigation::Instance()->Screen<TvPlayerPanel>();
            panel->Playback()->SetPlayer(&shared);
            panel->Playback()->SetStillsPlayer(&stills);
            list = panel->ChannelListOverlay();
            Frames(3);
            MainNavigation::Instance()->OpenTvPlayerPanel();
            Frames(3);
        }
        const int number = closed ? 5 : 20;
        GuideStoreInProgress store;
        ASSERT_TRUE(store.Start());
        Key(Qt::Key_Left);
        HighlightNumber(number);
        HoldOk(1.05);
        if (closed) Key(Qt::Key_Escape);
        QElapsedTimer took;
        took.start();
        QuitApp();
        EXPECT_LT(took.elapsed(), 3000) << "the quit waited for the guide store";
        EXPECT_TRUE(store.job->IsCancelled());
        EXPECT_FALSE(store.result) << "a cancelled store reports nothing";
        EXPECT_EQ(StoredFavourites(), (closed ? std::vector<int>{5, 20} : std::vector<int>{20}));
        const auto guide = DbHelper::GetInstance().GetEpgsByChannelId(7030);
        ASSERT_EQ(guide.size(), 1u) << "the stored guide stays";
        EXPECT_EQ(guide[0].Title, "Cartoons");
    }
}

// A write that fails (not for the lock) gives its edits back to the list:
// the next closing stores them.
TEST_F(ChannelListWindow, FavouritesThatCouldNotBeStoredAreWrittenAtTheNextClosing) {
    const QByteArray trigger =
        "CREATE TRIGGER failing BEFORE INSERT ON FavoriteChannelId BEGIN SELECT "
        "RAISE(ABORT, 'disk I/O error'); END";
    auto exec = [](const QByteArray& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc;
    };
    ASSERT_EQ(exec(trigger), SQLITE_OK);
    Key(Qt::Key_Left);
    HighlightNumber(20);
    HoldOk(1.05);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(StoredFavourites().empty());
    EXPECT_FALSE(list->IsFavoriteWriteOnItsWay());
    ASSERT_EQ(list->PendingAdditions().size(), 1u) << "given back";
    ASSERT_EQ(exec("DROP TRIGGER failing"), SQLITE_OK);

    Key(Qt::Key_Left);
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{20}));
    Key(Qt::Key_Escape);
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{20}));
    EXPECT_TRUE(list->PendingAdditions().empty());
}

TEST_F(ChannelListWindow, GroupMovesDriveTheChannelHighlightAndEmptyGroupsLeaveIt) {
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    ASSERT_TRUE(list->IsGroupListOpen());
    EXPECT_TRUE(groups->IsShowGroups());
    ASSERT_EQ(groups->Items().size(), 5u);
    GroupItem* active = groups->ItemAt(groups->ActiveGroupPosition());
    ASSERT_TRUE(active);
    EXPECT_EQ(active->Name(), "Sport") << "opens on the highlighted channel's group";
    EXPECT_TRUE(active->IsSelected());

    Key(Qt::Key_Up);  // the empty group: highlighted, the channel stays
    EXPECT_EQ(groups->ItemAt(groups->ActiveGroupPosition())->Name(), "Empty");
    EXPECT_EQ(Highlighted(), 12);
    Key(Qt::Key_Up);
    EXPECT_EQ(groups->ItemAt(groups->ActiveGroupPosition())->Name(), "Kids");
    EXPECT_EQ(Highlighted(), 30) << "the first channel of the group";
    Key(Qt::Key_Up);
    EXPECT_EQ(groups->ItemAt(groups->ActiveGroupPosition())->Name(), "Kids") << "no wrap-around";
    for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(groups->ActiveGroupPosition(), 0);
    EXPECT_TRUE(groups->ItemAt(0)->IsFavorites());
    EXPECT_EQ(groups->ItemAt(0)->LogoSource(), GroupItem::FavoritesImage());
    EXPECT_EQ(Highlighted(), 1) << "favourites is empty: the highlight stayed on News' first channel";

    // Right closes it; it slides out and is hidden 0.5 s later; the channel stays.
    Key(Qt::Key_Right);
    EXPECT_FALSE(list->IsGroupListOpen());
    EXPECT_TRUE(groups->IsActiveSelf());
    Key(Qt::Key_Up);
    EXPECT_EQ(Highlighted(), 2) << "Up belongs to the channel list while the group list slides out";
    EXPECT_EQ(groups->ActiveGroupPosition(), 0);
    time.Run(0.5);
    EXPECT_FALSE(groups->IsActiveSelf());

    // With a favourite copy highlighted the group list opens on favourites.
    HoldOk(1.05);
    for (int guard = 0; guard < 40 && Rows().At(list->ActiveChannelPosition()).channel.Id > 0; ++guard)
        Key(Qt::Key_Down);
    Key(Qt::Key_Left);
    EXPECT_TRUE(groups->ItemAt(groups->ActiveGroupPosition())->IsFavorites());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(list->IsGroupListOpen()) << "Back closes the group list first";
    EXPECT_TRUE(panel->IsChannelListOpen());
    // Opened again while it slides out: the pending hiding is cancelled.
    Key(Qt::Key_Left);
    time.Run(0.6);
    EXPECT_TRUE(list->IsGroupListOpen());
    EXPECT_TRUE(groups->IsActiveSelf());
    EXPECT_TRUE(groups->IsShowGroups());
}

// The database names the favourites group "Favorites" in every language;
// the lists show it in the viewer's, the service's group names as they are.
TEST_F(ChannelListWindow, FavouritesGroupReadsInTheViewersLanguage) {
    Localization::Instance().SetCurrentLanguage("de");
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    ASSERT_TRUE(list->IsGroupListOpen());
    EXPECT_EQ(groups->ItemAt(0)->Name(), "Favoriten");
    EXPECT_EQ(groups->ItemAt(1)->Name(), "News");
    EXPECT_EQ(Rows().data(Rows().index(0), ChannelListModel::GroupNameRole).toString(), "Favoriten");
    time.Run(0.3);
    bool shown = false;
    for (const auto& [item, rect] : VisibleTexts()) shown = shown || item->property("text").toString() == "Favoriten";
    EXPECT_TRUE(shown) << "the group list shows the translated name";
    Localization::Instance().SetCurrentLanguage("en");
    EXPECT_EQ(groups->ItemAt(0)->Name(), "Favorites");
}

TEST_F(ChannelListWindow, TouchHideButtonAndOutsideTapWaitOutTheFirstSecond) {
    AppInputWrapper::SetTouchSupported(true);
    Frames(2);
    EXPECT_FALSE(Shown("hideChannelListButton"));
    panel->OnSwipeRight();
    Frames(2);
    ASSERT_TRUE(panel->IsChannelListOpen());
    EXPECT_TRUE(Shown("hideChannelListButton"));
    EXPECT_FALSE(Shown("backButton")) << "the screen's own buttons rest while the list is open";
    EXPECT_FALSE(Shown("previewArea")) << "no still in touch mode";

    Click("hideChannelListButton");
    EXPECT_TRUE(panel->IsChannelListOpen()) << "blocked in the first second";
    time.Run(0.5);
    panel->OnHideChannelListClick();
    EXPECT_TRUE(panel->IsChannelListOpen());
    time.Run(0.6);
    Click("hideChannelListButton");
    EXPECT_FALSE(panel->IsChannelListOpen());

    // A tap on a row plays it and the list stays; a long press toggles a favourite.
    panel->OnSwipeRight();
    Frames(2);
    list->SelectChannelOnClick(list->ActiveChannelPosition() + 2);
    EXPECT_TRUE(panel->IsChannelListOpen());
    EXPECT_EQ(panel->Navigator()->ActiveChannelId(), Id(14));
    list->OnChannelLongClick(list->ActiveChannelPosition());
    EXPECT_EQ(FavouriteRows(), (std::vector<int>{14}));
    list->OnRightSwipe();
    EXPECT_TRUE(list->IsGroupListOpen());
    list->OnLeftSwipe();
    EXPECT_FALSE(list->IsGroupListOpen());
    list->OnLeftSwipe();
    EXPECT_FALSE(panel->IsChannelListOpen());
    EXPECT_EQ(StoredFavourites(), (std::vector<int>{14}));

    // The on-screen digits type a number like the remote's.
    Click("digitsButton");

    Click("digit2");
    Click("digit0");
    time.Run(1.6);
    EXPECT_EQ(panel->Navigator()->ActiveChannelId(), Id(20));
}

TEST_F(ChannelListWindow, FooterButtonsAreWhileCastingWhiteElseTheAccent) {
    FooterColor colors;
    QObject picture;
    picture.setProperty("color", QColor(Qt::black));
    colors.SetMainColor(QColor(255, 122, 26, 200));
    colors.SetButtonImages({&picture});
    colors.SetButtonColors(true);
    EXPECT_EQ(colors.ButtonColor(), QColor(255, 255, 255, 255));
    EXPECT_EQ(picture.property("color").value<QColor>(), QColor(255, 255, 255, 255));
    colors.SetButtonColors(false);
    EXPECT_EQ(picture.property("color").value<QColor>(), QColor(255, 122, 26, 200)) << "the accent, alpha included";
    EXPECT_EQ(panel->GetFooterColor()->ButtonColor().alpha(), 255) << "the player painted its buttons";
}

}  // namespace

// The model of a 1000-channel list: consistent for views through a rebuild,
// insertions and removals, and row objects only around the highlight.
TEST(ChannelListModelTest, LargeListKeepsRowObjectsToItsWindow) {
    ManualTime time;
    DbHelper& db = DbHelper::GetInstance();
    db.ClearDatabase();
    std::vector<GroupModel> groups;
    std::vector<ChannelModel> channels;
    for (int g = 1; g <= 20; ++g) {
        groups.push_back({g, g, QStringLiteral("Group %1").arg(g), ""});
        for (int i = 0; i < 50; ++i) {
            const int number = (g - 1) * 50 + i + 1;
            channels.push_back({number, number, number, QStringLiteral("C%1").arg(number),
                                QStringLiteral("logos/%1.png").arg(number), "", false, false, g, g});
        }
    }
    ASSERT_TRUE(db.SaveLineUp(groups, channels));
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
    ChannelPrefs::SetActiveChannelId(500);

    RecordingPlayer shared, stills;
    TvPlayerPanel panel;
    panel.SetMediaPlayer(&shared);
    panel.Playback()->SetStillsPlayer(&stills);
    TvPlayerChannelList* list = panel.ChannelListOverlay();
    QAbstractItemModelTester tester(list->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    panel.SetActive(true);
    time.Frame();
    list->OpenChannelList();
    ASSERT_EQ(list->Model()->Count(), 1021);
    EXPECT_EQ(list->Model()->At(list->ActiveChannelPosition()).channel.Id, 500);

    auto expectWindow = [&] {
        const int half = TvPlayerChannelList::WINDOW_HALF;
        for (int i = 0; i < list->Model()->Count(); ++i) {
            const bool inWindow = std::abs(i - list->ActiveChannelPosition()) <= half;
            ChannelItem* item = list->ItemAt(i);
            if (list->Model()->At(i).IsHeader()) {
                EXPECT_EQ(item, nullptr);
                continue;
            }
            ASSERT_EQ(item != nullptr, inWindow) << "row " << i;
            if (item) {
                EXPECT_EQ(item->GetPosition(), i);
                EXPECT_EQ(item->GetChannelModel().Id, list->Model()->At(i).channel.Id);
                EXPECT_EQ(item->IsSelected(), i == list->ActiveChannelPosition());
            }
        }
        EXPECT_LE(list->LiveItemCount(), 2 * half + 2) << "objects are reused, not made per row";
    };
    expectWindow();
    for (int i = 0; i < 60; ++i) list->NextChannelRow();
    expectWindow();
    list->ToggleFavorite(list->ActiveChannelPosition());  // a copy goes in at the top
    expectWindow();
    for (int i = 0; i < 3; ++i) list->PreviousChannelRow();
    list->OnGroupSelected(-1);
    ASSERT_TRUE(list->Model()->At(list->ActiveChannelPosition()).channel.Id < 0);
    list->ToggleFavorite(list->ActiveChannelPosition());  // and out again
    expectWindow();
    list->CloseChannelList();
    EXPECT_EQ(list->ActiveItemCount(), 0) << "a hidden list holds no logos";
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks() + 1);
    list->OpenChannelList();  // changed data: rebuilt
    expectWindow();
    list->CloseChannelList();

    // A list destroyed while open still writes its edits.
    {
        TvPlayerPanel other;
        other.SetMediaPlayer(&shared);
        other.Playback()->SetStillsPlayer(&stills);
        other.SetActive(true);
        time.Frame();
        other.ChannelListOverlay()->OpenChannelList();
        other.ChannelListOverlay()->ToggleFavorite(other.ChannelListOverlay()->ActiveChannelPosition());
        ASSERT_EQ(other.ChannelListOverlay()->PendingAdditions().size(), 1u);
    }
    DbHelper::WaitForBackgroundWork();
    EXPECT_EQ(db.GetFavoriteChannelModels().size(), 1u);
    db.ClearDatabase();
}

TEST(ChannelItemTest, DeselectedColourTakesTheSchemeKeepingItsAlphaAndInitialsStandInForLogos) {
    ChannelItem item;
    item.SetTextColors(QColor(255, 255, 255), QColor(10, 20, 30, 128));
    item.SetDeselectedTextColor(QColor(200, 100, 50, 255));
    EXPECT_EQ(item.NumberColor(), QColor(200, 100, 50, 128));
    item.OnSelect();
    EXPECT_EQ(item.NumberColor(), QColor(255, 255, 255));
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {{"Sport Extra HD", "SE"}, {"arte", "AR"}, {"  ", ""}, {"N-TV", "NT"}, {"7", "7"}};
    for (const auto& c : cases) EXPECT_EQ(ChannelItem::InitialsOf(c.name), c.initials) << c.name;
}

}  // namespace com::fendo::quib::tv::test
