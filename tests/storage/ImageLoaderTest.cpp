// Logo cache and loaders against a loopback media server.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <atomic>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <thread>

#include "TestEnv.h"
#include "engine/AppPaths.h"
#include "storage/AppPrefs.h"
#include "storage/ImageLoader.h"
#include "storage/PictureImageProvider.h"
#include "storage/TextureScaler.h"

namespace com::fendo::quib::tv {
namespace {

// Runs the logo and poster loaders, their disk cache, the QML image provider and the texture
// scaler against pictures made in memory. MediaServer serves these on a loopback port and records
// the requests, so a test can tell a download from a cache hit. A load returns a handle only when
// it starts a request, and pictures reach their PictureElement later from a decoder thread, so
// tests wait for the handle and then for pending decodes before they look. The cache on disk
// outlives a test and is therefore emptied around each one.
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One solid colour in a lossless format, so a single pixel is enough to recognise the picture
// exactly.
QByteArray Png(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return Encode(image, "png");
}

// The CRC-32 that PNG chunks carry, worked out bit by bit.
quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char ch : bytes) {
        // The cast to an unsigned byte keeps a negative char from spreading its sign over the
        // upper 24 bits.
        crc ^= quint8(ch);
        // The subtraction builds a mask from the low bit: 1 gives 0xffffffff and applies the
        // polynomial, 0 gives 0 and leaves only the shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A file that cannot be opened reads as empty, so comparing with expected bytes fails for a
// missing file too.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers GET /media<path> with the bytes set for <path>, 404 otherwise.
class MediaServer {
public:
    MediaServer() {
        // One request per connection, so no idle connection stays open between requests.
        _server.set_keep_alive_max_count(1);
        // The key is whatever follows "/media", with or without a slash: "/media/logos/12.png"
        // looks up "/logos/12.png" and "/media13.png" looks up "13.png". Handlers run on the
        // server's threads, hence the lock.
        _server.Get(R"(/media(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_requests;
            _paths.push_back(req.path);
            auto it = _files.find(req.matches[1].str());
            if (it == _files.end()) {
                res.status = 404;
                return;
            }
            // The type is always image/png, even for bytes that are no picture, so the loader has
            // to judge the content itself.
            res.set_content(it->second, "image/png");
        });
        // Anything else is recorded too (and not found).
        _server.Get(R"(/(?!media).*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_requests;
            _paths.push_back(req.path);
            res.status = 404;
        });
        // The system picks a free port, and binding before the thread starts means that Base has
        // it at once. The constructor returns only when the server is running, so the first
        // request cannot come too early.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~MediaServer() {
        // Stopping makes the listening call return; without that the join would never end.
        _server.stop();
        _thread.join();
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/media").arg(_port); }
    // The path must be written as the handler cuts it out, so it starts with a slash only if the
    // requested path does.
    void Put(const std::string& path, const QByteArray& bytes) {
        std::lock_guard<std::mutex> lock(_mutex);
        _files[path] = bytes.toStdString();
    }
    int Requests() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }
    // Returns a copy made under the lock, which later requests cannot change.
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _paths;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::map<std::string, std::string> _files;
    std::vector<std::string> _paths;
    int _requests = 0;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logos left in the cache would be served without a request and upset the counts.
        ImageLoader::DeleteAllLogos();
        AppPrefs::SetMediaServer(server.Base());
    }
    void TearDown() override { ImageLoader::DeleteAllLogos(); }

    // Loads and waits for the answer; returns whether a request was started.
    bool LoadLogoAndWait(const QString& path, PictureElement& element) {
        // No handle means that no request was started: the logo came from the cache or the path or
        // address was refused.
        const auto handle = ImageLoader::LoadLogo(path, &element);
        if (handle) {
            EXPECT_TRUE(test::WaitUntil([&] { return handle->IsDone(); }));
        }
        // Needed without a handle as well, because cached logos are decoded in the background too.
        WaitForDecodes();
        return handle != nullptr;
    }
    // Cached and downloaded pictures reach their elements from a decoder thread.
    static void WaitForDecodes() {
        EXPECT_TRUE(test::WaitUntil([] { return ImageLoader::PendingDecodes() == 0; }));
    }

    QString Graphics() const { return AppPaths::CacheDir() + QStringLiteral("/Graphics"); }

    // Built before SetUp runs, so its port is already known there, and new for each test, so the
    // counts start at zero.
    MediaServer server;
};

