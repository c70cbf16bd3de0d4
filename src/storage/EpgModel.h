#pragma once
#include <QString>
#include <QtGlobal>

#include "storage/StorageText.h"

namespace com::fendo::quib::tv {

// One programme of the guide. Times are unix seconds (UTC).
class EpgModel {
public:
    int ChannelId = 0;  // guide channel id (ChannelModel::ChannelId)
    QString Title;
    QString Description;
    qint64 Begin = 0;
    qint64 End = 0;
    int Duration = 0;  // as sent by the middleware; not used

    template <class EpgDto>
    static EpgModel FromEpgDto(const EpgDto& dto, int channelId) {
        EpgModel m;
        m.ChannelId = channelId;
        m.Title = StorageText::ToQString(dto.Title);
        m.Description = StorageText::ToQString(dto.Description);
        m.Begin = dto.Begin;
        m.End = dto.End;
        m.Duration = dto.Duration;
        return m;
    }

    bool operator==(const EpgModel&) const = default;
};

}  // namespace com::fendo::quib::tv
