/*
 * Fills a cache folder with the media a feed names and cycles through the files found there.
 * OnEnable either starts the chain ReloadFeed, OnDocumentRead, LoadMedia, StoreMedia,
 * OnMediaStored, which returns to LoadMedia for the next address, or resumes it and shows what is
 * stored. Showing is a second loop: CreateItem makes an item, whose load callback runs
 * OnItemLoaded and whose disappear callback runs ShowNextFeedItem, which calls CreateItem again.
 * The loops meet in the folder, listed afresh at each step. Workers get copies and hand results
 * back through PostToMainThread, where the request handle, the panel pointer and, for media,
 * _feedGeneration decide whether they still count.
 */
#include "feed/MediaRssFeedPanel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "engine/AppPaths.h"
#include "engine/Log.h"
#include "feed/RssFeedItem.h"
#include "feed/RssReader.h"
#include "platform/HttpClient.h"
#include "platform/Utils.h"
#include "platform/VideoPlayers.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"
#include "storage/TextureScaler.h"

namespace com::fendo::quib::tv {

namespace {

// Appended after the real extension, so an unfinished "….jpg.part" fails the extension test in
// StoredIndex and is not listed as media.
const QLatin1String kPart(".part");

// Strict parsing plus a host and an http or https scheme are required. Surrounding blanks are
// trimmed for the parse only; the caller's text stays as it was. `url` may be null when just the
// verdict is wanted, and it is left untouched on refusal.
bool IsAcceptedAddress(const QString& text, QUrl* url) {
    const QUrl u(text.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()) return false;
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    if (url) *url = u;
    return true;
}

// The index a stored media file carries, or -1 for any other name.
int StoredIndex(const QString& name) {
    if (!name.startsWith(QLatin1String(MediaRssFeedPanel::FEED_FILE_PREFIX))) return -1;
    if (!name.endsWith(QLatin1String(".jpg")) && !name.endsWith(QLatin1String(".mp4"))) return -1;
    // The number sits between the prefix and the next underscore: "rss_feed_12_ab.jpg" gives 12.
    // Without that underscore the rest of the name is taken, so "rss_feed_3.jpg" yields "3.jpg",
    // which is no number, and the result is -1.
    const qsizetype from = qsizetype(qstrlen(MediaRssFeedPanel::FEED_FILE_PREFIX));
    const qsizetype end = name.indexOf(QLatin1Char('_'), from);
    bool ok = false;
    const int index = name.mid(from, end < 0 ? -1 : end - from).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

// The middle of `image` at the aspect ratio of width x height (so that scaling does not stretch it).
QImage CropToAspect(const QImage& image, int width, int height) {
    // Also keeps the divisions below from dividing by zero; a null image is handed back as it
    // came.
    if (image.isNull() || width <= 0 || height <= 0) return image;
    const double want = double(width) / height;
    const double have = double(image.width()) / image.height();
    // Nearly equal ratios are left alone and the later scaling absorbs the difference.
    if (std::abs(have - want) < 0.01) return image;
    // One side is kept whole and the other is cut evenly at both ends. For a 1000 x 500 picture
    // and a 560 x 315 panel the ratios are 2.0 and 1.78, so the width becomes 889 and the cut
    // starts at x = 55. The lower bound of 1 keeps a very narrow result from becoming empty.
    QRect r = image.rect();
    if (have > want) {
        const int w = std::max(1, int(image.height() * want + 0.5));
        r = QRect((image.width() - w) / 2, 0, w, image.height());
    } else {
        const int h = std::max(1, int(image.width() / want + 0.5));
        r = QRect(0, (image.height() - h) / 2, image.width(), h);
    }
    return image.copy(r);
}

}  // namespace

// A media file written under its temporary name on a worker thread.
struct MediaRssFeedPanel::Stored {
    // Kept with the record because the main thread must call Finish on it before the result may be
    // used.
    RequestHandlePtr handle;
    // Value of _feedGeneration when the work began; OnMediaStored compares it with the current
    // one.
    quint64 generation = 0;
    int position = 0;
    QString path;  // final path
    QString temp;  // what the worker wrote
    QString error;
};

MediaRssFeedPanel::MediaRssFeedPanel(QObject* parent) : UiLayer(parent), _feedFilePath(FeedFilePath()) {
    setObjectName(QStringLiteral("MediaRssFeedPanel"));
    SetInteractable(false);
    // The panel's own player goes before the application's end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // With no current item, the guards in the item callbacks no longer match, so a late
        // callback cannot make a further item, and with it a new player, during shutdown.
        _currentRssFeedItem = nullptr;
        _previousRssFeedItem = nullptr;
        _mediaPlayer = nullptr;
        _ownPlayer.reset();
    });
}

