/*
 * Describes a channel object that carries its programmes inside it, by nesting ScheduleDTO records
 * in the same kind of key table the plain channel record uses.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/ScheduleDTO.h"

namespace com::fendo::quib::tv {

// A channel with its schedule ("channel_listwithepg").
class ChannelEpgDTO : public JsonSerializable<ChannelEpgDTO> {
public:
    int Id = 0;                      // "id"
    int ChannelId = 0;               // "channel_id"
    int Position = 0;                // "position"
    QString Name;                    // "name"
    QString Logo;                    // "logo"
    bool IsProtected = false;        // "protected"
    // The key is "epg" here but "has_epg" in ChannelDTO, so the two tables cannot be shared.
    bool IsHasEpg = false;           // "epg"
    // A plain vector, unlike the optional one in EpgAllDTO, so the record cannot tell a missing
    // list from an empty one.
    QVector<ScheduleDTO> Schedules;  // "schedules"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &ChannelEpgDTO::Id), JsonKey("channel_id", &ChannelEpgDTO::ChannelId),
                               JsonKey("position", &ChannelEpgDTO::Position), JsonKey("name", &ChannelEpgDTO::Name),
                               JsonKey("logo", &ChannelEpgDTO::Logo), JsonKey("protected", &ChannelEpgDTO::IsProtected),
                               JsonKey("epg", &ChannelEpgDTO::IsHasEpg),
                               JsonKey("schedules", &ChannelEpgDTO::Schedules));
    }
};

}  // namespace com::fendo::quib::tv
