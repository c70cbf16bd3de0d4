#pragma once
#include <QString>
#include <QUrl>
#include <optional>

namespace com::fendo::quib::tv {

// The rule that turns a picture's relative path into a cache file and a
// download address. A path that could lead outside the cache or change the
// address (a ".." segment, a backslash, their percent-encoded forms, a drive
// letter, control characters, '#', '?' or '@') is refused. Pure functions of
// their arguments, any thread.
class CachePath {
public:
    // Why `relative` must not become a file name or address, or "" when it may.
    static QString RefusalOf(const QString& relative);
    // `base` + `relative`, cleaned: under base's parent folder and beginning
    // with base. Nothing (with the reason in `why`) when refused.
    static std::optional<QString> FileUnder(const QString& base, const QString& relative, QString* why = nullptr);
    // `server`'s scheme, host and port with its path prefix plus `relative`,
    // put together part by part. Nothing (with the reason in `why`) when the
    // server is no web address or the result would change the address.
    static std::optional<QUrl> AddressOn(const QUrl& server, const QString& relative, QString* why = nullptr);
};

}  // namespace com::fendo::quib::tv