// The path is joined to the root as text and then tidied, so "/a//./b.png" ends as "Logo/a/b.png".
// Percent escapes stay in the file name as they are written.
TEST_F(ImageLoaderTest, CacheFileNamingRule) {
    EXPECT_EQ(ImageLoader::LOGO_BASE_PATH(), AppPaths::CacheDir() + QStringLiteral("/Graphics/Logo"));
    const struct {
        const char* path;
        const char* file;  // under <cache>/Graphics
    } cases[] = {
        {"/logos/12.png", "Logo/logos/12.png"},
        {"12.png", "Logo12.png"},  // no leading "/": beside the root, name begins with "Logo"
        {"/a/b/c.jpg", "Logo/a/b/c.jpg"},
        {"/a//./b.png", "Logo/a/b.png"},
        {"/etc/passwd", "Logo/etc/passwd"},  // an absolute path stays under the root
        {"/logos/100%25.png", "Logo/logos/100%25.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageLoader::CacheFilePath(QString::fromUtf8(c.path)),
                  Graphics() + QLatin1Char('/') + QLatin1String(c.file))
            << c.path;
}

TEST_F(ImageLoaderTest, PathsThatCouldLeaveTheCacheAreRefused) {
    // The picture really exists on the server, so a path that got through could be answered and
    // leave a file behind.
    server.Put("/x.png", Png(4, 4, Qt::red));
    // Escaped forms count as well, even twice escaped: "%252e" decodes to "%2e" and that to ".",
    // so "/%252e%252e/x" is another spelling of "/../x".
    const char* refused[] = {
        "/../x.png",
        "/logos/../../x.png",
        "..",
        "/..",
        "..\\x.png",
        "/logos\\..\\x.png",
        "/%2e%2e/x.png",
        "/%2E%2E/x.png",
        "/%252e%252e/x",
        "/.%2e/x.png",
        "/logos%5c..%5cx",
        "C:/x.png",
        "c:\\x.png",
        "/a\nb.png",
        "",
        "/",
        // Would change the address: a fragment, a query, user info.
        "/..#/x.png",
        "/..?/x.png",
        "/x.png#",
        "@evil.example/x.png",
        "/logos/%40evil.example/x.png",
        "/%3F/x.png",
    };
    for (const char* p : refused) {
        const QString path = QString::fromUtf8(p);
        SCOPED_TRACE(p);
        // A new capture for each path, so the message found below belongs to this path and not to
        // an earlier one.
        test::LogCapture log;
        PictureElement element;
        EXPECT_FALSE(ImageLoader::CacheFilePath(path));
        EXPECT_FALSE(LoadLogoAndWait(path, element));
        EXPECT_FALSE(ImageLoader::LoadPoster(server.Base() + path, &element));
        EXPECT_FALSE(ImageLoader::SaveLogoToFile(path, "bytes"));
        EXPECT_FALSE(ImageLoader::LoadFromFile(path, &element));
        EXPECT_FALSE(element.HasImage());
        EXPECT_TRUE(log.Contains(QStringLiteral("Refusing picture path")));
    }
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::CacheDir() + QStringLiteral("/Graphics/x.png")));
    EXPECT_FALSE(QFileInfo::exists(AppPaths::CacheDir() + QStringLiteral("/x.png")));
}

