#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>
#include <tuple>

#include "api/EpgDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// The guide of one channel. Schedules is absent (nullopt) when the key is missing.
class EpgAllDTO : public JsonSerializable<EpgAllDTO> {
public:
    int Id = 0;                                // "id"
    int ChannelId = 0;                         // "channel_id"
    QString Name;                              // "name"
    std::optional<QVector<EpgDTO>> Schedules;  // "epg"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &EpgAllDTO::Id), JsonKey("channel_id", &EpgAllDTO::ChannelId),
                               JsonKey("name", &EpgAllDTO::Name), JsonKey("epg", &EpgAllDTO::Schedules));
    }
};

}  // namespace com::fendo::quib::tv
