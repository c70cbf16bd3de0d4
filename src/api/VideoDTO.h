#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// One video file of a movie.
class VideoDTO : public JsonSerializable<VideoDTO> {
public:
    int Id = 0;      // "id"
    QString Title;   // "title"
    QString Format;  // "format"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &VideoDTO::Id), JsonKey("title", &VideoDTO::Title),
                               JsonKey("format", &VideoDTO::Format));
    }
};

}  // namespace com::fendo::quib::tv
