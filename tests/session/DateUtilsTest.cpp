#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "storage/DateUtils.h"

using namespace com::fendo::quib::tv;

namespace {
struct NowGuard {
    explicit NowGuard(const QDateTime& now) {
        DateUtils::SetNowSource([now] { return now; });
    }
    ~NowGuard() { DateUtils::ResetNowSource(); }
};
}  // namespace

TEST(DateUtils, LocalTicksCountFromYearOne) {
    // 0001-01-01 00:00 local is tick 0; 2000-01-01 00:00 local is the known
    // tick count 630822816000000000.
    EXPECT_EQ(DateUtils::ToLocalTicks(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::LocalTime)), 0);
    EXPECT_EQ(DateUtils::ToLocalTicks(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime)), 630822816000000000LL);
    const QDateTime t(QDate(2026, 12, 23), QTime(14, 30, 15, 250), Qt::LocalTime);
    EXPECT_EQ(DateUtils::FromLocalTicks(DateUtils::ToLocalTicks(t)), t);
}

TEST(DateUtils, TicksAreLocalWallClockAndUnixSecondsAreUtc) {
    const QDateTime utc(QDate(2026, 6, 1), QTime(12, 0, 0), Qt::UTC);
    NowGuard guard(utc);
    const qint64 ticks = DateUtils::GetCurrentLocalTicks();
    // The ticks show the local wall clock of that instant...
    EXPECT_EQ(DateUtils::FromLocalTicks(ticks).time(), utc.toLocalTime().time());
    // ...and convert back to the same unix second.
    EXPECT_EQ(DateUtils::GetUnixTotalSeconds(ticks), utc.toSecsSinceEpoch());
    EXPECT_EQ(DateUtils::GetCurrentUnixTime(), utc.toSecsSinceEpoch());
    // Fractions of a second are dropped.
    EXPECT_EQ(DateUtils::GetUnixTotalSeconds(ticks + 9999999), utc.toSecsSinceEpoch());
}

TEST(DateUtils, DisplayStrings) {
    const qint64 ticks = DateUtils::ToLocalTicks(QDateTime(QDate(2026, 3, 5), QTime(7, 4), Qt::LocalTime));
    EXPECT_EQ(DateUtils::GetHourMinute(ticks), "07:04");
    EXPECT_EQ(DateUtils::GetDayMonthYear(ticks), "05.03.26");
    const qint64 unix = QDateTime(QDate(2026, 3, 5), QTime(21, 9), Qt::LocalTime).toSecsSinceEpoch();
    EXPECT_EQ(DateUtils::GetLocalUnixHourMinute(unix), "21:09");
    EXPECT_EQ(DateUtils::GetLocalUnixDate(unix), "05/03/2026");
}