MediaRssFeedPanel::~MediaRssFeedPanel() {
    Utils::AbortRequest(_readRequest);
    Utils::AbortRequest(_loadMediaHttpRequest);
    // Items close the player they show: they go first.
    for (QObject* child : children())
        if (auto* item = qobject_cast<RssFeedItem*>(child)) delete item;
}

bool MediaRssFeedPanel::IsUpdateEnabledForRssFeed() { return AppPrefs::IsUpdateEnabledForRssFeed(); }

QString MediaRssFeedPanel::FeedFilePath() { return AppPaths::CacheDir() + QStringLiteral("/RssFeed/"); }

// Returns full paths, or an empty list when the folder does not exist. Names that StoredIndex
// rejects are skipped, so foreign files and unfinished downloads do not count.
QStringList MediaRssFeedPanel::ListMediaFiles(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) return {};
    std::vector<std::pair<int, QString>> found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        // The index is compared as a number, so position 10 sorts after position 2, which sorting
        // by name would reverse. Equal indexes fall back to the order of the names.
        const int index = StoredIndex(name);
        if (index >= 0) found.emplace_back(index, name);
    }
    // Feed order (the names' positions), so the cycle follows the feed after a restart too.
    std::sort(found.begin(), found.end());
    QStringList out;
    out.reserve(qsizetype(found.size()));
    for (const auto& [index, name] : found) out << dir.filePath(name);
    return out;
}

QString MediaRssFeedPanel::MediaFileName(int index, const QString& address, bool isVideo) {
    // Sixteen hex digits are the first 8 bytes of the hash. The index in front keeps the feed
    // order and separates two positions with the same address. StoredIndex has to be able to read
    // the name back, so both must change together.
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QLatin1String(FEED_FILE_PREFIX) + QString::number(index) + QLatin1Char('_') + QString::fromLatin1(hash) +
           (isVideo ? QLatin1String(".mp4") : QLatin1String(".jpg"));
}

void MediaRssFeedPanel::SetPanelWidth(int width) {
    // Once _sizeTaken is set the size is fixed, because stored pictures and existing items were
    // made for it. Zero and negative values, such as a layout may give before it is settled, are
    // ignored.
    if (_sizeTaken || width <= 0 || width == _imageWidth) return;
    _imageWidth = std::min(width, TextureScaler::MAX_SIDE);
    Q_EMIT sizeChanged();
}

void MediaRssFeedPanel::SetPanelHeight(int height) {
    if (_sizeTaken || height <= 0 || height == _imageHeight) return;
    _imageHeight = std::min(height, TextureScaler::MAX_SIDE);
    Q_EMIT sizeChanged();
}

// The panel does not take ownership. The pointer is a QPointer, so if this player is destroyed, or
// null is passed, Player() makes one of the panel's own at the next video.
void MediaRssFeedPanel::SetMediaPlayer(VideoPlayer* player) { _mediaPlayer = player; }

VideoPlayer* MediaRssFeedPanel::Player() {
    if (!_mediaPlayer) {
        // A small player of the panel's own, never the shared one: silent, no audio decoded.
        MpvVideoPlayer::Options options = VideoPlayers::DefaultOptions(MpvVideoPlayer::Output::Video);
        options.renderApi = VideoPlayers::PreferredRenderApi();
        options.nullAudio = true;
        options.extraOptions << qMakePair(QStringLiteral("aid"), QStringLiteral("no"))
                             << qMakePair(QStringLiteral("mute"), QStringLiteral("yes"));
        _ownPlayer = std::make_unique<MpvVideoPlayer>(options);
        _ownPlayer->setObjectName(QStringLiteral("feedVideoPlayer"));
        _mediaPlayer = _ownPlayer.get();
    }
    return _mediaPlayer;
}

