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

namespace {
// Sets the device's zone for the life of the guard.
struct ZoneGuard {
    explicit ZoneGuard(const char* zone) : _old(qgetenv("TZ")), _hadOld(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard() {
        if (_hadOld)
            qputenv("TZ", _old);
        else
            qunsetenv("TZ");
        tzset();
    }
    QByteArray _old;
    bool _hadOld;
};

// Local ticks of a wall-clock time, counted by hand (no zone involved).
qint64 WallTicks(int y, int mo, int d, int h, int mi, int s = 0) {
    const qint64 days = QDate(y, mo, d).toJulianDay() - QDate(1, 1, 1).toJulianDay();
    return days * DateUtils::TICKS_PER_DAY + (h * 3600LL + mi * 60LL + s) * DateUtils::TICKS_PER_SECOND;
}

qint64 Utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch();
}

struct ZoneDay {
    const char* zone;
    qint64 wallTicks;  // the local time asked for
    qint64 expected;   // unix seconds by the rule
    qint64 other;      // the other reading that the rule rejects (0: none)
    const char* what;
};
}  // namespace

// A repeated local time is the later instant (standard time), a skipped one
// takes the offset from before the skip; the answer never depends on which
// times were converted before.
TEST(DateUtils, ChangeOfClockDaysReadTheSameWhateverCameBefore) {
    const ZoneDay cases[] = {
        // Berlin: 2026-03-29 02:00 CET -> 03:00 CEST; 2026-10-25 03:00 CEST -> 02:00 CET.
        {"Europe/Berlin", WallTicks(2026, 3, 29, 2, 30), Utc(2026, 3, 29, 1, 30), 0, "Berlin spring gap"},
        {"Europe/Berlin", WallTicks(2026, 3, 29, 3, 0), Utc(2026, 3, 29, 1, 0), 0, "Berlin after the gap"},
        {"Europe/Berlin", WallTicks(2026, 10, 25, 2, 30), Utc(2026, 10, 25, 1, 30), Utc(2026, 10, 25, 0, 30),
         "Berlin repeated hour"},
        {"Europe/Berlin", WallTicks(2026, 10, 25, 1, 59), Utc(2026, 10, 24, 23, 59), 0, "Berlin before the change"},
        // New York: 2026-03-08 02:00 EST -> 03:00 EDT; 2026-11-01 02:00 EDT -> 01:00 EST.
        {"America/New_York", WallTicks(2026, 3, 8, 2, 15), Utc(2026, 3, 8, 7, 15), 0, "New York spring gap"},
        {"America/New_York", WallTicks(2026, 11, 1, 1, 30), Utc(2026, 11, 1, 6, 30), Utc(2026, 11, 1, 5, 30),
         "New York repeated hour"},
        {"America/New_York", WallTicks(2026, 11, 1, 2, 0), Utc(2026, 11, 1, 7, 0), 0, "New York after the change"},
    };
    // Times converted before the case, to leave any state the conversion
    // might keep in summer and in winter time.
    const int primers[][3] = {{7, 1, 12}, {1, 15, 12}};
    for (const ZoneDay& c : cases) {
        ZoneGuard zone(c.zone);
        for (const auto& primer : primers) {
            SCOPED_TRACE(testing::Message() << c.what << ", after month " << primer[0]);
            const qint64 primerTicks = WallTicks(2026, primer[0], primer[1], primer[2], 0);
            (void)DateUtils::GetUnixTotalSeconds(primerTicks);
            (void)DateUtils::FromLocalTicks(primerTicks).toMSecsSinceEpoch();
            EXPECT_EQ(DateUtils::GetUnixTotalSeconds(c.wallTicks), c.expected);
            EXPECT_EQ(DateUtils::FromLocalTicks(c.wallTicks).toSecsSinceEpoch(), c.expected);
            if (c.other != 0) {
                // Both readings show the asked wall clock; the rule takes the later one.
                EXPECT_EQ(DateUtils::ToLocalTicks(QDateTime::fromSecsSinceEpoch(c.other, Qt::UTC)), c.wallTicks);
                EXPECT_EQ(DateUtils::ToLocalTicks(QDateTime::fromSecsSinceEpoch(c.expected, Qt::UTC)), c.wallTicks);
            }
        }
    }
}

TEST(DateUtils, UnixSecondsTruncateTowardsZeroAtFullPrecision) {
    ZoneGuard zone("UTC");
    const qint64 epoch = WallTicks(1970, 1, 1, 0, 0);
    const struct {
        qint64 ticks;
        qint64 seconds;
    } cases[] = {
        {epoch, 0},
        {epoch + 1, 0},
        {epoch - 1, 0},          // 100 ns before 1970
        {epoch - 5000, 0},       // half a millisecond before
        {epoch - 9999999, 0},    // just under a second before
        {epoch - 10000000, -1},  // one second before
        {epoch - 15000000, -1},  // 1.5 s before
        {epoch + 15000000, 1},   // 1.5 s after
        {WallTicks(1, 1, 1, 0, 0), -62135596800LL},
    };
    for (const auto& c : cases) EXPECT_EQ(DateUtils::GetUnixTotalSeconds(c.ticks), c.seconds) << c.ticks - epoch;
    // A zone one hour east of UTC: 01:00 local on the first day of 1970 is second 0.
    ZoneGuard east("Etc/GMT-1");
    EXPECT_EQ(DateUtils::GetUnixTotalSeconds(WallTicks(1970, 1, 1, 1, 0)), 0);
}
