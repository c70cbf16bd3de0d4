// The guide's time window: where it starts, how it pages, where paging
// stops, the time header, and days on which the clocks change.
#include <QAbstractItemModelTester>

#include "GuideFixture.h"
#include "guide/ChannelEpgItem.h"
#include "guide/EpgItem.h"
#include "guide/EpgTimePeriodList.h"
#include "guide/GuideRowList.h"
#include "storage/DateUtils.h"

namespace com::fendo::quib::tv::test {
namespace {

class GuideWindow : public GuideFixture {
protected:
    // One channel whose guide is `spans` (pairs of local hh:mm on 2026-03-12).
    void OneChannel(const std::vector<std::pair<qint64, qint64>>& spans) {
        const ChannelModel channel = Channel(1001, 1);
        StoreLineUp({channel});
        std::vector<EpgModel> guide;
        int i = 0;
        for (const auto& [begin, end] : spans) guide.push_back(Programme(channel, begin, end, QString("P%1").arg(++i)));
        StoreGuide(guide);
        _channel = channel;
    }
    ChannelEpgItem* Row() const { return _guide->SelectedRow(); }
    QString SelectedTitle() const { return _guide->SelectedCell() ? _guide->SelectedCell()->Title() : QString(); }
    static qint64 At(int h, int mi, int day = 12) { return Local(2026, 3, day, h, mi); }

