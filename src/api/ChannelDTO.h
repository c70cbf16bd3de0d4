/*
 * Ties the JSON object of one channel to typed members through a single key table. The members
 * carry defaults, so a record built in code starts with zero numbers, empty texts and false flags.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// One channel of a group in the line-up.
class ChannelDTO : public JsonSerializable<ChannelDTO> {
public:
    // Separate from ChannelId, which has its own key; the two must not be interchanged.
    int Id = 0;                // "id"
    int ChannelId = 0;         // "channel_id"
    int Position = 0;          // "position"
    QString Name;              // "name"
    QString Logo;              // "logo"
    QString TransparentLogo;   // "logo2"
    bool IsProtected = false;  // "protected"
    bool IsHasEpg = false;     // "has_epg"

    // A new member takes part in the JSON only once it is listed here.
    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &ChannelDTO::Id), JsonKey("channel_id", &ChannelDTO::ChannelId),
                               JsonKey("position", &ChannelDTO::Position), JsonKey("name", &ChannelDTO::Name),
                               JsonKey("logo", &ChannelDTO::Logo), JsonKey("logo2", &ChannelDTO::TransparentLogo),
                               JsonKey("protected", &ChannelDTO::IsProtected),
                               JsonKey("has_epg", &ChannelDTO::IsHasEpg));
    }
};

}  // namespace com::fendo::quib::tv
