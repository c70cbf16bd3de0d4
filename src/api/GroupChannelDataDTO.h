/*
 * Reads and writes the channels under the key "data"; null entries in the array are dropped, and
 * an absent key leaves the list empty.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/ChannelDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// The channels of a line-up group.
class GroupChannelDataDTO : public JsonSerializable<GroupChannelDataDTO> {
public:
    QVector<ChannelDTO> ChannelList;  // "data"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("data", &GroupChannelDataDTO::ChannelList)); }
};

}  // namespace com::fendo::quib::tv
