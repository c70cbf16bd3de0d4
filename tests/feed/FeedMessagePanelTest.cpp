#include <QDateTime>

#include "FeedFixture.h"
#include "feed/FeedMessagePanel.h"
#include "storage/DateUtils.h"

namespace com::fendo::quib::tv::test {
namespace {

using quib_standin::Fault;

class FeedMessagePanelTest : public FeedFixture {
protected:
    void SetUp() override {
        FeedFixture::SetUp();
        // This comes after the base set-up, which resets the time source and would drop this one.
        DateUtils::SetNowSource([this] { return _now; });
    }
    std::unique_ptr<FeedMessagePanel> NewPanel() {
        auto panel = std::make_unique<FeedMessagePanel>();
        // The panel stays hidden until a test shows it, so its first activation finds the timing
        // and the feed in place.
        panel->SetActive(false);
        // 50 units at 100 per second: 0.5 s; stay 2 s; fade 0.25 s; pause 1 s.
        panel->SetStartHeight(50);
        panel->SetSlideDownSpeed(10);
        panel->SetMessageVisibleSeconds(2);
        panel->SetFadeOutSpeed(4);
        panel->SetMessageSwitchSeconds(1);
        return panel;
    }
    static bool Loaded(FeedMessagePanel& panel) {
        return WaitUntil([&] { return !panel.IsLoading(); });
    }
    QDateTime _now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
};

TEST_F(FeedMessagePanelTest, ShowsEachHeadlineOnceSlidingDownStayingAndFadingAlternatelyLeftAndRight) {
    Service().SetNewsHeadlines({"One :heart:", "Two :flag-fr:", "Three"});
    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(Loaded(*panel));
    EXPECT_EQ(Service().LastRequest("news_feed")->target, "/feed/");
    ASSERT_EQ(panel->Messages(), (QStringList{QStringLiteral("One \u2764"), QStringLiteral("Two \uF082"), "Three"}));

    struct Seen {
        QString text;
        bool left;
        // Seconds since loading ended, or -1 until reached: the block is fully down, the fade is
        // over, the next headline starts or the panel goes idle.
        double slid, faded, next;
    };
    std::vector<Seen> seen;
    const double frame = 1.0 / 60.0;
    double t = 0;
    QString state = panel->State();
    EXPECT_EQ(state, "sliding");
    seen.push_back({panel->MessageText(), panel->IsLeftAligned(), -1, -1, -1});
    EXPECT_EQ(panel->PositionY(), 50.0);
    double lastY = 50;
    // One headline takes 0.5 + 2 + 0.25 + 1 = 3.75 s and three take 11.25 s; the extra second
    // leaves room to see the change to idle.
    while (t < 3 * 3.75 + 1) {
        _time->Frame(frame);
        t += frame;
        const QString now = panel->State();
        // Only frames that begin and end within a slide are compared. When a new slide begins, the
        // block is back up at 50, which would fail the check against the height before.
        if (now == "sliding" && state == "sliding") {
            EXPECT_LE(panel->PositionY(), lastY) << "slides down only";
            EXPECT_EQ(panel->BlockOpacity(), 1.0);
        }
        lastY = panel->PositionY();
        if (now == state) continue;
        if (now == "visible") {
            seen.back().slid = t;
            EXPECT_EQ(panel->PositionY(), 0.0);
        } else if (now == "pausing") {
            seen.back().faded = t;
            EXPECT_EQ(panel->BlockOpacity(), 0.0);
        } else if (now == "sliding") {
            seen.back().next = t;
            seen.push_back({panel->MessageText(), panel->IsLeftAligned(), -1, -1, -1});
            lastY = 50;
        } else if (now == "idle") {
            seen.back().next = t;
        }
        state = now;
    }
    ASSERT_EQ(seen.size(), 3u);
    const bool sides[] = {true, false, true};
    // Each headline is timed from the measured end of the one before, so errors do not add up. A
    // change is seen only at the end of a frame, hence the tolerance of two frames.
    double start = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].text, panel->Messages()[qsizetype(i)]);
        EXPECT_EQ(seen[i].left, sides[i]);
        EXPECT_NEAR(seen[i].slid - start, 0.5, 2 * frame);
        // The start of the fade is not recorded, so the stay and the fade are checked as one span.
        EXPECT_NEAR(seen[i].faded - seen[i].slid, 2.0 + 0.25, 2 * frame);
        EXPECT_NEAR(seen[i].next - seen[i].faded, 1.0, 2 * frame);
        start = seen[i].next;
    }
    // After the last: back at the start height, fully opaque, and it stays there.
    EXPECT_EQ(panel->State(), "idle");
    EXPECT_EQ(panel->PositionY(), 50.0);
    EXPECT_EQ(panel->BlockOpacity(), 1.0);
    _time->Run(5);
    EXPECT_EQ(panel->State(), "idle");
    EXPECT_EQ(Service().RequestCount("news_feed"), 1);
}

