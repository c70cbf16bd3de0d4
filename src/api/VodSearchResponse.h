/*
 * Holds search hits as a flat movie list; VodLibraryResponse uses the same key "vodlibrary" for
 * categories, so the two payload types are not interchangeable.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/MovieDTO.h"

namespace com::fendo::quib::tv {

// Payload of "vod_search".
class VodSearchResponse : public JsonSerializable<VodSearchResponse> {
public:
    QVector<MovieDTO> MovieList;  // "vodlibrary"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("vodlibrary", &VodSearchResponse::MovieList)); }
};

}  // namespace com::fendo::quib::tv
