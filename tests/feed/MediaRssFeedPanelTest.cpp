/*
 * Runs the media feed panel against a scripted HTTP service. A case sets the feed items, signs in,
 * activates a panel and waits for the background reading and downloads to settle before it checks
 * files, database rows, log lines and the item on screen. The feed folder, the preferences and the
 * rows outlive a panel object, so a restart is played by destroying one panel and activating
 * another. Network waits go through WaitUntil, while stays and slides advance when a case steps
 * the clock _time.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "FeedFixture.h"
#include "feed/MediaRssFeedPanel.h"
#include "feed/RssFeedItem.h"
#include "platform/VideoPlayers.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv::test {
namespace {

using quib_standin::Fault;

class MediaRssFeedPanelTest : public FeedFixture {
protected:
    // The panel is switched off before the case gets it, so its first activation is the one the
    // case makes, after items and faults are in place.
    std::unique_ptr<MediaRssFeedPanel> NewPanel() {
        auto panel = std::make_unique<MediaRssFeedPanel>();
        panel->SetActive(false);
        return panel;
    }
    // Waits until the chain of downloads has reached the end of the address list: with four
    // addresses, until the position is 4. The checks for reading and for an empty list are needed
    // because position and size are both 0 before a feed is read, and 0 == 0 would pass as done. A
    // timeout gives false, so callers assert the result.
    static bool AllStored(MediaRssFeedPanel& panel, int timeoutMs = 10000) {
        return WaitUntil(
            [&] {
                return !panel.IsReading() && !panel.RssFeedImageUrlList().isEmpty() &&
                       panel.LoadMediaPosition() == panel.RssFeedImageUrlList().size();
            },
            timeoutMs);
    }
    // The list comes in feed order, so files[i] is the media at position i of the collapsed
    // address list.
    static QStringList Files() { return MediaRssFeedPanel::ListMediaFiles(MediaRssFeedPanel::FeedFilePath()); }
    static QStringList RowPaths() {
        QStringList out;
        DbHelper::WaitForBackgroundWork();  // the rows are written on the database's writer thread
        for (const auto& row : DbHelper::GetInstance().GetLongRssFeedModelList()) out << row.FilePath;
        return out;
    }
    // Takes the position out of a stored name: rss_feed_10_aa.jpg splits at the underscores into
    // rss, feed, 10 and aa.jpg, and section 2 is 10. A section that is not a number gives 0, the
    // same as the first position.
    static int IndexOf(const QString& path) {
        return QFileInfo(path).fileName().section(QLatin1Char('_'), 2, 2).toInt();
    }
};

// Follows the update flag through hiding, a restart, a second sign-in and an emptied folder. The
// count of media_feed requests shows which activations read the feed: it stays at 1 until the
// second sign-in makes it 2 and the emptied folder 3.
TEST_F(MediaRssFeedPanelTest, ReadsTheFeedAfterEachSignInOnlyAndShowsItsMediaAfterARestart) {
    Service().SetMediaFeedItems({Item("feed/0.jpg"), Item("feed/0.jpg"), Item("feed/1.jpg"), Item("feed/2.jpg"),
                                 Item("feed/2.jpg"), Item("feed/2.jpg"), Item("feed/1.jpg")});
    SignInFeedSettings();
    auto panel = NewPanel();
    // The 300 ms delay holds the answer back, so the flag can be checked while the reading is
    // still under way.
    Service().InjectFault("media_feed", Fault::Delay(300));
    panel->SetActive(true);
    EXPECT_TRUE(AppPrefs::IsUpdateEnabledForRssFeed()) << "the flag stays until the document is read";
    ASSERT_TRUE(AllStored(*panel));
    EXPECT_FALSE(AppPrefs::IsUpdateEnabledForRssFeed());
    EXPECT_EQ(Service().LastRequest("media_feed")->target, "/webtoprint/rss?id=18");

    // Consecutive repeats collapse into one long media; a later repeat is a media of its own.
    EXPECT_EQ(panel->RssFeedImageUrlList(), (QStringList{MediaUrl("feed/0.jpg"), MediaUrl("feed/1.jpg"),
                                                         MediaUrl("feed/2.jpg"), MediaUrl("feed/1.jpg")}));
    // A repeat adds the collapsed position once more: two of 0.jpg give one 0, three of 2.jpg give
    // 2 twice. The later 1.jpg at position 3 follows a different media and adds nothing.
    EXPECT_EQ(panel->LongRssPositionList(), (QList<int>{0, 2, 2}));
    const QStringList files = Files();
    ASSERT_EQ(files.size(), 4);
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(IndexOf(files[i]), i);
        EXPECT_TRUE(files[i].endsWith(QLatin1String(".jpg")));
        QImageReader reader(files[i]);
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), QSize(560, 315)) << "stored at the panel's size";
    }
    EXPECT_TRUE(QDir(MediaRssFeedPanel::FeedFilePath()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    // Position 2 stands twice in the position list but must have a single row.
    EXPECT_EQ(RowPaths(), (QStringList{files[0], files[2]})) << "one row per long media, once";

    // The first media is placed without a slide and stays twice as long.
    ASSERT_TRUE(panel->CurrentItem());
    EXPECT_EQ(panel->CurrentItem()->FilePath(), files[0]);
    // A plain picture stays 7 s; position 0 is long and gets 2 * 7 = 14 s.
    EXPECT_DOUBLE_EQ(panel->CurrentItem()->Duration(), 14.0);
    // One frame is far less than a slide takes, so an item that was sliding in would still be off
    // zero here.
    _time->Frame();
    EXPECT_EQ(panel->CurrentItem()->OffsetX(), 0.0);

    // Within the run: shown again at once, nothing read again.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(Service().RequestCount("media_feed"), 1);
    ASSERT_TRUE(panel->CurrentItem());
    EXPECT_EQ(panel->CurrentItem()->OffsetX(), 0.0);
    EXPECT_TRUE(panel->CurrentItem()->Picture()->HasImage());

    // A restart: the stored media with their long rows, no reading.
    panel.reset();
    // The new object has no feed data of its own, so the order of the media and the 14 s must come
    // from the stored files and rows.
    auto restarted = NewPanel();
    restarted->SetActive(true);
    EXPECT_EQ(Service().RequestCount("media_feed"), 1);
    ASSERT_TRUE(restarted->CurrentItem());
    EXPECT_EQ(restarted->CurrentItem()->FilePath(), files[0]);
    EXPECT_DOUBLE_EQ(restarted->CurrentItem()->Duration(), 14.0);
    // The address list is filled by a reading, so a panel that shows stored files without reading
    // has none.
    EXPECT_TRUE(restarted->RssFeedImageUrlList().isEmpty()) << "downloads do not resume";

    // The next sign-in reads the feed again and replaces media and rows.
    Service().SetMediaFeedItems({Item("feed/3.jpg"), Item("feed/4.jpg")});
    SignInFeedSettings();
    // The panel is already active, so it goes off and on to get a new activation after the
    // sign-in.
    restarted->SetActive(false);
    restarted->SetActive(true);
    ASSERT_TRUE(AllStored(*restarted));
    EXPECT_EQ(Service().RequestCount("media_feed"), 2);
    EXPECT_EQ(Files().size(), 2);
    EXPECT_TRUE(RowPaths().isEmpty());
    // File names depend on position and address, so the new position 0 has another name than the
    // old one. The old file would survive unless the new reading removed it.
    EXPECT_FALSE(QFile::exists(files[0]));

    // An empty folder is read again, flag or not.
    EXPECT_FALSE(AppPrefs::IsUpdateEnabledForRssFeed());
    restarted->SetActive(false);
    // The folder goes while the panel is off, so the next activation finds nothing stored although
    // the flag is already cleared.
    QDir(MediaRssFeedPanel::FeedFilePath()).removeRecursively();
    restarted->SetActive(true);
    ASSERT_TRUE(AllStored(*restarted));
    EXPECT_EQ(Service().RequestCount("media_feed"), 3);
}

// Steps the clock frame by frame and notes when the current item changes, when its slide ends and
// when the old item is gone. The stays must be 14, 7 and 7 s, as 0.jpg comes twice in a row, and
// then the first file comes round again.
TEST_F(MediaRssFeedPanelTest, CyclesTheStoredMediaInFeedOrderWithTheirStaysAndSlides) {
    Service().SetMediaFeedItems({Item("feed/0.jpg"), Item("feed/0.jpg"), Item("feed/1.jpg"), Item("feed/2.jpg")});
    SignInFeedSettings();
    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(AllStored(*panel));
    const QStringList files = Files();
    ASSERT_EQ(files.size(), 3);

    QStringList shown{panel->CurrentItem()->FilePath()};
    // The first media is current before the loop starts and is entered at time 0, so created[1] -
    // created[0] measures its whole stay.
    QList<double> created{0.0};
    double t = 0;
    QPointer<RssFeedItem> last = panel->CurrentItem();
    // A QPointer turns null when its object is deleted. That is how the loop sees that the old
    // item is gone, without touching a dead object.
    QPointer<RssFeedItem> leaving;
    double slideDone = -1, leftAt = -1;
    const double frame = 1.0 / 60.0;
    // The first media returns after 14 + 7 + 7 = 28 s. The extra 0.5 s leaves room for its arrival
    // and is too short for a further change.
    while (t < 14.0 + 7 + 7 + 0.5) {
        _time->Frame(frame);
        t += frame;
        if (panel->CurrentItem() != last) {
            leaving = last;
            last = panel->CurrentItem();
            shown << last->FilePath();
            created << t;
            EXPECT_TRUE(last->IsAnimated()) << "every later media slides in";
            EXPECT_LT(last->OffsetX(), 0.0);
            // -1 means not seen yet; both moments are measured anew for the item that has just
            // arrived.
            slideDone = leftAt = -1;
        }
        // The first media stands at offset 0 without a slide, so timing starts with the second
        // one.
        if (slideDone < 0 && last->OffsetX() == 0.0 && created.size() > 1) slideDone = t;
        if (leftAt < 0 && created.size() > 1 && !leaving) leftAt = t;
        if (leaving && leaving->IsDisappearing()) {
            // New items come in from negative offsets and old ones leave towards positive ones;
            // the tiny margin allows for rounding.
            EXPECT_GT(leaving->OffsetX(), -1e-9) << "the old one slides out to the right";
        }
        // Only the first change is timed, once both moments are known: 560 / 1400 = 0.4 s. The
        // removal gets one frame more of tolerance than the end of the slide.
        if (created.size() == 2 && slideDone > 0 && leftAt > 0 && t < created[1] + 1) {
            // Slide of 560 units at 1400 units per second, both items together.
            EXPECT_NEAR(slideDone - created[1], 0.4, 2 * frame);
            EXPECT_NEAR(leftAt - created[1], 0.4, 3 * frame);
        }
    }
    EXPECT_EQ(shown, (QStringList{files[0], files[1], files[2], files[0]}));
    ASSERT_EQ(created.size(), 4);
    EXPECT_NEAR(created[1] - created[0], 14.0, 2 * frame) << "long media: twice the stay";
    EXPECT_NEAR(created[2] - created[1], 7.0, 2 * frame);
    EXPECT_NEAR(created[3] - created[2], 7.0, 2 * frame);

    // Leaving home while one slides out removes it at once; the current one stays put.
    _time->Run(14.0 - 0.5 + 0.1);  // the first media again: long
    // The loop ended about 0.5 s into this 14 s stay, so 13.5 s were left. The extra 0.1 s lands a
    // quarter of the way into the 0.4 s slide, while both items exist.
    ASSERT_TRUE(panel->PreviousItem());
    ASSERT_TRUE(panel->PreviousItem()->IsDisappearing());
    panel->SetActive(false);
    EXPECT_FALSE(panel->PreviousItem());
    ASSERT_TRUE(panel->CurrentItem());
    EXPECT_EQ(panel->CurrentItem()->OffsetX(), 0.0);
    panel->SetActive(true);
    EXPECT_EQ(panel->CurrentItem()->OffsetX(), 0.0) << "back at once, no slide";
}

// The first panel stores both files and clears the flag, so the second one has no reason to read
// the feed: it must show the files without a request and without a Feed line in the log.
TEST_F(MediaRssFeedPanelTest, ARestartWithoutNetworkShowsTheCachedMedia) {
    Service().SetMediaFeedItems({Item("feed/0.jpg"), Item("feed/1.jpg")});
    SignInFeedSettings();
    {
        auto panel = NewPanel();
        panel->SetActive(true);
        ASSERT_TRUE(AllStored(*panel));
    }
    const QStringList files = Files();
    ASSERT_EQ(files.size(), 2);
    // Forgets the first panel's requests, so the check for an empty list at the end covers the
    // restarted panel alone.
    Service().ClearRequests();
    AppPrefs::SetRssFeedUrl(DeadAddress(QStringLiteral("/webtoprint/rss?id=18")));

    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(panel->CurrentItem());
    EXPECT_EQ(panel->CurrentItem()->FilePath(), files[0]);
    EXPECT_EQ(panel->CurrentItem()->Picture()->ImageSize(), QSize(560, 315));
    // Just past the 7 s stay of a plain picture, so the second file is due.
    _time->Run(7.1);
    ASSERT_TRUE(panel->CurrentItem());
    EXPECT_EQ(panel->CurrentItem()->FilePath(), files[1]);
    EXPECT_TRUE(panel->CurrentItem()->Picture()->HasImage());
    EXPECT_TRUE(Service().Requests().empty());
    EXPECT_TRUE(_log->Lines().filter(QStringLiteral("Feed")).isEmpty()) << _log->Lines().join('\n').toStdString();
}

// Makes the same activation meet one bad answer after another. flagAfter separates two outcomes: a
// reading that fails keeps the update flag, while a sound document without media counts as read
// and clears it. In no case may a picture be requested.
TEST_F(MediaRssFeedPanelTest, EveryFeedFaultLeavesALogLineAndNothingShown) {
    Fault big;
    big.body = Fault::Body::Custom;
    // 5 << 20 is 5 MiB of spaces, over the 4 MiB of the case's name. The XML around them is well
    // formed, so size is the one ground for refusal.
    big.customBody = "<rss><channel>" + std::string(5 << 20, ' ') + "</channel></rss>";
    big.customContentType = "application/rss+xml";
    const struct {
        const char* name;
        Fault fault;
        const char* log;
        bool flagAfter;
    } cases[] = {
        {"server error", Fault::Status(500), "Feed not loaded: HTTP 500", true},
        {"malformed", Fault::WithBody(Fault::Body::Malformed), "Feed refused: not a readable XML", true},
        {"external entity", Fault::WithBody(Fault::Body::ExternalEntity),
         "Feed refused: document type declarations are refused", true},
        {"entity bomb", Fault::WithBody(Fault::Body::EntityBomb),
         "Feed refused: document type declarations are refused", true},
        {"over 4 MiB", big, "Feed not loaded", true},
        {"empty feed", Fault::WithBody(Fault::Body::EmptyFeed), "Feed: the document names no media", false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new sign-in sets the flag for this case, so a true flag afterwards means that the
        // reading kept it.
        SignInFeedSettings();
        _log->Clear();
        Service().InjectFault("media_feed", tc.fault);
        auto panel = NewPanel();
        panel->SetActive(true);
        // This relies on IsReading being true as soon as SetActive returns; otherwise the wait
        // would end before the answer came.
        ASSERT_TRUE(WaitUntil([&] { return !panel->IsReading(); }));
        EXPECT_TRUE(_log->Contains(QLatin1String(tc.log))) << _log->Lines().join('\n').toStdString();
        EXPECT_EQ(AppPrefs::IsUpdateEnabledForRssFeed(), tc.flagAfter);
        EXPECT_FALSE(panel->CurrentItem());
        EXPECT_TRUE(panel->RssFeedImageUrlList().isEmpty());
        EXPECT_TRUE(Files().isEmpty());
        EXPECT_EQ(Service().RequestCount("feed_picture"), 0);
    }
    // No address at all.
    SignInFeedSettings();
    // The address is cleared after the sign-in, so signing in cannot put one back. With no request
    // to wait for, the log line must be there at once.
    AppPrefs::SetRssFeedUrl(QString());
    _log->Clear();
    auto panel = NewPanel();
    panel->SetActive(true);
    EXPECT_TRUE(_log->Contains(QStringLiteral("no usable media feed address")));
    EXPECT_TRUE(AppPrefs::IsUpdateEnabledForRssFeed());
}

// Media load one position at a time, and a failure ends the chain with that position still to do.
// Addresses of other schemes are different: they are dropped from the list beforehand and do not
// stop the chain.
TEST_F(MediaRssFeedPanelTest, AMediaThatFailsStopsTheChainThereAndIsTriedAgainNextTime) {
    // Not a picture at position 1: position 0 is stored and cycles alone.
    Service().SetMediaFeedItems({Item("feed/0.jpg"), Item("feed/broken.jpg"), Item("feed/2.jpg")});
    SignInFeedSettings();
    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(WaitUntil([&] { return _log->Contains(QStringLiteral("Feed media 1 is not a picture")); }));
    ASSERT_TRUE(WaitUntil([&] { return !panel->IsDownloading(); }));
    // The position names the next media to load: 0 is stored, 1 failed, and 2 was not asked for.
    EXPECT_EQ(panel->LoadMediaPosition(), 1);
    EXPECT_EQ(Files().size(), 1);
    ASSERT_TRUE(panel->CurrentItem());
    _time->Run(7.1);
    EXPECT_EQ(panel->CurrentItem()->FilePath(), Files()[0]) << "the one stored media comes again";
    panel->SetActive(false);
    panel->SetActive(true);
    ASSERT_TRUE(WaitUntil([&] { return !panel->IsDownloading(); }));
    // The first chain asked for positions 0 and 1, and the second activation for position 1 again:
    // 2 + 1 = 3. Starting over at 0 or going on to position 2 would give a higher count.
    EXPECT_EQ(Service().RequestCount("feed_picture"), 3) << "the failed position is tried again";

    // A server error on the first media: nothing shown until the next activation.
    Service().SetMediaFeedItems({Item("feed/3.jpg"), Item("feed/4.jpg")});
    SignInFeedSettings();
    Service().InjectFault("feed_picture", Fault::Status(500));
    auto second = NewPanel();
    // The old panel goes before the new one is activated, so a single panel works on the folder.
    panel.reset();
    _log->Clear();
    second->SetActive(true);
    ASSERT_TRUE(WaitUntil([&] { return _log->Contains(QStringLiteral("Feed media 0 not loaded: HTTP 500")); }));
    EXPECT_FALSE(second->CurrentItem());
    second->SetActive(false);
    // The injected 500 was used up by the first request, so this activation can load both media.
    second->SetActive(true);
    ASSERT_TRUE(AllStored(*second));
    EXPECT_EQ(Files().size(), 2);
    EXPECT_TRUE(second->CurrentItem());

    // Only http(s) media addresses.
    Service().SetMediaFeedItems({"<img src=file:///etc/passwd >", "<img src=ftp://127.0.0.1/x.jpg >",
                                 Item("feed/1.jpg"), "<img src=file:///etc/passwd >"});
    SignInFeedSettings();
    _log->Clear();
    second->SetActive(false);
    second->SetActive(true);
    // The former feed was fully stored, so this wait also depends on the new reading being marked
    // as running when the activation returns.
    ASSERT_TRUE(AllStored(*second));
    EXPECT_EQ(second->RssFeedImageUrlList(), QStringList{MediaUrl("feed/1.jpg")});
    // The log counts feed items from 1, refused ones included. Items 1, 2 and 4 are refused, and
    // item 3 is the one address left in the list.
    EXPECT_TRUE(_log->Contains(QStringLiteral("Feed item 1 refused: not an http(s) address")));
    EXPECT_TRUE(_log->Contains(QStringLiteral("Feed item 2 refused")));
    EXPECT_TRUE(_log->Contains(QStringLiteral("Feed item 4 refused")));
}

// Switches the panel off while the first picture is held back for 300 ms. The cut download must
// leave nothing behind, and the next activation starts from the feed again.
TEST_F(MediaRssFeedPanelTest, ASlowMediaCutShortLeavesNoFileAndIsLoadedOnTheNextActivation) {
    Service().SetMediaFeedItems({Item("feed/0.jpg"), Item("feed/1.jpg")});
    SignInFeedSettings();
    auto panel = NewPanel();
    Service().InjectFault("feed_picture", Fault::Delay(300));
    panel->SetActive(true);
    ASSERT_TRUE(WaitUntil([&] { return panel->IsDownloading(); }));
    panel->SetActive(false);
    EXPECT_FALSE(panel->IsDownloading());
    // The condition is never true, so this waits the full 500 ms, long enough for the answer
    // delayed by 300 ms to do harm if it were still written.
    WaitUntil([] { return false; }, 500);
    // Lists the folder directly, because ListMediaFiles leaves .part files out and would hide a
    // half-written one.
    EXPECT_TRUE(QDir(MediaRssFeedPanel::FeedFilePath()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(panel->LoadMediaPosition(), 0);
    panel->SetActive(true);
    ASSERT_TRUE(AllStored(*panel));
    EXPECT_EQ(Files().size(), 2);
    EXPECT_EQ(Service().RequestCount("media_feed"), 2) << "nothing stored: the empty folder reads the feed again";
}

// The text of an address must not reach the file name, where slashes or parent steps could lead
// out of the folder. Two addresses at the same position still need different names.
TEST_F(MediaRssFeedPanelTest, StoredNamesComeFromPositionAndAddressHashAndOnlyCompleteFilesAreListed) {
    const QString name =
        MediaRssFeedPanel::MediaFileName(3, QStringLiteral("http://h/../../../etc/passwd/x.mp4"), true);
    EXPECT_TRUE(name.startsWith(QLatin1String("rss_feed_3_")));
    EXPECT_TRUE(name.endsWith(QLatin1String(".mp4")));
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    EXPECT_FALSE(name.contains(QLatin1String("..")));
    EXPECT_NE(name, MediaRssFeedPanel::MediaFileName(3, QStringLiteral("http://h/y.mp4"), true));

    const QString folder = MediaRssFeedPanel::FeedFilePath();
    QDir().mkpath(folder);
    // Two of the six names qualify. The others fail on the .part ending, the missing rss_feed_
    // prefix, a position that is not a number and an extension that is not a media one.
    for (const char* f : {"rss_feed_10_aa.jpg", "rss_feed_2_bb.mp4", "rss_feed_1_cc.jpg.part", "other.jpg",
                          "rss_feed_x_dd.jpg", "rss_feed_0_ee.txt"}) {
        QFile file(folder + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Sorted by the number, 2 before 10; sorted as text, rss_feed_10 would come first.
    EXPECT_EQ(MediaRssFeedPanel::ListMediaFiles(folder),
              (QStringList{folder + "rss_feed_2_bb.mp4", folder + "rss_feed_10_aa.jpg"}));
    EXPECT_TRUE(MediaRssFeedPanel::ListMediaFiles(folder + "missing/").isEmpty());
}

// A clip must be stored byte for byte and play without sound on a player other than the shared
// one. It stays current past a picture's 7 s, until playback ends. Without the clip asset the case
// is skipped.
TEST_F(MediaRssFeedPanelTest, AVideoPlaysMutedOnThePanelsOwnPlayerUntilItsEnd) {
    if (!QFile::exists(QString::fromStdString(Service().AssetsDir() + "/media/clip.mp4")))
        GTEST_SKIP() << "no clip among the stand-in's assets (scripts/prepare-assets)";
    Service().SetMediaFeedItems({Item("feed/clip.mp4"), Item("feed/1.jpg")});
    SignInFeedSettings();
    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(AllStored(*panel, 20000));
    const QStringList files = Files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith(QLatin1String(".mp4")));
    QFile stored(files[0]), original(QString::fromStdString(Service().AssetsDir() + "/media/clip.mp4"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), original.readAll()) << "videos are stored as they came";

    RssFeedItem* video = panel->CurrentItem();
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->IsVideoFile());
    auto* player = qobject_cast<MpvVideoPlayer*>(panel->MediaPlayer());
    ASSERT_TRUE(player);
    EXPECT_NE(player, VideoPlayers::Shared());
    EXPECT_TRUE(player->GetOptions().nullAudio);
    ASSERT_TRUE(WaitUntil([&] { return player->IsFirstFrameReady(); }, 10000));
    EXPECT_EQ(player->Address(), files[0]);
    // A video stays until it has played to its end (the clip lasts 4 s), not for a picture's stay.
    _time->Run(7.5);
    // The clock is stepped by hand while the clip plays in real time, so 7.5 s can pass on it
    // before the clip is over.
    EXPECT_EQ(panel->CurrentItem(), video);
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The panel changes items as frames pass, so the wait has to keep stepping them for
            // the end of playback to take effect.
            _time->Frame();
            return panel->CurrentItem() != video;
        },
        15000));
    EXPECT_EQ(panel->CurrentItem()->FilePath(), files[1]);
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
