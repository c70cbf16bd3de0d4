#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/VodUrlDTO.h"

namespace com::fendo::quib::tv {

// A video address wrapped under "response" (the request itself reads VodUrlDTO).
class VodUrlResponse : public JsonSerializable<VodUrlResponse> {
public:
    VodUrlDTO VodUrl;  // "response"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("response", &VodUrlResponse::VodUrl)); }
};

}  // namespace com::fendo::quib::tv
