/*
 * Wraps the genre list in an object with the single key "data", so the list is reached through a
 * member and not directly.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/VodGenreDTO.h"

namespace com::fendo::quib::tv {

// Payload of "vod_genres".
class VodGenreResponse : public JsonSerializable<VodGenreResponse> {
public:
    QVector<VodGenreDTO> VodGenreList;  // "data"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("data", &VodGenreResponse::VodGenreList)); }
};

}  // namespace com::fendo::quib::tv
