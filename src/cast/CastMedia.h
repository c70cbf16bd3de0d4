#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// What is sent to a receiver to play: a live stream with its metadata.
struct CastMedia {
    QString url;
    QString title;
    QString subtitle;
    QString imageUrl;

    // MIME type from the address's path: HLS playlists, MPEG-TS, MP4, DASH;
    // live streams without a known extension are taken for MPEG-TS.
    static QString ContentTypeFor(const QString& url);
};

}  // namespace com::fendo::quib::tv
