#include "storage/CachePath.h"

#include <QDir>
#include <QRegularExpression>

namespace com::fendo::quib::tv {

QString CachePath::RefusalOf(const QString& path) {
    QString text = path;
    for (int round = 0; round < 3; ++round) {
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("a control character");
        if (text.contains(QLatin1Char('\\'))) return QStringLiteral("a backslash");
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
        if (drive.match(text).hasMatch()) return QStringLiteral("a drive letter");
        for (const QString& segment : text.split(QLatin1Char('/')))
            if (segment == QLatin1String("..")) return QStringLiteral("a \"..\" segment");
        // They would end the path of the address (query, fragment) or turn
        // what comes before them into user info.
        for (const char c : {'#', '?', '@'})
            if (text.contains(QLatin1Char(c))) return QStringLiteral("a '%1'").arg(QLatin1Char(c));
        if (!text.contains(QLatin1Char('%'))) break;
        // The same checks on the decoded form: "%2e%2e", "%5c", "%252e" ...
        text = QUrl::fromPercentEncoding(text.toUtf8());
    }
    return {};
}

std::optional<QString> CachePath::FileUnder(const QString& base, const QString& relative, QString* why) {
    QString refusal = relative.isEmpty() ? QStringLiteral("it is empty") : RefusalOf(relative);
    if (refusal.isEmpty()) {
        const QString file = QDir::cleanPath(base + relative);
        // What the checks let through stays under the base's parent folder
        // and begins with the base's name.
        if (file.startsWith(base) && file != base) return file;
        refusal = QStringLiteral("it leaves the cache");
    }
    if (why) *why = refusal;
    return std::nullopt;
}

std::optional<QUrl> CachePath::AddressOn(const QUrl& server, const QString& relative, QString* why) {
    const bool web = server.scheme() == QLatin1String("http") || server.scheme() == QLatin1String("https");
    if (!server.isValid() || !web || server.host().isEmpty()) {
        if (why) *why = QStringLiteral("no usable media server address");
        return std::nullopt;
    }
    QString path = server.path(QUrl::FullyEncoded) + relative;
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    QUrl url;
    url.setScheme(server.scheme());
    url.setHost(server.host());
    url.setPort(server.port());
    url.setPath(path, QUrl::TolerantMode);
    // A stray '%' in the relative path makes the tolerant parse re-encode
    // every '%' of the path, the server's prefix included: that address
    // would leave the prefix.
    if (!url.isValid() || url.host() != server.host() || url.port() != server.port() || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty() ||
        !url.path(QUrl::FullyEncoded).startsWith(server.path(QUrl::FullyEncoded))) {
        if (why) *why = QStringLiteral("it changes the address");
        return std::nullopt;
    }
    return url;
}

}  // namespace com::fendo::quib::tv
