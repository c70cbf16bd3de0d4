/*
 * Wraps the groups of a line-up with schedules as a one-key payload, meant to be read as the
 * Response of a QuibResponse envelope.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/TvGroupEpgDTO.h"

namespace com::fendo::quib::tv {

// Payload of "channel_listwithepg".
class ChannelListWithEpgResponse : public JsonSerializable<ChannelListWithEpgResponse> {
public:
    QVector<TvGroupEpgDTO> TvGroupEpgList;  // "tvgroups"

    // The list's key is "tvgroups" here, while ChannelListResponse uses "data".
    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("tvgroups", &ChannelListWithEpgResponse::TvGroupEpgList));
    }
};

}  // namespace com::fendo::quib::tv
