#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/MovieDTO.h"

namespace com::fendo::quib::tv {

// A category of the video-on-demand library with its movies.
class VodCategoryDTO : public JsonSerializable<VodCategoryDTO> {
public:
    int Id = 0;                   // "id"
    int Position = 0;             // "position"
    QString Name;                 // "name"
    QVector<MovieDTO> MovieList;  // "movies"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &VodCategoryDTO::Id), JsonKey("position", &VodCategoryDTO::Position),
                               JsonKey("name", &VodCategoryDTO::Name), JsonKey("movies", &VodCategoryDTO::MovieList));
    }
};

}  // namespace com::fendo::quib::tv
