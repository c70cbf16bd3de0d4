/*
 * Pairs a country's name and code with their JSON keys, both as plain text that starts empty.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Country of a movie.
class CountryDTO : public JsonSerializable<CountryDTO> {
public:
    QString Name;  // "name"
    QString Code;  // "code"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("name", &CountryDTO::Name), JsonKey("code", &CountryDTO::Code));
    }
};

}  // namespace com::fendo::quib::tv
