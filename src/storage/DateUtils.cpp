#include "storage/DateUtils.h"

#include <QDate>
#include <QMutex>
#include <QTime>
#include <ctime>

namespace com::fendo::quib::tv {

namespace {
// Julian day number of 0001-01-01 in the proleptic Gregorian calendar.
constexpr qint64 kJulianDayOfTickZero = 1721426;

QMutex g_sourceMutex;
std::function<QDateTime()> g_source;

// Splits `ticks` into whole days and the remaining ticks of the day (floor division).
void SplitTicks(qint64 ticks, qint64& days, qint64& rest) {
    days = ticks / DateUtils::TICKS_PER_DAY;
    rest = ticks % DateUtils::TICKS_PER_DAY;
    if (rest < 0) {
        rest += DateUtils::TICKS_PER_DAY;
        --days;
    }
}

// Ticks of 1970-01-01 00:00 counted from 0001-01-01 00:00.
constexpr qint64 kEpochTicks = 621355968000000000LL;

// Floor division for negative counts too.
qint64 FloorDiv(qint64 value, qint64 divisor) {
    qint64 q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return q;
}

// Offset from UTC, in seconds, of the device's zone at the instant `unixSeconds`.
// An instant has exactly one local time, so this asks nothing of the C
// library's guess about daylight saving time.
qint64 OffsetAt(qint64 unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<qint64>(local.tm_gmtoff);
}

// Unix seconds of the local wall-clock second `localSeconds` (seconds since
// 1970-01-01 00:00 on the local wall clock). Reading a wall-clock time
// follows a fixed rule, whatever was converted before:
//  - a local time that occurs twice (the hour the clocks go back) is read as
//    standard time, the later of the two instants;
//  - a local time that does not exist (the hour skipped when the clocks go
//    forward) is read with the offset in force before the skip, so 02:30 in
//    a zone that jumps from 02:00 to 03:00 is the instant shown as 03:30.
// The offsets a day before and a day after bracket any single change of
// the zone's offset around the time asked for; each offset that maps some
// instant to this wall-clock time is a reading of it.
qint64 LocalSecondsToUnix(qint64 localSeconds) {
    constexpr qint64 kDay = 86400;
    const qint64 before = OffsetAt(localSeconds - kDay);
    const qint64 after = OffsetAt(localSeconds + kDay);
    bool found = false;
    qint64 best = 0;
    for (const qint64 offset : {before, after, OffsetAt(localSeconds - before), OffsetAt(localSeconds - after)}) {
        const qint64 candidate = localSeconds - offset;
        if (OffsetAt(candidate) != offset) continue;
        if (!found || candidate > best) best = candidate;
        found = true;
    }
    return found ? best : localSeconds - before;
}

// Unix time in ticks of the local wall-clock time `ticks` (see LocalSecondsToUnix).
qint64 LocalTicksToUnixTicks(qint64 ticks) {
    const qint64 sinceEpoch = ticks - kEpochTicks;
    const qint64 localSeconds = FloorDiv(sinceEpoch, DateUtils::TICKS_PER_SECOND);
    const qint64 offset = localSeconds - LocalSecondsToUnix(localSeconds);
    return sinceEpoch - offset * DateUtils::TICKS_PER_SECOND;
}

QDateTime WallClock(qint64 ticks, Qt::TimeSpec timeSpec) {
    qint64 days = 0, rest = 0;
    SplitTicks(ticks, days, rest);
    const QDate date = QDate::fromJulianDay(days + kJulianDayOfTickZero);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest / 10000));
    return QDateTime(date, time, timeSpec);
}
}  // namespace

QDateTime DateUtils::Now() {
    std::function<QDateTime()> source;
    {
        QMutexLocker lock(&g_sourceMutex);
        source = g_source;
    }
    return source ? source() : QDateTime::currentDateTimeUtc();
}

void DateUtils::SetNowSource(std::function<QDateTime()> source) {
    QMutexLocker lock(&g_sourceMutex);
    g_source = std::move(source);
}

qint64 DateUtils::ToLocalTicks(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = local.date().toJulianDay() - kJulianDayOfTickZero;
    return days * TICKS_PER_DAY + static_cast<qint64>(local.time().msecsSinceStartOfDay()) * 10000;
}

QDateTime DateUtils::FromLocalTicks(qint64 ticks) {
    // Through the fixed reading of LocalSecondsToUnix, not QDateTime's own,
    // which picks between the two readings of a repeated hour by its last state.
    const qint64 unixTicks = LocalTicksToUnixTicks(ticks);
    return QDateTime::fromMSecsSinceEpoch(FloorDiv(unixTicks, 10000), Qt::LocalTime);
}

qint64 DateUtils::GetCurrentLocalTicks() { return ToLocalTicks(Now()); }

qint64 DateUtils::GetUnixTotalSeconds(qint64 ticks) {
    // Whole seconds of the exact tick count, truncated towards zero (so
    // 0.5 s before 1970 is second 0, and 1.5 s before it second -1).
    return LocalTicksToUnixTicks(ticks) / TICKS_PER_SECOND;
}

qint64 DateUtils::GetCurrentUnixTime() { return Now().toMSecsSinceEpoch() / 1000; }

QString DateUtils::GetLocalUnixHourMinute(qint64 unixTimeStamp) {
    return QDateTime::fromSecsSinceEpoch(unixTimeStamp, Qt::LocalTime).toString(QStringLiteral("HH:mm"));
}

QString DateUtils::GetLocalUnixDate(qint64 unixTimeStamp) {
    return QDateTime::fromSecsSinceEpoch(unixTimeStamp, Qt::LocalTime).toString(QStringLiteral("dd/MM/yyyy"));
}

QString DateUtils::GetHourMinute(qint64 timeStamp) {
    return WallClock(timeStamp, Qt::UTC).toString(QStringLiteral("HH:mm"));
}

QString DateUtils::GetDayMonthYear(qint64 timeStamp) {
    return WallClock(timeStamp, Qt::UTC).toString(QStringLiteral("dd.MM.yy"));
}

}  // namespace com::fendo::quib::tv
