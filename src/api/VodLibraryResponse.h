/*
 * Wraps the library's categories, which in turn hold their movies, in an object whose one key
 * "vodlibrary" is bound to the list by JsonFields.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/VodCategoryDTO.h"

namespace com::fendo::quib::tv {

// Payload of "vod_library".
class VodLibraryResponse : public JsonSerializable<VodLibraryResponse> {
public:
    QVector<VodCategoryDTO> VodCategoryList;  // "vodlibrary"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("vodlibrary", &VodLibraryResponse::VodCategoryList));
    }
};

}  // namespace com::fendo::quib::tv