// The list behind the `items` property. An item can still be a child after it was removed from
// view, so being a child is not enough: CreateItem sets "quibLive" and ForgetItem takes it back.
QList<RssFeedItem*> MediaRssFeedPanel::ItemObjects() const {
    QList<RssFeedItem*> out;
    for (QObject* child : children())
        if (auto* item = qobject_cast<RssFeedItem*>(child);
            item && item->IsActiveSelf() && item->property("quibLive").toBool())
            out << item;
    return out;
}

void MediaRssFeedPanel::OnEnable() {
    const bool empty = ListMediaFiles(_feedFilePath).isEmpty();
    // The folder is looked at before the reload, because ReloadFeed empties it.
    if (IsUpdateEnabledForRssFeed() || empty) {
        ReloadFeed();
    } else if (_loadMediaPosition < _rssFeedImageUrlList.size()) {
        // Continues a download series that OnDisable cut short. After a restart the address list
        // is empty, so this branch is not taken and the stored files alone are shown.
        LoadMedia();
    }
    // Listed again since a reload may just have removed the files; in that case the first item is
    // made by OnMediaStored instead. The database rows are fetched before CreateItem, which looks
    // up the display time in them.
    if (!_isItemInstantiated && !ListMediaFiles(_feedFilePath).isEmpty()) {
        _longRssFeedModelList = DbHelper::GetInstance().GetLongRssFeedModelList();
        CreateItem();
    }
}

// _loadMediaPosition and the address list are kept, so a later OnEnable without a reload goes on
// with the first medium not yet stored.
void MediaRssFeedPanel::OnDisable() {
    Utils::AbortRequest(_readRequest);
    Utils::AbortRequest(_loadMediaHttpRequest);
}

// Returns the panel to its state before any feed was read, except for the size, which stays fixed
// once taken. Items go before the files they show.
void MediaRssFeedPanel::Clear() {
    for (QObject* child : children())
        if (auto* item = qobject_cast<RssFeedItem*>(child)) item->Destroy();
    _currentRssFeedItem = nullptr;
    _previousRssFeedItem = nullptr;
    _mediaCount = 0;
    Q_EMIT itemsChanged();
    DbHelper::GetInstance().ClearLongRssFeedTableInBackground();
    _rssFeedImageUrlList.clear();
    _longRssPositionList.clear();
    _longRssFeedModelList.clear();
    _isItemInstantiated = false;
    _loadMediaPosition = 0;
    _activeMediaPosition = 0;
    // Aborting alone does not cover work whose result is already on its way back. A file begun
    // under generation 3 finds 4 here when it arrives and is discarded by OnMediaStored.
    ++_feedGeneration;
    Utils::AbortRequest(_loadMediaHttpRequest);
    QDir dir(_feedFilePath);
    // This removes the folder itself too, which is why the worker in StoreMedia creates it anew.
    if (dir.exists() && !dir.removeRecursively())
        Log::Warning(TAG, QStringLiteral("Feed media: the cache folder %1 could not be emptied").arg(_feedFilePath));
}

// Every way out before the document has been read leaves the update flag set, so the next
// activation tries again.
void MediaRssFeedPanel::ReloadFeed() {
    Clear();
    Utils::AbortRequest(_readRequest);
    QUrl url;
    if (!IsAcceptedAddress(AppPrefs::GetRssFeedUrl(), &url)) {
        Log::Warning(TAG, QStringLiteral("Feed: no usable media feed address (\"%1\")").arg(AppPrefs::GetRssFeedUrl()));
        return;
    }
    // The answer can arrive after the panel is gone, so each step on the main thread tests this
    // pointer before using it.
    QPointer<MediaRssFeedPanel> self(this);
    _readRequest = HttpClient::Get(
        url, {},
        [self](const RequestHandlePtr& handle, HttpResponse& response) {
            if (!self) return;
            if (!response.IsSuccess()) {
                Log::Warning(
                    TAG, QStringLiteral("Feed not loaded: %1")
                             .arg(response.received ? QStringLiteral("HTTP %1").arg(response.status) : response.error));
                return;
            }
            // The document is read on a worker; the answer comes back to the main thread.
            handle->KeepOpen();
            QThreadPool::globalInstance()->start([self, handle, body = std::move(response.body)] {
                RssReader::Limits limits;
                limits.maxBytes = MAX_FEED_BYTES;
                limits.maxNodes = MAX_FEED_ITEMS;
                limits.maxTextLength = MAX_ADDRESS_LENGTH;
                auto result = std::make_shared<RssReader::Result>(
                    RssReader::Select(body, QStringLiteral("rss/channel/item"), limits));
                HttpClient::PostToMainThread([self, handle, result] {
                    // Counterpart of KeepOpen above: a false result means the answer is no longer
                    // wanted and is dropped without a message.
                    if (!handle->Finish() || !self) return;
                    if (!result->ok) {
                        Log::Warning(TAG, QStringLiteral("Feed refused: %1").arg(result->error));
                        return;
                    }
                    // Read: the next activations use what it names.
                    AppPrefs::SetUpdateRssFeed(false);
                    if (result->dropped > 0)
                        Log::Warning(TAG, QStringLiteral("Feed: %1 items past the first %2 left out")
                                              .arg(result->dropped)
                                              .arg(MAX_FEED_ITEMS));
                    QStringList texts;
                    // An address cut at the length limit is no address: a text that matches nothing stands in.
                    for (const RssReader::Node& node : result->nodes)
                        texts << (node.overlong ? QStringLiteral("\u0001%1").arg(texts.size()) : node.text);
                    self->OnDocumentRead(texts);
                });
            });
        },
        TAG);
    _readRequest->SetMaxBodyBytes(MAX_FEED_BYTES);
}

