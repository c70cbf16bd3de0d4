#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// One programme of the guide. Times are unix seconds (UTC).
class EpgDTO : public JsonSerializable<EpgDTO> {
public:
    QString Title;        // "title"
    QString Description;  // "description"
    qint64 Begin = 0;     // "begin"
    qint64 End = 0;       // "end"
    int Duration = 0;     // "duration"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("title", &EpgDTO::Title), JsonKey("description", &EpgDTO::Description),
                               JsonKey("begin", &EpgDTO::Begin), JsonKey("end", &EpgDTO::End),
                               JsonKey("duration", &EpgDTO::Duration));
    }
};

}  // namespace com::fendo::quib::tv
