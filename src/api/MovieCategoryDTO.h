/*
 * Holds one category as an id, a name and a position, read as an element of MovieDTO's Categories;
 * absent keys leave 0 or an empty name.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// A category a movie belongs to.
class MovieCategoryDTO : public JsonSerializable<MovieCategoryDTO> {
public:
    int Id = 0;        // "id"
    QString Name;      // "name"
    int Position = 0;  // "position"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &MovieCategoryDTO::Id), JsonKey("name", &MovieCategoryDTO::Name),
                               JsonKey("position", &MovieCategoryDTO::Position));
    }
};

}  // namespace com::fendo::quib::tv
