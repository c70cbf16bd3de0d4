/*
 * Turns an optional programme into a time text and a title text, with one signal for both; every
 * update ends in SetTexts, which stays silent when neither text differs.
 */
#include "player/PlayerEpgItem.h"

#include "storage/DateUtils.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

PlayerEpgItem::PlayerEpgItem(QObject* parent) : QObject(parent) {}

void PlayerEpgItem::SetChannelEpg(const std::optional<EpgModel>& epg) {
    _channelEpg = epg;
    UpdateChannelEpg();
}

void PlayerEpgItem::UpdateChannelEpg() {
    if (!_channelEpg) {
        SetTexts(QString(), QString());
        return;
    }
    SetTexts(DateUtils::GetLocalUnixHourMinute(_channelEpg->Begin), _channelEpg->Title);
}

void PlayerEpgItem::ClearEpg() {
    _channelEpg.reset();
    SetTexts(QString(), QString());
}

// The programme is kept, so a later UpdateChannelEpg brings its real title back.
void PlayerEpgItem::ShowNotAvailable() { SetTexts(_time, StringConstants::NOT_AVAILABLE_FOR_NOW()); }

void PlayerEpgItem::SetTexts(const QString& time, const QString& name) {
    if (time == _time && name == _name) return;
    _time = time;
    _name = name;
    Q_EMIT changed();
}

}  // namespace com::fendo::quib::tv
