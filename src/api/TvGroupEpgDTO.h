/*
 * Carries a channel group together with its guide data: the group's own values sit beside a list
 * of channel objects, and JsonFields ties them to their JSON keys.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/ChannelEpgDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// A group with its channels and schedules ("channel_listwithepg").
class TvGroupEpgDTO : public JsonSerializable<TvGroupEpgDTO> {
public:
    int Id = 0;                             // "id"
    int Position = 0;                       // "position"
    QString Name;                           // "name"
    QString Logo;                           // "logo"
    // Stays an empty vector until filled, so code walking the channels needs no separate check for
    // a new object.
    QVector<ChannelEpgDTO> ChannelEpgList;  // "channels"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &TvGroupEpgDTO::Id), JsonKey("position", &TvGroupEpgDTO::Position),
                               JsonKey("name", &TvGroupEpgDTO::Name), JsonKey("logo", &TvGroupEpgDTO::Logo),
                               JsonKey("channels", &TvGroupEpgDTO::ChannelEpgList));
    }
};

}  // namespace com::fendo::quib::tv
