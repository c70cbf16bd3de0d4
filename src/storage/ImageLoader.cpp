#include "storage/ImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <functional>
#include <optional>

#include "engine/AppPaths.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"
#include "storage/AppPrefs.h"
#include "storage/CachePath.h"
#include "storage/TextureScaler.h"

namespace com::fendo::quib::tv {

namespace {

constexpr const char* kTag = "Image";

// The address of a checked relative path on the media server: the server's
// scheme, host and port, its path prefix and the relative path, put
// together part by part (never by joining texts), so the path cannot reach
// another host or another part of the address. Nothing when the media
// server is not a usable address or the result differs in its host.
std::optional<QUrl> MediaUrl(const QString& relativePath) {
    QString why;
    auto url = CachePath::AddressOn(QUrl(AppPrefs::GetMediaServer(), QUrl::StrictMode), relativePath, &why);
    if (!url)
        Log::Warning(kTag, QStringLiteral("Refusing picture path %1: %2").arg(Log::MaskSecrets(relativePath), why));
    return url;
}

std::atomic<int> g_pendingDecodes{0};

QThreadPool& DecodePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(2);
        // A decode still running hands its picture to the application object:
        // it ends while that object still exists.
        qAddPostRoutine([] { DecodePool().waitForDone(); });
        return p;
    }();
    return *pool;
}

// A logo as it is shown: no larger than the logo box, in the format the
// scene graph takes as it is.
QImage FitLogo(QImage picture) {
    if (picture.isNull()) return picture;
    if (picture.width() > ImageLoader::LOGO_BOX || picture.height() > ImageLoader::LOGO_BOX)
        picture =
            picture.scaled(ImageLoader::LOGO_BOX, ImageLoader::LOGO_BOX, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Makes the picture on a decoder thread and shows it on the main thread,
// unless the element went away or got another picture meanwhile.
void ShowLater(PictureElement* element, std::function<QImage()> make) {
    if (!element) return;
    QPointer<PictureElement> target(element);
    const quint64 ticket = element->BeginLoad();
    ++g_pendingDecodes;
    DecodePool().start([target, ticket, make = std::move(make)] {
        const QImage picture = make();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, ticket, picture] {
                --g_pendingDecodes;
                if (target && target->IsCurrentLoad(ticket) && !picture.isNull()) target->SetImage(picture);
            },
            Qt::QueuedConnection);
    });
}

