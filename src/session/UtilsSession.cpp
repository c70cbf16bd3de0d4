// The session and data-loading operations of Utils: the local wipe and the
// freshness checks of the stored line-up and guide.
#include "session/UtilsSession.h"

#include "session/AuthUtils.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/ImageLoader.h"

namespace com::fendo::quib::tv {

namespace {
// True when the stamp is younger than the update interval (hours), or the
// interval is -1 (never stale). A stamp in the future counts as fresh.
bool IsYoungerThanInterval(qint64 stampTicks) {
    const int interval = AppPrefs::GetUpdateInterval();
    if (interval == -1) return true;
    const qint64 now = DateUtils::GetCurrentLocalTicks();
    // A stamp ahead of the clock (the clock was set back) says nothing about
    // the data's age: stale.
    if (stampTicks > now) return false;
    const double ageHours = static_cast<double>(now - stampTicks) / static_cast<double>(DateUtils::TICKS_PER_HOUR);
    return ageHours < static_cast<double>(interval);
}
}  // namespace

void Utils::ClearData() {
    AuthUtils::ClearToken();
    DbHelper::GetInstance().ClearDatabase();
    ChannelPrefs::SetActiveChannelId(0);
    ChannelPrefs::SetChannelUpdate(0);
    ChannelPrefs::SetEpgUpdate(0);
    ImageLoader::DeleteAllLogos();
}

bool Utils::IsChannelsLoaded() {
    if (DbHelper::GetInstance().GetChannelsCount() <= 0) return false;
    const qint64 stamp = ChannelPrefs::GetChannelUpdate();
    if (stamp == 0) return false;
    return IsYoungerThanInterval(stamp);
}

bool Utils::IsEpgActual() {
    if (!DbHelper::GetInstance().HasEpg()) return false;
    return IsYoungerThanInterval(ChannelPrefs::GetEpgUpdate());
}

}  // namespace com::fendo::quib::tv
