#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "platform/RequestHandle.h"
#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

// Logos and posters from the media server, through a file cache in the
// temporary-cache folder that lasts until sign-out. Main thread only.
//
// The cache file of a relative path P is LOGO_BASE_PATH() + P, joined as they
// are: "/logos/12.png" becomes logos/12.png under the cache root, "12.png"
// the file "Logo12.png" beside it. A path that could lead outside (a ".."
// segment, a backslash, their percent-encoded forms, a drive letter, control
// characters, and '#', '?' or '@', which would change the address) is
// refused: nothing is read, downloaded or written, and a warning is logged.
// The download address is the media server's scheme, host and port with its
// path prefix plus the relative path, put together part by part.
//
// The loaders return the request they started, or nothing when the picture
// came from the cache (or the path was refused). The caller aborts the
// request (Utils::AbortRequest) when its element goes away; a late answer
// for a destroyed element is ignored either way.
class ImageLoader {
public:
    static constexpr int POSTER_WIDTH = 420;
    static constexpr int POSTER_HEIGHT = 600;
    // Bounds for pictures from the server and the cache.
    static constexpr qint64 MAX_PICTURE_BYTES = 16LL * 1024 * 1024;
    static constexpr qint64 MAX_PICTURE_PIXELS = 4096LL * 4096;

    // The cache root, AppPaths::CacheDir() + "/Graphics/Logo", fixed on first use.
    static const QString& LOGO_BASE_PATH();

    static RequestHandlePtr LoadLogo(const QString& logoPath, PictureElement* image);
    static RequestHandlePtr LoadPoster(const QString& url, PictureElement* image);
    static RequestHandlePtr LoadByUrl(const QString& url, PictureElement* image);
    // Deletes the whole cache (sign-out).
    static void DeleteAllLogos();

    // The cache file of a relative path, or nothing when the path is refused.
    static std::optional<QString> CacheFilePath(const QString& relativePath);
    // Cached pictures are read, decoded and fitted into LOGO_BOX on a decoder
    // thread (`fitLogo` false: posters, kept at their size); the element
    // gets its picture a moment later (true: the file is there and is being
    // read).
    static bool LoadFromFile(const QString& fileName, PictureElement* image, bool fitLogo = true);
    // Cached and downloaded logos are shown at most this large (pixels).
    static constexpr int LOGO_BOX = 512;
    // Decodes started and not yet handed to their elements (tests).
    static int PendingDecodes();
    // Decodes PNG or JPEG bytes (bounded) and shows them; false when they
    // cannot be decoded (the element keeps what it showed).
    static bool SetImageTexture(PictureElement* image, const QByteArray& data);
    static bool SaveLogoToFile(const QString& fileName, const QByteArray& logoBytes);
    // The decoded picture (32-bit, premultiplied BGRA), null when the bytes
    // are no picture or exceed the bounds; with a valid `box`, fitted into it
    // (aspect kept) while it is decoded.
    static QImage DecodePicture(const QByteArray& data, const QSize& box = QSize());
};

}  // namespace com::fendo::quib::tv
