#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Title and description of a scheduled programme ("channel_listwithepg").
class ProgramDTO : public JsonSerializable<ProgramDTO> {
public:
    QString Title;        // "title"
    QString Description;  // "description"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("title", &ProgramDTO::Title), JsonKey("description", &ProgramDTO::Description));
    }
};

}  // namespace com::fendo::quib::tv
