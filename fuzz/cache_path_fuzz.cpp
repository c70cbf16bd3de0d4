// The picture cache's path rule: a relative path from the service that the
// rule lets through must name a file under the cache folder (beginning with
// the cache root's name, no way back up) and an address on the media server
// itself (same scheme, host and port, below its path prefix, no query,
// fragment or user info), also after the address is written out and read
// back as the downloader does.
#include <QDir>
#include <QUrl>

#include "FuzzSupport.h"
#include "storage/CachePath.h"

using namespace com::fendo::quib::tv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString parent = QStringLiteral("/var/cache/quib-fuzz/Graphics");
    static const QString base = parent + QStringLiteral("/Logo");
    static const QUrl servers[] = {QUrl(QStringLiteral("https://media.example.net:8443/img/")),
                                   QUrl(QStringLiteral("http://10.0.0.7/")),
                                   QUrl(QStringLiteral("https://media.example.net/a%20b/c"))};
    if (size == 0) return 0;
    const QUrl& server = servers[data[0] % 3];
    const QString relative = FuzzText(data + 1, size - 1);

    const auto file = CachePath::FileUnder(base, relative);
    if (file) {
        const QByteArray why = (relative + QStringLiteral(" -> ") + *file).toUtf8();
        FUZZ_CHECK(file->startsWith(base), why.constData());
        FUZZ_CHECK(*file == QDir::cleanPath(*file), why.constData());
        FUZZ_CHECK(!file->split(QLatin1Char('/')).contains(QStringLiteral("..")), why.constData());
        FUZZ_CHECK(file->startsWith(parent + QLatin1Char('/')), why.constData());
    }
    const auto url = CachePath::AddressOn(server, relative);
    if (url && file) {
        const QByteArray why = (relative + QStringLiteral(" -> ") + url->toString()).toUtf8();
        const QUrl sent(QString::fromLatin1(url->toEncoded()), QUrl::StrictMode);
        for (const QUrl& u : {*url, sent}) {
            FUZZ_CHECK(u.isValid(), why.constData());
            FUZZ_CHECK(u.scheme() == server.scheme(), why.constData());
            FUZZ_CHECK(u.host() == server.host(), why.constData());
            FUZZ_CHECK(u.port() == server.port(), why.constData());
            FUZZ_CHECK(!u.hasQuery() && !u.hasFragment() && u.userInfo().isEmpty(), why.constData());
            FUZZ_CHECK(u.path(QUrl::FullyEncoded).startsWith(server.path(QUrl::FullyEncoded)), why.constData());
        }
        // Below the prefix: the server never sees a step back up.
        const QStringList segments = QUrl::fromPercentEncoding(sent.path(QUrl::FullyEncoded).toUtf8()).split('/');
        FUZZ_CHECK(!segments.contains(QStringLiteral("..")), why.constData());
    }
    return 0;
}
