/*
 * Turns the start of the guide's window into four half-hour labels, stepping in real seconds and
 * converting each instant to local time, and signals the view when they change.
 */
#include "guide/EpgTimePeriodList.h"

#include <QDateTime>

#include "storage/DateUtils.h"

namespace com::fendo::quib::tv {

EpgTimePeriodList::EpgTimePeriodList(QObject* parent) : QObject(parent) {
    for (int i = 0; i < LABEL_COUNT; ++i) _epgTimeText << QString();
}

void EpgTimePeriodList::UpdateTime(qint64 beginUnixSeconds) {
    QStringList labels;
    for (int i = 0; i < LABEL_COUNT; ++i) {
        const qint64 t = DateUtils::ToLocalTicks(QDateTime::fromSecsSinceEpoch(beginUnixSeconds + i * 1800LL, Qt::UTC));
        qint64 ofDay = t % DateUtils::TICKS_PER_DAY;
        // % keeps the sign of a negative value, so the rest is moved into 0 to one day.
        if (ofDay < 0) ofDay += DateUtils::TICKS_PER_DAY;
        // The division drops seconds, so 00:00:45 still counts as midnight and gets the date.
        const bool midnight = ofDay / DateUtils::TICKS_PER_MINUTE == 0;
        labels << (midnight ? DateUtils::GetDayMonthYear(t) : DateUtils::GetHourMinute(t));
    }
    if (labels == _epgTimeText) return;
    _epgTimeText = labels;
    Q_EMIT labelsChanged();
}

void EpgTimePeriodList::SetLabelSpacing(double spacing) {
    if (spacing == _labelSpacing) return;
    _labelSpacing = spacing;
    Q_EMIT labelsChanged();
}

}  // namespace com::fendo::quib::tv
