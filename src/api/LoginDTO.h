/*
 * Holds the fields of the login answer as text, each bound to its JSON key by JsonFields, which
 * JsonSerializable uses for both reading and writing. A key that is absent or null leaves its
 * string empty and does not fail the read.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// The account's session as the middleware returns it on login.
class LoginDTO : public JsonSerializable<LoginDTO> {
public:
    QString Token;            // "token"
    QString BackupServerUrl;  // "backupserver"
    QString MediaServerUrl;   // "mediaserver"
    QString EpgServerUrl;     // "epgserver"
    QString Username;         // "login"
    // Being a string, it also takes a number or a boolean: 1 is held as "1" and true as "True".
    QString Status;           // "status"
    QString FirstName;        // "firstname"
    QString LastName;         // "lastname"
    QString Region;           // "region"
    QString PackageName;      // "packagename"
    // Kept as the text received; no date is parsed here, so the form of the value cannot fail the
    // read.
    QString PackageBegins;    // "packagebegins"
    QString PackageExpires;   // "packageexpires"
    QString RssFeedUrl;       // "rss"

    static constexpr auto JsonFields() {
        return std::make_tuple(
            JsonKey("token", &LoginDTO::Token), JsonKey("backupserver", &LoginDTO::BackupServerUrl),
            JsonKey("mediaserver", &LoginDTO::MediaServerUrl), JsonKey("epgserver", &LoginDTO::EpgServerUrl),
            JsonKey("login", &LoginDTO::Username), JsonKey("status", &LoginDTO::Status),
            JsonKey("firstname", &LoginDTO::FirstName), JsonKey("lastname", &LoginDTO::LastName),
            JsonKey("region", &LoginDTO::Region), JsonKey("packagename", &LoginDTO::PackageName),
            JsonKey("packagebegins", &LoginDTO::PackageBegins), JsonKey("packageexpires", &LoginDTO::PackageExpires),
            JsonKey("rss", &LoginDTO::RssFeedUrl));
    }
};

}  // namespace com::fendo::quib::tv
