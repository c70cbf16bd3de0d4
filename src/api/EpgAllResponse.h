#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/EpgAllDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Payload of "epgall": the guide of every channel.
class EpgAllResponse : public JsonSerializable<EpgAllResponse> {
public:
    QVector<EpgAllDTO> EpgAllList;  // "data"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("data", &EpgAllResponse::EpgAllList)); }
};

}  // namespace com::fendo::quib::tv
