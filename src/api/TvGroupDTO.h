/*
 * Maps a group's JSON object to members: JsonFields pairs key strings with member pointers for the
 * JsonSerializable base, and the nested channel data is a DTO of its own.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/GroupChannelDataDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// One channel group of the line-up.
class TvGroupDTO : public JsonSerializable<TvGroupDTO> {
public:
    int Id = 0;                               // "id"
    int Position = 0;                         // "position"
    QString Name;                             // "name"
    QString Logo;                             // "logo"
    // The key is the singular "channel" and holds one object, where TvGroupEpgDTO has a list under
    // "channels".
    GroupChannelDataDTO GroupChannelDataDto;  // "channel"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &TvGroupDTO::Id), JsonKey("position", &TvGroupDTO::Position),
                               JsonKey("name", &TvGroupDTO::Name), JsonKey("logo", &TvGroupDTO::Logo),
                               JsonKey("channel", &TvGroupDTO::GroupChannelDataDto));
    }
};

}  // namespace com::fendo::quib::tv