    ChannelModel _channel;
};

TEST_F(GuideWindow, StartsAtTheLastHalfHourOfTheLocalClock) {
    OneChannel({{At(0, 0), At(23, 59)}});
    const struct {
        int h, mi, s;
        const char* start;
    } cases[] = {
        {14, 47, 0, "14:30"}, {15, 0, 0, "15:00"}, {15, 29, 59, "15:00"}, {23, 59, 59, "23:30"}, {0, 0, 1, "00:00"}};
    for (const auto& c : cases) {
        SetNow(At(c.h, c.mi) + c.s);
        _navigation->OpenHomePanel();
        Frames(1);
        Open();
        EXPECT_EQ(WindowStart(), c.start) << c.h << ":" << c.mi << ":" << c.s;
        EXPECT_EQ(_guide->WindowBeginUnixSeconds() % 1800, 0);
        EXPECT_EQ(DateUtils::GetUnixTotalSeconds(_guide->BeginTimeTicks()), _guide->WindowBeginUnixSeconds());
    }
}

TEST_F(GuideWindow, TimeHeaderNamesHalfHoursAndTheDateAtMidnight) {
    OneChannel({{Local(2025, 3, 12, 20, 0), Local(2025, 3, 13, 6, 0)}});
    SetNow(Local(2025, 3, 12, 23, 10));
    Open();
    EXPECT_EQ(_guide->TimeHeader()->Labels(), QStringList({"23:00", "23:30", "13.03.25", "00:30"}));
    SetNow(Local(2025, 3, 12, 14, 40));
    _navigation->OpenHomePanel();
    Open();
    EXPECT_EQ(_guide->TimeHeader()->Labels(), QStringList({"14:30", "15:00", "15:30", "16:00"}));
    // Half an hour of the grid between labels.
    EXPECT_DOUBLE_EQ(_guide->TimeHeader()->LabelSpacing(), _guide->HourWidth() / 2);
}

TEST_F(GuideWindow, PagesByWholeWindowsUpToTheLastProgrammeEnd) {
    // Latest end 17:10; the window opens at 14:30.
    OneChannel({{At(14, 30), At(15, 30)}, {At(15, 30), At(17, 10)}});
    SetNow(At(14, 47));
    Open(false, 1001);
    ASSERT_TRUE(Row());
    EXPECT_EQ(SelectedTitle(), "P1") << "nothing selected before: the first cell";
    Key(Qt::Key_Right);
    EXPECT_EQ(SelectedTitle(), "P2");
    EXPECT_EQ(WindowStart(), "14:30");
    Key(Qt::Key_Right);  // past the last cell: the next window
    EXPECT_EQ(WindowStart(), "16:30");
    EXPECT_EQ(SelectedTitle(), "P2") << "the programme selected before, clipped to the new window";
    EXPECT_EQ(_guide->ProgrammeTime(), "15:30 - 17:10") << "details show the programme's own times";
    EXPECT_EQ(Row()->EpgItems().front()->Begin, At(16, 30));
    Key(Qt::Key_Right);  // 16:30 + 2 h reaches past 17:10: no further
    EXPECT_EQ(WindowStart(), "16:30");
    Key(Qt::Key_Left);  // before the first cell: the previous window
    EXPECT_EQ(WindowStart(), "14:30");
    EXPECT_EQ(SelectedTitle(), "P2") << "nearest to the begin selected last (15:30)";
    Key(Qt::Key_Left);
    EXPECT_EQ(SelectedTitle(), "P1");
    Key(Qt::Key_Left);  // the window starts at the earliest begin: no further
    EXPECT_EQ(WindowStart(), "14:30");
}

TEST_F(GuideWindow, PagesBackOnlyWhileProgrammesBeganEarlier) {
    OneChannel({{At(14, 29), At(15, 30)}, {At(15, 30), At(16, 0)}});
    SetNow(At(14, 47));
    Open(false, 1001);
    Key(Qt::Key_Left);
    EXPECT_EQ(WindowStart(), "12:30") << "earliest begin 14:29 lies before the window";
    EXPECT_EQ(SelectedTitle(), "P1");
    Key(Qt::Key_Left);
    EXPECT_EQ(WindowStart(), "12:30") << "12:30 is at or before the earliest begin";
}

TEST_F(GuideWindow, PagesAcrossMidnight) {
    OneChannel({{At(22, 0), At(1, 0, 13)}, {At(1, 0, 13), At(3, 0, 13)}});
    SetNow(At(23, 10));
    Open(false, 1001);
    EXPECT_EQ(_guide->TimeHeader()->Labels(), QStringList({"23:00", "23:30", "13.03.26", "00:30"}));
    EXPECT_EQ(SelectedTitle(), "P1");
    Key(Qt::Key_Right);
    EXPECT_EQ(WindowStart(), "01:00");
    EXPECT_EQ(DateUtils::GetLocalUnixDate(_guide->WindowBeginUnixSeconds()), "13/03/2026");
    EXPECT_EQ(SelectedTitle(), "P2");
    EXPECT_EQ(_guide->TimeHeader()->Labels(), QStringList({"01:00", "01:30", "02:00", "02:30"}));
}

// On the days the clocks change, pages follow each other without a gap or
// an overlap in real time, and the header names the local times the cells
// show; the repeated hour of the autumn night is reachable.
TEST_F(GuideWindow, ChangeOfClockDaysPageWithoutGapOrOverlap) {
    ZoneGuard zone("Europe/Berlin");
    const auto utc = [](int mo, int d, int h, int mi) {
        return QDateTime(QDate(2026, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch();
    };
    struct Day {
        const char* what;
        qint64 now;
        const char* start;
        QStringList first, second;
    };
    const Day days[] = {
        // 2026-03-29 02:00 CET -> 03:00 CEST.
        {"spring",
         utc(3, 28, 23, 40),
         "00:30",
         {"00:30", "01:00", "01:30", "03:00"},
         {"03:30", "04:00", "04:30", "05:00"}},
        // 2026-10-25 03:00 CEST -> 02:00 CET.
        {"autumn",
         utc(10, 24, 23, 10),
         "01:00",
         {"01:00", "01:30", "02:00", "02:30"},
         {"02:00", "02:30", "03:00", "03:30"}},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.what);
        const ChannelModel channel = Channel(1001, 1);
        StoreLineUp({channel});
        // Hourly programmes on the real clock around the change.
        std::vector<EpgModel> guide;
        for (int i = -4; i < 10; ++i)
            guide.push_back(Programme(channel, day.now - day.now % 3600 + i * 3600LL,
                                      day.now - day.now % 3600 + (i + 1) * 3600LL, QString("H%1").arg(i)));
        StoreGuide(guide);
        SetNow(day.now);
        _navigation->OpenHomePanel();
        Frames(1);
        Open(false, 1001);
        EXPECT_EQ(WindowStart(), day.start);
        EXPECT_EQ(_guide->TimeHeader()->Labels(), day.first);
        const qint64 firstBegin = _guide->WindowBeginUnixSeconds();
        const qint64 firstEnd = Row()->Cells().back().end;
        EXPECT_EQ(firstEnd, firstBegin + 7200);
        while (Row()->SelectNextEpg()) {}
        Key(Qt::Key_Right);
        EXPECT_EQ(_guide->WindowBeginUnixSeconds(), firstBegin + 7200) << "the next page starts where the first ended";
        EXPECT_EQ(Row()->Cells().front().begin, firstEnd);
        EXPECT_EQ(_guide->TimeHeader()->Labels(), day.second);
        Row()->SetSelectedEpg(0);
        Key(Qt::Key_Left);
        EXPECT_EQ(_guide->WindowBeginUnixSeconds(), firstBegin) << "and back again to the same instant";
    }
    // Shown during the repeated hour's first run (02:10 CEST), the window
    // starts at its 02:00, not in the hour after.
    SetNow(utc(10, 25, 0, 10));
    _navigation->OpenHomePanel();
    Frames(1);
    Open(false, 1001);
    EXPECT_EQ(_guide->WindowBeginUnixSeconds(), utc(10, 25, 0, 0));
    EXPECT_EQ(WindowStart(), "02:00");
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
