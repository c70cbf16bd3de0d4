#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Payload of "channel_url": the stream address to play.
class ChannelUrlResponse : public JsonSerializable<ChannelUrlResponse> {
public:
    QString ChannelUrl;  // "url"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("url", &ChannelUrlResponse::ChannelUrl)); }
};

}  // namespace com::fendo::quib::tv
