#include "player/TvPlayerEpgManager.h"

#include "player/PlayerEpgItem.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

TvPlayerEpgManager::TvPlayerEpgManager(QObject* parent)
    : QObject(parent), _epgItemNow(new PlayerEpgItem(this)), _epgItemNext(new PlayerEpgItem(this)) {}

PlayerEpgItem* TvPlayerEpgManager::NowObject() const { return _epgItemNow; }
PlayerEpgItem* TvPlayerEpgManager::NextObject() const { return _epgItemNext; }

void TvPlayerEpgManager::ClearEpg() {
    _epgList.clear();
    _epgItemNow->ClearEpg();
    _epgItemNext->ClearEpg();
}

void TvPlayerEpgManager::ShowNotAvailable() {
    _epgItemNow->ShowNotAvailable();
    _epgItemNext->ShowNotAvailable();
}

void TvPlayerEpgManager::UpdateChannelEpg(const ChannelModel& channel) {
    if (!channel.IsHasEpg) {
        ShowNotAvailable();
        return;
    }
    // By the guide key: a favourite copy finds its source channel's programmes.
    _epgList = DbHelper::GetInstance().GetEpgsByChannelId(channel.ChannelId);
    if (_epgList.empty()) {
        ShowNotAvailable();
        return;
    }
    FindCurrentEpg(DateUtils::GetCurrentUnixTime());
}

void TvPlayerEpgManager::FindCurrentEpg(qint64 now) {
    for (size_t i = 0; i < _epgList.size(); ++i) {
        const EpgModel& epg = _epgList[i];
        if (epg.Begin < now && now < epg.End) {
            _epgItemNow->SetChannelEpg(epg);
            // The last programme known: the next line keeps what it showed.
            if (i + 1 < _epgList.size()) _epgItemNext->SetChannelEpg(_epgList[i + 1]);
            return;
        }
        if (now < epg.Begin) {
            // Nothing runs now (a gap in the guide, or its start lies ahead).
            _epgItemNow->ShowNotAvailable();
            _epgItemNext->SetChannelEpg(epg);
            return;
        }
    }
    // Every programme has ended: both lines stay as they were.
}

}  // namespace com::fendo::quib::tv
