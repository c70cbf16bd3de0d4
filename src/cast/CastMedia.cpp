/*
 * Chooses the MIME type of a stream from the ending of its address.
 */
#include "cast/CastMedia.h"

#include <QUrl>

namespace com::fendo::quib::tv {

QString CastMedia::ContentTypeFor(const QString& url) {
    // Only the lowercased path is compared, so neither a query nor capitals hide the ending:
    // "/live/a.M3U8?t=1" becomes "/live/a.m3u8".
    const QString path = QUrl(url).path().toLower();
    if (path.endsWith(QLatin1String(".m3u8")) || path.endsWith(QLatin1String(".m3u")))
        return QStringLiteral("application/x-mpegURL");
    if (path.endsWith(QLatin1String(".mpd"))) return QStringLiteral("application/dash+xml");
    if (path.endsWith(QLatin1String(".mp4")) || path.endsWith(QLatin1String(".m4v")))
        return QStringLiteral("video/mp4");
    return QStringLiteral("video/mp2t");
}

}  // namespace com::fendo::quib::tv
