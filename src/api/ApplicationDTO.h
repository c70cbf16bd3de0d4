/*
 * Maps one JSON object to a plain record through a compile-time table of key and member pairs. The
 * base template takes the class itself as its argument, so it can reach that table without virtual
 * calls.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// One published app of the application-info document.
class ApplicationDTO : public JsonSerializable<ApplicationDTO> {
public:
    QString Thumbnail;      // "thumbnail"
    QString Title;          // "title"
    QString Description;    // "description"
    QString PackageName;    // "package_name"
    int VersionNumber = 0;  // "version_number"
    QString ApkPath;        // "apk_path"

    // Each key must stay beside its own member: swapping two QString entries would still compile
    // and put the description into Title.
    static constexpr auto JsonFields() {
        return std::make_tuple(
            JsonKey("thumbnail", &ApplicationDTO::Thumbnail), JsonKey("title", &ApplicationDTO::Title),
            JsonKey("description", &ApplicationDTO::Description), JsonKey("package_name", &ApplicationDTO::PackageName),
            JsonKey("version_number", &ApplicationDTO::VersionNumber), JsonKey("apk_path", &ApplicationDTO::ApkPath));
    }
};

}  // namespace com::fendo::quib::tv