// With a media server address without a path, a relative path cannot name
// another host: it becomes a path on the media server.
TEST_F(ImageLoaderTest, PathsStayOnTheMediaServer) {
    // Cuts the six characters of "/media", which leaves the address ending in the port number.
    const QString bare = server.Base().chopped(int(qstrlen("/media")));
    AppPrefs::SetMediaServer(bare);
    PictureElement element;
    // Joined as plain text, the path would run on from the port; the slash seen in the recorded
    // paths shows that it was kept apart.
    EXPECT_TRUE(LoadLogoAndWait(QStringLiteral(".evil.example/x.png"), element));
    EXPECT_TRUE(LoadLogoAndWait(QStringLiteral("/logos/1.png"), element));
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/.evil.example/x.png", "/logos/1.png"}));

    // A media server that is no web address gets no request at all.
    for (const char* address : {"", "ftp://127.0.0.1/media", "not an address", "http:///media"}) {
        SCOPED_TRACE(address);
        // A cached logo would also give no request, so the cache is emptied to make the address
        // the only reason.
        ImageLoader::DeleteAllLogos();
        AppPrefs::SetMediaServer(QString::fromUtf8(address));
        PictureElement none;
        EXPECT_FALSE(LoadLogoAndWait(QStringLiteral("/logos/1.png"), none));
    }
    // Both requests come from the bare address above; the four addresses in the loop added none.
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(ImageLoaderTest, FirstLoadDownloadsAndStoresThenTheCacheServes) {
    const QByteArray png = Png(8, 6, Qt::blue);
    server.Put("/logos/12.png", png);
    PictureElement element;
    ASSERT_TRUE(LoadLogoAndWait(QStringLiteral("/logos/12.png"), element));
    ASSERT_TRUE(element.HasImage());
    EXPECT_EQ(element.ImageSize(), QSize(8, 6));
    EXPECT_EQ(element.Image().pixelColor(0, 0), QColor(Qt::blue));
    // The cache holds the bytes as downloaded, not a picture encoded again.
    EXPECT_EQ(ReadFile(*ImageLoader::CacheFilePath(QStringLiteral("/logos/12.png"))), png);  // bytes unchanged

    PictureElement second;
    EXPECT_FALSE(LoadLogoAndWait(QStringLiteral("/logos/12.png"), second));  // no request
    EXPECT_EQ(second.ImageSize(), QSize(8, 6));
    EXPECT_EQ(server.Requests(), 1);

    // After sign-out the next request downloads again; so does a path
    // stored beside the root.
    server.Put("13.png", png);
    ASSERT_TRUE(LoadLogoAndWait(QStringLiteral("13.png"), element));
    EXPECT_TRUE(QFileInfo::exists(Graphics() + QStringLiteral("/Logo13.png")));
    ImageLoader::DeleteAllLogos();
    EXPECT_FALSE(QFileInfo::exists(ImageLoader::LOGO_BASE_PATH()));
    // Deleting the logo directory alone would miss this file, which lies beside it.
    EXPECT_FALSE(QFileInfo::exists(Graphics() + QStringLiteral("/Logo13.png")));
    EXPECT_TRUE(LoadLogoAndWait(QStringLiteral("/logos/12.png"), element));
    EXPECT_TRUE(LoadLogoAndWait(QStringLiteral("13.png"), element));
    // Two first downloads and the same two again after the deletion.
    EXPECT_EQ(server.Requests(), 4);
}

TEST_F(ImageLoaderTest, UndecodableLogoIsStoredButNotShown) {
    server.Put("/bad.png", "not a picture");
    PictureElement element;
    // The element gets a picture first, so that the test can see whether the bad logo replaces or
    // clears it.
    element.SetImage(QImage(2, 2, QImage::Format_ARGB32));
    // Stays the same as long as the element's picture is not touched, which comparing sizes alone
    // would not prove.
    const int generation = element.Generation();
    ASSERT_TRUE(LoadLogoAndWait(QStringLiteral("/bad.png"), element));
    EXPECT_EQ(element.Generation(), generation);  // keeps what it showed
    EXPECT_EQ(ReadFile(*ImageLoader::CacheFilePath(QStringLiteral("/bad.png"))), QByteArray("not a picture"));
    // The stored bytes count as a cache hit although they cannot be decoded, so a bad logo is not
    // downloaded each time it is shown.
    EXPECT_FALSE(LoadLogoAndWait(QStringLiteral("/bad.png"), element));  // read from the cache from now on
    EXPECT_EQ(element.Generation(), generation);
}

TEST_F(ImageLoaderTest, FailedOrUnwantedAnswersStoreNothing) {
    PictureElement element;
    // True only says that a request was started; the 404 shows in the element and in the missing
    // file.
    ASSERT_TRUE(LoadLogoAndWait(QStringLiteral("/missing.png"), element));  // 404
    EXPECT_FALSE(element.HasImage());
    EXPECT_FALSE(QFileInfo::exists(*ImageLoader::CacheFilePath(QStringLiteral("/missing.png"))));

    server.Put("/late.png", Png(4, 4, Qt::green));
    auto doomed = std::make_unique<PictureElement>();
    const auto handle = ImageLoader::LoadLogo(QStringLiteral("/late.png"), doomed.get());
    ASSERT_TRUE(handle);
    // The handle lives on without the element and still reaches its end, but the picture that the
    // server has is not stored.
    doomed.reset();  // destroyed before the answer
    ASSERT_TRUE(test::WaitUntil([&] { return handle->IsDone(); }));
    EXPECT_FALSE(QFileInfo::exists(*ImageLoader::CacheFilePath(QStringLiteral("/late.png"))));
}

TEST_F(ImageLoaderTest, PosterIsScaledAndStoredAsJpeg) {
    // A picture twice as wide as high goes into 420 x 600, so the poster is stretched to the exact
    // size and does not keep its proportions.
    server.Put("/posters/p.png", Png(1000, 500, Qt::red));
    PictureElement element;
    const auto handle = ImageLoader::LoadPoster(server.Base() + QStringLiteral("/posters/p.png"), &element);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(test::WaitUntil([&] { return handle->IsDone(); }));
    WaitForDecodes();
    EXPECT_EQ(element.ImageSize(), QSize(ImageLoader::POSTER_WIDTH, ImageLoader::POSTER_HEIGHT));
    // Posters are asked for by full address, but the cache name uses only the part after the media
    // server's address.
    const QByteArray stored = ReadFile(*ImageLoader::CacheFilePath(QStringLiteral("/posters/p.png")));
    QBuffer buffer;
    buffer.setData(stored);
    QImageReader reader(&buffer);
    // The format is read from the content, since the stored name still ends in .png.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));  // under the server's name
    EXPECT_EQ(reader.size(), QSize(420, 600));
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/media/posters/p.png"}));

    PictureElement again;
    // No handle this time: the stored poster is used, already at its final size.
    EXPECT_FALSE(ImageLoader::LoadPoster(server.Base() + QStringLiteral("/posters/p.png"), &again));
    WaitForDecodes();
    EXPECT_EQ(again.ImageSize(), QSize(420, 600));
}

// A large cached logo is read and decoded on a decoder thread and shown
// fitted into the logo box; the element has no picture until then (the view
// shows the initials). A picture set meanwhile, or a cleared element, is not
// overwritten by the late decode.
TEST_F(ImageLoaderTest, CachedLogosDecodeOffTheMainThreadFittedToTheLogoBox) {
    // Twice as wide as high, so the width fills the logo box and the height takes half of it; the
    // tall JPEG below is the opposite case.
    const QByteArray big = Png(4096, 2048, Qt::green);
    ASSERT_TRUE(ImageLoader::SaveLogoToFile(QStringLiteral("/logos/big.png"), big));
    // JPEG logos are decoded at a fraction of their size: still exactly the box's.
    QImage tall(1500, 3000, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    ASSERT_TRUE(ImageLoader::SaveLogoToFile(QStringLiteral("/logos/tall.jpg"), Encode(tall, "jpeg")));
    const struct {
        const char* path;
        QSize shown;
    } logos[] = {{"/logos/big.png", QSize(ImageLoader::LOGO_BOX, ImageLoader::LOGO_BOX / 2)},
                 {"/logos/tall.jpg", QSize(ImageLoader::LOGO_BOX / 2, ImageLoader::LOGO_BOX)}};
    for (const auto& logo : logos) {
        SCOPED_TRACE(logo.path);
        PictureElement element;
        EXPECT_FALSE(ImageLoader::LoadLogo(QLatin1String(logo.path), &element));  // from the cache
        EXPECT_FALSE(element.HasImage()) << "decoded on the main thread";
        WaitForDecodes();
        ASSERT_TRUE(element.HasImage());
        EXPECT_EQ(element.ImageSize(), logo.shown);
        EXPECT_EQ(element.Image().format(), QImage::Format_ARGB32_Premultiplied);
        // Compares two truths: the JPEG is blue and the PNG is green, with no blue at all. The
        // threshold of 200 leaves room for JPEG's loss of accuracy.
        EXPECT_EQ(element.Image().pixelColor(logo.shown.width() / 2, logo.shown.height() / 2).blue() > 200,
                  QByteArray(logo.path).endsWith(".jpg"));
    }

    PictureElement overtaken;
    ImageLoader::LoadLogo(QStringLiteral("/logos/big.png"), &overtaken);
    QImage mine(4, 4, QImage::Format_ARGB32_Premultiplied);
    mine.fill(Qt::red);
    // Set while the decode of the big logo is still on its way, so the 4 x 4 size checked later
    // shows that the late result was dropped.
    overtaken.SetImage(mine);
    PictureElement cleared;
    ImageLoader::LoadLogo(QStringLiteral("/logos/big.png"), &cleared);
    cleared.Clear();
    WaitForDecodes();
    EXPECT_EQ(overtaken.ImageSize(), QSize(4, 4));
    EXPECT_FALSE(cleared.HasImage());
    // Both logos were saved straight to the cache, so nothing was downloaded.
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(ImageLoaderTest, DecodingIsBounded) {
    EXPECT_TRUE(ImageLoader::DecodePicture(Png(16, 16, Qt::red)).size() == QSize(16, 16));
    EXPECT_TRUE(ImageLoader::DecodePicture(Encode(QImage(16, 8, QImage::Format_RGB32), "jpeg")).size() == QSize(16, 8));
    // A PNG whose header claims 30000 x 30000 pixels is refused before decoding.
    QByteArray huge = Png(1, 1, Qt::red);
    // Width and height as big-endian numbers: 0x7530 is 117 * 256 + 48 = 30000.
    const char dims[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
    // A PNG has 8 signature bytes, then the header chunk's length at 8, its type at 12 and the two
    // dimensions from 16 to 23.
    huge.replace(16, 8, QByteArray(dims, 8));
    // The checksum covers the 4 type bytes and 13 data bytes, 12 to 28, and is stored at 29. It is
    // made to match again so that the picture is refused for its size and not as damaged.
    const quint32 crc = Crc32(huge.mid(12, 17));  // chunk type and header data
    const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    huge.replace(29, 4, QByteArray(crcBytes, 4));
    EXPECT_TRUE(ImageLoader::DecodePicture(huge).isNull());
    // One byte above the limit on the encoded size.
    EXPECT_TRUE(ImageLoader::DecodePicture(QByteArray(int(ImageLoader::MAX_PICTURE_BYTES) + 1, 'x')).isNull());
    EXPECT_TRUE(ImageLoader::DecodePicture(QByteArray("GIF89a")).isNull());
}

TEST_F(ImageLoaderTest, ProviderServesTheElementsPicture) {
    PictureImageProvider provider;
    QUrl source;
    {
        // The inner block ends the element's life while its address is kept in source, for the
        // last check.
        PictureElement element;
        EXPECT_TRUE(element.Source().isEmpty());
        ASSERT_TRUE(ImageLoader::SetImageTexture(&element, Png(5, 3, Qt::yellow)));
        source = element.Source();
        EXPECT_EQ(source.scheme(), QStringLiteral("image"));
        EXPECT_EQ(source.host(), QStringLiteral("quibpicture"));
        QSize size;
        // The provider expects the address without its leading slash, which mid(1) removes.
        const QImage served = provider.requestImage(source.path().mid(1), &size, {});
        EXPECT_EQ(size, QSize(5, 3));
        EXPECT_EQ(served.pixelColor(1, 1), QColor(Qt::yellow));
        const QString firstSource = source.toString();
        element.SetImage(QImage(2, 2, QImage::Format_ARGB32));
        // QML reloads an image when its source changes, so a picture under the old address would
        // not appear.
        EXPECT_NE(element.Source().toString(), firstSource);  // a new picture, a new address
        element.Clear();
        EXPECT_TRUE(element.Source().isEmpty());
        element.SetImage(QImage(2, 2, QImage::Format_ARGB32));
    }
    // The old address yields an empty picture once its element is destroyed.
    EXPECT_TRUE(provider.requestImage(source.path().mid(1), nullptr, {}).isNull());  // element gone
}

// What a view does: an Image bound to the element's source.
TEST_F(ImageLoaderTest, QmlImageShowsTheElement) {
    QQmlEngine engine;
    // The engine has to know the provider before an image gets a source that names it.
    PictureImageProvider::Register(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { cache: false }", QUrl());
    // Checked before use, because create returns null when the QML does not load; the error text
    // then says why.
    std::unique_ptr<QObject> image(component.create());
    ASSERT_TRUE(image) << component.errorString().toStdString();
    PictureElement element;
    ASSERT_TRUE(ImageLoader::SetImageTexture(&element, Png(12, 7, Qt::cyan)));
    image->setProperty("source", element.Source());
    ASSERT_TRUE(test::WaitUntil([&] { return image->property("status").toInt() == 1; }));  // Image.Ready
    // With no size set in the QML, an Image takes its implicit size from the picture, here 12 x 7.
    EXPECT_EQ(image->property("implicitWidth").toReal(), 12.0);
    EXPECT_EQ(image->property("implicitHeight").toReal(), 7.0);
}

TEST(TextureScalerTest, ScalesToTheExactSize) {
    // Neighbouring pixels alternate between black and white, so a scaler that picks single pixels
    // gives 0 or 255 and only averaging gives grey.
    QImage checker(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) checker.setPixelColor(x, y, ((x + y) % 2) ? Qt::white : Qt::black);
    for (auto mode : {TextureScaler::FilterMode::Point, TextureScaler::FilterMode::Bilinear,
                      TextureScaler::FilterMode::Trilinear}) {
        // Neither 7 nor 3 divides 64, and the proportions change too, so the size must come from
        // the arguments alone.
        const QImage s = TextureScaler::scaled(checker, 7, 3, mode);
        EXPECT_EQ(s.size(), QSize(7, 3));
        EXPECT_EQ(s.format(), QImage::Format_ARGB32);
    }
    // Trilinear averages every source pixel: the checker becomes grey.
    const QImage grey = TextureScaler::scaled(checker, 2, 2, TextureScaler::FilterMode::Trilinear);
    // Half the pixels are 0 and half are 255, which averages 127.5; the 8 allows for rounding and
    // uneven weights.
    EXPECT_NEAR(qGray(grey.pixel(0, 0)), 127, 8);

    QImage tex = checker;
    // This form replaces the picture it is given, and here it enlarges 64 x 64 to the poster's
    // size.
    TextureScaler::scale(tex, 420, 600, TextureScaler::FilterMode::Trilinear);
    EXPECT_EQ(tex.size(), QSize(420, 600));
    TextureScaler::scale(tex, 0, 600, TextureScaler::FilterMode::Bilinear);  // refused: unchanged
    EXPECT_EQ(tex.size(), QSize(420, 600));
}

}  // namespace
}  // namespace com::fendo::quib::tv
