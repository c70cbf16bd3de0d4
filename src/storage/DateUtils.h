#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace com::fendo::quib::tv {

// Conversions between local clock ticks (100 ns units since 0001-01-01 00:00
// of the device's local wall-clock time, signed 64-bit), unix seconds and the
// display strings of the guide and the player.
//
// The current time comes from a replaceable source so that tests can set it
// (freshness of stored data, guide windows).
class DateUtils {
public:
    static constexpr qint64 TICKS_PER_SECOND = 10000000LL;
    static constexpr qint64 TICKS_PER_MINUTE = 60LL * TICKS_PER_SECOND;
    static constexpr qint64 TICKS_PER_HOUR = 60LL * TICKS_PER_MINUTE;
    static constexpr qint64 TICKS_PER_DAY = 24LL * TICKS_PER_HOUR;

    // The current instant (UTC); the system clock unless a source is set.
    static QDateTime Now();
    // Replaces the time source (tests). An empty function restores the system clock.
    static void SetNowSource(std::function<QDateTime()> source);
    static void ResetNowSource() { SetNowSource({}); }

    // Local ticks of the current local wall-clock time.
    static qint64 GetCurrentLocalTicks();
    // Local ticks of the wall-clock time `dateTime` shows in the device's time zone.
    static qint64 ToLocalTicks(const QDateTime& dateTime);
    // The local wall-clock date-time that `ticks` count (as a local-time
    // QDateTime), read by the same rule as GetUnixTotalSeconds.
    static QDateTime FromLocalTicks(qint64 ticks);

    // Unix seconds of the local wall-clock time `ticks`, converted to UTC by
    // the device's time zone; the fraction of a second is dropped (truncated
    // towards zero from the full tick count). A wall-clock time that occurs
    // twice is read as standard time (the later instant); one that does not
    // exist (skipped when the clocks go forward) is read with the offset from
    // before the skip. The answer depends on nothing converted before.
    static qint64 GetUnixTotalSeconds(qint64 ticks);
    // The current UTC time in unix seconds, fraction dropped.
    static qint64 GetCurrentUnixTime();
    // Local "HH:mm" of a unix time.
    static QString GetLocalUnixHourMinute(qint64 unixTimeStamp);
    static QString GetLocalUnixTime(qint64 unixTimeStamp) { return GetLocalUnixHourMinute(unixTimeStamp); }
    // Local "dd/MM/yyyy" of a unix time.
    static QString GetLocalUnixDate(qint64 unixTimeStamp);
    // "HH:mm" and "dd.MM.yy" of ticks read as they are (no time-zone conversion).
    static QString GetHourMinute(qint64 timeStamp);
    static QString GetDayMonthYear(qint64 timeStamp);
};

}  // namespace com::fendo::quib::tv