TEST_F(FeedMessagePanelTest, FetchesAgainOnlyWhenTheHeadlinesAreOlderThanTwoHours) {
    Service().SetNewsHeadlines({"First", "Second"});
    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(Loaded(*panel));
    // The second headline starts at 3.75 s and is down at 4.25 s, so 4.5 s falls within its stay.
    _time->Run(4.5);  // into the second headline
    EXPECT_EQ(panel->ActiveMessagePosition(), 1);
    EXPECT_FALSE(panel->IsLeftAligned());

    // An age of exactly 7200 s is still fresh, and 7201 s is not. The request counts are running
    // totals that include the first read.
    const struct {
        qint64 seconds;
        int requests;
    } steps[] = {{3600, 1}, {2 * 3600, 1}, {2 * 3600 + 1, 2}};
    // Ages count from the first read, not from the step before. If showing the loaded headlines
    // again renewed their age, the last step would find them 1 s old and fetch nothing.
    const QDateTime read = _now;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.seconds);
        panel->SetActive(false);
        _now = read.addSecs(step.seconds);
        panel->SetActive(true);
        ASSERT_TRUE(Loaded(*panel));
        EXPECT_EQ(Service().RequestCount("news_feed"), step.requests);
        EXPECT_EQ(panel->ActiveMessagePosition(), 0);
        EXPECT_TRUE(panel->IsLeftAligned());
        EXPECT_EQ(panel->MessageText(), QStringLiteral("First"));
        EXPECT_EQ(panel->State(), "sliding");
    }
}

TEST_F(FeedMessagePanelTest, LeavingMidSlideOrFadePutsTheBlockBackAtItsStart) {
    Service().SetNewsHeadlines({"Only"});
    auto panel = NewPanel();
    panel->SetActive(true);
    ASSERT_TRUE(Loaded(*panel));
    // Both times count from the start of a slide, because showing the panel restarts it. At 0.25 s
    // the block is about half way, near 25; at 2.6 s it is inside the fade, which runs from 2.5 to
    // 2.75 s.
    for (double at : {0.25, 2.6}) {  // sliding, then fading
        SCOPED_TRACE(at);
        _time->Run(at);
        // The block must have left its resting state here, or the checks after hiding would prove
        // nothing.
        EXPECT_TRUE(panel->PositionY() < 50.0 || panel->BlockOpacity() < 1.0);
        panel->SetActive(false);
        EXPECT_EQ(panel->State(), "idle");
        EXPECT_EQ(panel->PositionY(), 50.0);
        EXPECT_EQ(panel->BlockOpacity(), 1.0);
        _time->Run(1);
        EXPECT_EQ(panel->PositionY(), 50.0) << "nothing runs while hidden";
        panel->SetActive(true);
        EXPECT_EQ(panel->State(), "sliding");
    }
}

TEST_F(FeedMessagePanelTest, EveryFeedFaultLeavesALogLineAndNoHeadline) {
    Fault big;
    big.body = Fault::Body::Custom;
    // The shift gives 2 MiB of spaces inside well-formed XML, so the size is what gets this
    // document refused, not its syntax.
    big.customBody = "<rss><channel>" + std::string(2 << 20, ' ') + "</channel></rss>";
    big.customContentType = "application/rss+xml";
    const struct {
        const char* name;
        Fault fault;
        const char* log;
        bool read;  // counts as read: not fetched again within two hours
    } cases[] = {
        {"server error", Fault::Status(503), "Headlines not loaded: HTTP 503", false},
        {"malformed", Fault::WithBody(Fault::Body::Malformed), "Headlines refused: not a readable XML", false},
        {"external entity", Fault::WithBody(Fault::Body::ExternalEntity), "Headlines refused: document type", false},
        {"entity bomb", Fault::WithBody(Fault::Body::EntityBomb), "Headlines refused: document type", false},
        {"over 1 MiB", big, "Headlines not loaded", false},
        {"dropped", Fault::Drop(2), "Headlines not loaded", false},
        {"no titles", Fault::WithBody(Fault::Body::EmptyFeed), "Headlines: the document has no titles", true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Several cases expect the same text, so a line left from one case could satisfy the next.
        _log->Clear();
        Service().ClearRequests();
        Service().InjectFault("news_feed", tc.fault);
        // A new panel has no read time yet, so a value other than 0 further down comes from this
        // case's document.
        auto panel = NewPanel();
        panel->SetActive(true);
        ASSERT_TRUE(Loaded(*panel));
        EXPECT_TRUE(_log->Contains(QLatin1String(tc.log))) << _log->Lines().join('\n').toStdString();
        EXPECT_TRUE(panel->Messages().isEmpty());
        EXPECT_EQ(panel->MessageText(), QString());
        EXPECT_EQ(panel->State(), "idle");
        EXPECT_EQ(panel->PositionY(), 50.0);
        EXPECT_EQ(panel->LastUpdateTime() != 0, tc.read);
        // The next activation fetches again unless the document was read.
        panel->SetActive(false);
        panel->SetActive(true);
        ASSERT_TRUE(Loaded(*panel));
        // The feed without titles is the one case that stays at a single request: it was read, so
        // its empty result is kept like any other.
        EXPECT_EQ(Service().RequestCount("news_feed") > 1, !tc.read);
        Service().ClearFaults();
    }
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