// `logo`: fitted into the logo box; other pictures keep their size.
void Show(PictureElement* element, const QImage& picture, bool logo) {
    if (!element || picture.isNull()) return;
    ShowLater(element, [picture, logo] {
        return logo ? FitLogo(picture) : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
}

RequestHandlePtr Download(const QUrl& url, std::function<void(HttpResponse&)> onSuccess) {
    auto handle = HttpClient::GetImage(
        url,
        [onSuccess = std::move(onSuccess)](const RequestHandlePtr&, HttpResponse& r) {
            if (r.IsSuccess()) onSuccess(r);
        },
        kTag);
    handle->SetMaxBodyBytes(ImageLoader::MAX_PICTURE_BYTES);
    handle->SetMaxImagePixels(ImageLoader::MAX_PICTURE_PIXELS);
    return handle;
}

}  // namespace

const QString& ImageLoader::LOGO_BASE_PATH() {
    static const QString base = AppPaths::CacheDir() + QStringLiteral("/Graphics/Logo");
    return base;
}

std::optional<QString> ImageLoader::CacheFilePath(const QString& relativePath) {
    QString why;
    auto file = CachePath::FileUnder(LOGO_BASE_PATH(), relativePath, &why);
    if (!file)
        Log::Warning(kTag, QStringLiteral("Refusing picture path %1: %2").arg(Log::MaskSecrets(relativePath), why));
    return file;
}

RequestHandlePtr ImageLoader::LoadLogo(const QString& logoPath, PictureElement* image) {
    if (!CacheFilePath(logoPath)) return nullptr;
    if (LoadFromFile(logoPath, image)) return nullptr;
    const auto url = MediaUrl(logoPath);
    if (!url) return nullptr;
    QPointer<PictureElement> element(image);
    return Download(*url, [element, logoPath](HttpResponse& r) {
        if (!element) return;  // destroyed meanwhile: neither shown nor stored
        Show(element, r.image, true);
        // The bytes as sent, even when they do not decode.
        SaveLogoToFile(logoPath, r.body);
    });
}

RequestHandlePtr ImageLoader::LoadPoster(const QString& url, PictureElement* image) {
    const QString prefix = AppPrefs::GetMediaServer();
    QString relative = url;
    if (!prefix.isEmpty()) relative.remove(prefix);
    if (!CacheFilePath(relative)) return nullptr;
    if (LoadFromFile(relative, image, false)) return nullptr;
    const auto address = MediaUrl(relative);
    if (!address) return nullptr;
    QPointer<PictureElement> element(image);
    return Download(*address, [element, relative](HttpResponse& r) {
        if (!element || r.image.isNull()) return;
        QImage poster = r.image;
        TextureScaler::scale(poster, POSTER_WIDTH, POSTER_HEIGHT, TextureScaler::FilterMode::Trilinear);
        Show(element, poster, false);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(75);
        if (writer.write(poster.convertToFormat(QImage::Format_RGB32))) SaveLogoToFile(relative, jpeg);
    });
}

RequestHandlePtr ImageLoader::LoadByUrl(const QString& url, PictureElement* image) {
    QPointer<PictureElement> element(image);
    return Download(QUrl(url), [element](HttpResponse& r) {
        if (element) Show(element, r.image, false);
    });
}

void ImageLoader::DeleteAllLogos() {
    // The root, and what paths without a leading "/" put beside it
    // ("Logo12.png", "LogoFolder/...").
    const QFileInfo root(LOGO_BASE_PATH());
    QDir parent = root.dir();
    if (!parent.exists()) return;
    const QString pattern = root.fileName() + QLatin1Char('*');
    for (const QFileInfo& entry :
         parent.entryInfoList({pattern}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

bool ImageLoader::LoadFromFile(const QString& fileName, PictureElement* image, bool fitLogo) {
    const auto path = CacheFilePath(fileName);
    if (!path) return false;
    const QFileInfo info(*path);
    if (!info.isFile()) return false;
    if (info.size() > MAX_PICTURE_BYTES) {
        Log::Warning(kTag, QStringLiteral("Cached picture %1 is too large").arg(Log::MaskSecrets(*path)));
        return false;
    }
    // Read and decoded on a decoder thread: a large cached logo takes tens
    // of milliseconds. The view shows the channel's initials meanwhile.
    const QString file = *path;
    ShowLater(image, [file, fitLogo] {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return QImage();
        const QByteArray bytes = f.read(MAX_PICTURE_BYTES + 1);
        return fitLogo ? FitLogo(DecodePicture(bytes, QSize(LOGO_BOX, LOGO_BOX))) : DecodePicture(bytes);
    });
    return true;
}

int ImageLoader::PendingDecodes() { return g_pendingDecodes.load(); }

QImage ImageLoader::DecodePicture(const QByteArray& data, const QSize& box) {
    if (data.isEmpty() || data.size() > MAX_PICTURE_BYTES) return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Refuse before decoding what would not fit the bounds.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > MAX_PICTURE_PIXELS) return {};
    // Decoded straight at the size it is shown where the format can (JPEG
    // decodes at an eighth, a quarter or a half of its size): less time and
    // a fraction of the memory of the whole picture.
    if (box.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) return {};
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool ImageLoader::SetImageTexture(PictureElement* image, const QByteArray& data) {
    const QImage picture = DecodePicture(data);
    if (picture.isNull()) return false;
    if (image) image->SetImage(picture);
    return true;
}

bool ImageLoader::SaveLogoToFile(const QString& fileName, const QByteArray& logoBytes) {
    const auto path = CacheFilePath(fileName);
    if (!path) return false;
    const QFileInfo info(*path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    // Written whole or not at all: a reader never sees half a file.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(logoBytes) != logoBytes.size() || !file.commit()) {
        Log::Warning(kTag, QStringLiteral("Cannot store picture %1").arg(Log::MaskSecrets(*path)));
        return false;
    }
    return true;
}

}  // namespace com::fendo::quib::tv
