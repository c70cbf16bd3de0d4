#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Payload of "vod_url": the address and format of a video file.
class VodUrlDTO : public JsonSerializable<VodUrlDTO> {
public:
    QString Url;     // "url"
    QString Format;  // "format"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("url", &VodUrlDTO::Url), JsonKey("format", &VodUrlDTO::Format));
    }
};

}  // namespace com::fendo::quib::tv