// An address repeated directly after itself is not loaded twice but marks the medium as long.
// Items A, A, B give the addresses A, B and the long position 0; A, B, A gives three addresses and
// no long one. Positions count accepted addresses, not feed items. The lists are only appended to,
// so Clear must have run before.
void MediaRssFeedPanel::OnDocumentRead(const QStringList& texts) {
    QString previous;
    bool previousKept = true;  // the empty text before the first item
    int position = 0;
    for (QString text : texts) {
        ++position;
        text.remove(QLatin1String("<img src="));
        text.remove(QLatin1String(" >"));
        if (text == previous) {
            // A repeat of a refused text is ignored, as it would otherwise mark the accepted
            // address before it. An empty first text adds -1, which equals no stored position.
            if (previousKept) _longRssPositionList.append(int(_rssFeedImageUrlList.size()) - 1);
        } else if (IsAcceptedAddress(text, nullptr)) {
            _rssFeedImageUrlList.append(text);
            previousKept = true;
        } else {
            Log::Warning(TAG, QStringLiteral("Feed item %1 refused: not an http(s) address").arg(position));
            previousKept = false;
        }
        previous = text;
    }
    if (_rssFeedImageUrlList.isEmpty()) Log::Warning(TAG, QStringLiteral("Feed: the document names no media"));
    LoadMedia();
}

// Starts at most one download, the one at _loadMediaPosition, and returns quietly when the list is
// used up or a download is still pending.
void MediaRssFeedPanel::LoadMedia() {
    if (_rssFeedImageUrlList.isEmpty() || _loadMediaPosition >= _rssFeedImageUrlList.size()) return;
    if (IsDownloading()) return;
    const int position = _loadMediaPosition;
    const QString address = _rssFeedImageUrlList.at(position);
    QUrl url;
    if (!IsAcceptedAddress(address, &url)) return;
    QPointer<MediaRssFeedPanel> self(this);
    auto completion = [self, position, address](const RequestHandlePtr& handle, HttpResponse& response) {
        if (!self) return;
        // The position is not advanced on failure, so the series rests here and the next
        // activation without a reload asks for the same address again.
        if (!response.IsSuccess()) {
            Log::Warning(TAG,
                         QStringLiteral("Feed media %1 not loaded: %2")
                             .arg(position)
                             .arg(response.received ? QStringLiteral("HTTP %1").arg(response.status) : response.error));
            return;
        }
        self->StoreMedia(handle, response, position, address);
    };
    // GetImage delivers a decoded picture in response.image, while a video is taken as raw bytes
    // from the body. StoreMedia makes the same choice from the same address.
    const bool video = IsVideoAddress(address);
    _loadMediaHttpRequest =
        video ? HttpClient::Get(url, {}, completion, TAG) : HttpClient::GetImage(url, completion, TAG);
    _loadMediaHttpRequest->SetMaxBodyBytes(video ? MAX_VIDEO_BYTES : MAX_PICTURE_BYTES);
}

