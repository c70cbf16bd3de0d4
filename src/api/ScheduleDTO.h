#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/ProgramDTO.h"

namespace com::fendo::quib::tv {

// One schedule entry of "channel_listwithepg"; times as text.
class ScheduleDTO : public JsonSerializable<ScheduleDTO> {
public:
    QString Begin;       // "begin"
    QString End;         // "end"
    int Duration = 0;    // "duration"
    ProgramDTO Program;  // "program"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("begin", &ScheduleDTO::Begin), JsonKey("end", &ScheduleDTO::End),
                               JsonKey("duration", &ScheduleDTO::Duration), JsonKey("program", &ScheduleDTO::Program));
    }
};

}  // namespace com::fendo::quib::tv
