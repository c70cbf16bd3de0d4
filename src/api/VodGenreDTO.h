/*
 * Holds the number and name of one genre, with JsonFields binding both to their JSON keys;
 * VodGenreResponse carries a list of these.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// A video-on-demand genre.
class VodGenreDTO : public JsonSerializable<VodGenreDTO> {
public:
    int Id = 0;    // "id"
    QString Name;  // "name"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &VodGenreDTO::Id), JsonKey("name", &VodGenreDTO::Name));
    }
};

}  // namespace com::fendo::quib::tv