void MediaRssFeedPanel::StoreMedia(const RequestHandlePtr& handle, HttpResponse& response, int position,
                                   const QString& address) {
    const bool video = IsVideoAddress(address);
    if (!video && response.image.isNull()) {
        Log::Warning(TAG, QStringLiteral("Feed media %1 is not a picture: %2").arg(position).arg(response.error));
        return;
    }
    // The panel's size as laid out by now: pictures are stored at it, items made at it.
    _sizeTaken = true;
    auto stored = std::make_shared<Stored>();
    stored->handle = handle;
    // Stamped before the worker starts, so that a Clear during encoding or writing is noticed
    // afterwards.
    stored->generation = _feedGeneration;
    stored->position = position;
    stored->path = _feedFilePath + MediaFileName(position, address, video);
    stored->temp = stored->path + kPart;
    handle->KeepOpen();
    // The worker merely carries this pointer along; it is tested and used back on the main thread.
    // Size and folder are copied for the same reason, so that no panel member is read from the
    // worker.
    QPointer<MediaRssFeedPanel> self(this);
    const int width = _imageWidth, height = _imageHeight;
    const QString folder = _feedFilePath;
    QThreadPool::globalInstance()->start([self, stored, video, width, height, folder, image = std::move(response.image),
                                          body = std::move(response.body)]() mutable {
        QByteArray data;
        if (video) {
            data = std::move(body);
        } else {
            QImage scaled = TextureScaler::scaled(CropToAspect(image, width, height), width, height,
                                                  TextureScaler::FilterMode::Trilinear);
            // Releases the full-size picture before encoding, so that the source, the scaled copy
            // and the JPEG are not all held at once.
            image = QImage();
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            if (!scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 75))
                stored->error = QStringLiteral("the picture could not be encoded");
        }
        if (stored->error.isEmpty()) {
            // Clear may have removed the folder; mkpath does nothing if it exists.
            QDir().mkpath(folder);
            QFile file(stored->temp);
            // A short write counts as a failure, and flush brings out errors that buffering would
            // hide until the file closes. The file leaves its scope before the result is posted,
            // so it is closed by the time it is renamed.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
                !file.flush()) {
                stored->error = QStringLiteral("%1 could not be written: %2").arg(stored->temp, file.errorString());
                file.close();
                QFile::remove(stored->temp);
            }
        }
        HttpClient::PostToMainThread([self, stored] {
            // Nobody will take the result over, so the temporary file is deleted here instead of
            // being left in the folder.
            if (!stored->handle->Finish() || !self) {
                QFile::remove(stored->temp);
                return;
            }
            self->OnMediaStored(stored);
        });
    });
}

// Runs on the main thread. Each early return leaves _loadMediaPosition unchanged and starts no
// further download.
void MediaRssFeedPanel::OnMediaStored(const std::shared_ptr<Stored>& stored) {
    if (stored->generation != _feedGeneration) {
        QFile::remove(stored->temp);
        return;
    }
    if (!stored->error.isEmpty()) {
        Log::Warning(TAG, QStringLiteral("Feed media %1 not stored: %2").arg(stored->position).arg(stored->error));
        return;
    }
    // Complete: only now does it take its name (replacing one of that name).
    if (std::rename(QFile::encodeName(stored->temp).constData(), QFile::encodeName(stored->path).constData()) != 0) {
        Log::Warning(TAG, QStringLiteral("Feed media %1 not stored: %2 could not be renamed")
                              .arg(stored->position)
                              .arg(stored->temp));
        QFile::remove(stored->temp);
        return;
    }
    // This must come before CreateItem below, which finds the doubled display time through this
    // list.
    if (_longRssPositionList.contains(stored->position)) {
        // Written without waiting for a guide store that holds the database;
        // the list kept here is what this session reads.
        LongRssFeedModel row(stored->path);
        DbHelper::GetInstance().SaveLongRssFeedInBackground(row);
        _longRssFeedModelList.push_back(row);
    }
    // Only the first stored medium starts the cycle; later ones join when ShowNextFeedItem lists
    // the folder again.
    if (!_isItemInstantiated) CreateItem();
    _loadMediaPosition = stored->position + 1;
    // Taking the larger value lets the count grow as files arrive. CreateItem sets it exactly and
    // Clear puts it back to 0.
    _mediaCount = std::max(_mediaCount, int(ListMediaFiles(_feedFilePath).size()));
    Q_EMIT itemsChanged();
    Q_EMIT mediaStored(stored->position, stored->path);
    // While the panel is hidden the series stops after this file, and OnEnable picks it up at the
    // position just set.
    if (IsActiveInHierarchy()) LoadMedia();
}

