/*
 * Ties a list of guide entries to its JSON key through a compile-time field table.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/EpgDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Payload of "epg".
class EpgResponse : public JsonSerializable<EpgResponse> {
public:
    QVector<EpgDTO> EpgList;  // "data"

    // Holds a member pointer, so the table needs no instance.
    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("data", &EpgResponse::EpgList)); }
};

}  // namespace com::fendo::quib::tv
