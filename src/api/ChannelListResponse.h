#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/TvGroupDTO.h"

namespace com::fendo::quib::tv {

// Payload of "channel_list": the groups with their channels, in the service's order.
class ChannelListResponse : public JsonSerializable<ChannelListResponse> {
public:
    QVector<TvGroupDTO> TvGroupList;  // "data"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("data", &ChannelListResponse::TvGroupList)); }
};

}  // namespace com::fendo::quib::tv