// Makes the item for _activeMediaPosition, an index into the sorted file list and not into the
// feed's addresses. With no files it changes nothing.
void MediaRssFeedPanel::CreateItem() {
    const QStringList files = ListMediaFiles(_feedFilePath);
    if (files.isEmpty()) return;
    _sizeTaken = true;
    _mediaCount = int(files.size());
    // The folder may hold fewer files than when the position was set, so an index out of range
    // starts over at the first file.
    if (_activeMediaPosition < 0 || _activeMediaPosition >= files.size()) _activeMediaPosition = 0;
    const QString path = files.at(_activeMediaPosition);
    const bool video = path.endsWith(QLatin1String(".mp4"));
    const bool isLong = std::any_of(_longRssFeedModelList.begin(), _longRssFeedModelList.end(),
                                    [&](const LongRssFeedModel& row) { return row.FilePath == path; });
    // With the default delay of 7 seconds a long medium gets 14. A medium is long when a row holds
    // exactly the same path text.
    const double duration = isLong ? _imageSlideDelay * 2 : _imageSlideDelay;

    _previousRssFeedItem = _currentRssFeedItem;
    // One player for every video: the one leaving keeps its last picture.
    if (video && _previousRssFeedItem && _previousRssFeedItem->IsVideoFile()) _previousRssFeedItem->FreezeVideo();
    auto* item = new RssFeedItem(_imageWidth, _imageSlideSpeed, this);
    item->setObjectName(QStringLiteral("RssFeedItem"));
    item->setProperty("quibLive", true);
    item->SetActive(true);
    _currentRssFeedItem = item;
    QPointer<RssFeedItem> guard(item);
    // Only the current item may move the cycle on. A late call from an item already replaced would
    // otherwise skip a medium. The QPointer also covers an item that has been deleted.
    item->OnFeedDisappearCallback = [this, guard] {
        if (guard && guard == _currentRssFeedItem) ShowNextFeedItem();
    };
    item->OnFeedLoadCallback = [this, guard] {
        if (guard && guard == _currentRssFeedItem) OnItemLoaded();
    };
    connect(item, &RssFeedItem::removed, this, [this, guard] { ForgetItem(guard); });
    Q_EMIT itemsChanged();
    // Read before the flag is set below, so the first item after a start or a Clear gets false and
    // the later ones get true.
    const bool animated = _isItemInstantiated;
    // The callbacks are connected by now, so none that loading raises is missed. Player() is
    // called for videos only, so a feed of pictures creates no player.
    item->SetFeedMedia(path, duration, video, video ? Player() : nullptr, animated);
    _isItemInstantiated = true;
}

// Takes a removed item out of the view's list while the object may still exist as a child. The
// pointer is null if the item was already deleted.
void MediaRssFeedPanel::ForgetItem(RssFeedItem* item) {
    if (!item) return;
    item->setProperty("quibLive", false);
    if (item == _currentRssFeedItem) _currentRssFeedItem = nullptr;
    if (item == _previousRssFeedItem) _previousRssFeedItem = nullptr;
    Q_EMIT itemsChanged();
}

void MediaRssFeedPanel::ShowNextFeedItem() {
    const qsizetype count = ListMediaFiles(_feedFilePath).size();
    if (count == 0) return;
    // The count is taken from the folder each time, so newly stored files join the cycle. With 3
    // files position 2 is followed by 0; with a single file (0 + 1) % 1 is 0 and the same file is
    // shown again in a new item.
    _activeMediaPosition = int((_activeMediaPosition + 1) % count);
    CreateItem();
}

// The previous item is hidden only now, when its successor has loaded, so the panel does not stand
// empty while a file is being read. One that is already leaving is not told again.
void MediaRssFeedPanel::OnItemLoaded() {
    if (_currentRssFeedItem) _currentRssFeedItem->ShowItem();
    if (_previousRssFeedItem && !_previousRssFeedItem->IsDisappearing()) _previousRssFeedItem->HideItem();
}

}  // namespace com::fendo::quib::tv
