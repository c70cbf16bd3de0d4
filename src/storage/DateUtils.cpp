#include "storage/DateUtils.h"

#include <QDate>
#include <QMutex>
#include <QTime>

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

QDateTime DateUtils::FromLocalTicks(qint64 ticks) { return WallClock(ticks, Qt::LocalTime); }

qint64 DateUtils::GetCurrentLocalTicks() { return ToLocalTicks(Now()); }

qint64 DateUtils::GetUnixTotalSeconds(qint64 ticks) {
    // Sub-millisecond ticks are below the wall clock's resolution; only whole
    // seconds count, truncated towards zero.
    return FromLocalTicks(ticks).toMSecsSinceEpoch() / 1000;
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
