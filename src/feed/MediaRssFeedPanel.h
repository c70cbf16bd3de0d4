#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "engine/QmlModule.h"
#include "feed/RssFeedItem.h"
#include "platform/HttpResponse.h"
#include "platform/RequestHandle.h"
#include "platform/VideoPlayer.h"
#include "storage/LongRssFeedModel.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// The news feed panel of the home screen: pictures and short videos named
// by the media feed, downloaded once after each sign-in into the cache
// folder and shown from there one after another, each new one sliding in
// from the left while the one before slides out to the right. It shows the
// stored media after a restart and without a network too.
//
// Reload rule: the feed is read again when "KEY_RSS_FEED" is set (every
// sign-in sets it) or the cache folder holds no media; the flag is cleared
// only once the document has been read. A reload clears the stored media and
// their database rows first. Media are downloaded one at a time in feed
// order; pictures are stored as JPEG at the panel's size, videos as they
// came. A media file gets its name from its position and a hash of its
// address, and becomes visible in the folder only once it is complete.
//
// Everything the viewer sees happens on the main thread; decoding, scaling
// and encoding of pictures, writing of files and the reading of the
// document run on worker threads.
class MediaRssFeedPanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QQmlListProperty<RssFeedItem> items READ ItemList NOTIFY itemsChanged)
    Q_PROPERTY(bool hasItem READ HasItem NOTIFY itemsChanged)
    // The stored media and the position of the one shown (the view's page dots).
    Q_PROPERTY(int mediaCount READ MediaCount NOTIFY itemsChanged)
    Q_PROPERTY(int activeMediaPosition READ ActiveMediaPosition NOTIFY itemsChanged)
    Q_PROPERTY(int panelWidth READ ImageWidth WRITE SetPanelWidth NOTIFY sizeChanged)
    Q_PROPERTY(int panelHeight READ ImageHeight WRITE SetPanelHeight NOTIFY sizeChanged)
    Q_PROPERTY(double imageSlideDelay MEMBER _imageSlideDelay NOTIFY sizeChanged)
    Q_PROPERTY(double imageSlideSpeed MEMBER _imageSlideSpeed NOTIFY sizeChanged)

public:
    static constexpr const char* TAG = "Feed";
    static constexpr const char* FEED_FILE_PREFIX = "rss_feed_";
    static constexpr qint64 MAX_FEED_BYTES = 4LL * 1024 * 1024;
    static constexpr int MAX_FEED_ITEMS = 200;
    static constexpr int MAX_ADDRESS_LENGTH = 2048;
    static constexpr qint64 MAX_PICTURE_BYTES = 16LL * 1024 * 1024;
    static constexpr qint64 MAX_VIDEO_BYTES = 64LL * 1024 * 1024;
    static constexpr double DEFAULT_IMAGE_SLIDE_DELAY = 7.0;

    explicit MediaRssFeedPanel(QObject* parent = nullptr);
    ~MediaRssFeedPanel() override;

    // The reload rule: "KEY_RSS_FEED" set.
    static bool IsUpdateEnabledForRssFeed();
    // The cache folder: the temporary-cache folder + "/RssFeed/".
    static QString FeedFilePath();
    // The stored media of a folder in the order they are shown (feed order).
    static QStringList ListMediaFiles(const QString& folder);
    // The file name of the media at `index` of the feed with this address.
    static QString MediaFileName(int index, const QString& address, bool isVideo);
    static bool IsVideoAddress(const QString& address) { return address.endsWith(QLatin1String(".mp4")); }

    // Layout (taken before the panel is first shown).
    void SetPanelWidth(int width);
    void SetPanelHeight(int height);
    void SetImageSlideDelay(double seconds) { _imageSlideDelay = seconds; }
    void SetImageSlideSpeed(double speed) { _imageSlideSpeed = speed; }
    // The player of the video items (tests); by default one of the panel's own, made on first use.
    void SetMediaPlayer(VideoPlayer* player);
    VideoPlayer* MediaPlayer() const { return _mediaPlayer; }

    // State (tests, diagnostics).
    const QStringList& RssFeedImageUrlList() const { return _rssFeedImageUrlList; }
    const QList<int>& LongRssPositionList() const { return _longRssPositionList; }
    const std::vector<LongRssFeedModel>& LongRssFeedModelList() const { return _longRssFeedModelList; }
    int LoadMediaPosition() const { return _loadMediaPosition; }
    int ActiveMediaPosition() const { return _activeMediaPosition; }
    bool IsItemInstantiated() const { return _isItemInstantiated; }
    int ImageWidth() const { return _imageWidth; }
    int ImageHeight() const { return _imageHeight; }
    RssFeedItem* CurrentItem() const { return _currentRssFeedItem; }
    RssFeedItem* PreviousItem() const { return _previousRssFeedItem; }
    bool IsReading() const { return _readRequest && _readRequest->IsPending(); }
    bool IsDownloading() const { return _loadMediaHttpRequest && _loadMediaHttpRequest->IsPending(); }
    bool HasItem() const { return _currentRssFeedItem != nullptr; }
    int MediaCount() const { return _mediaCount; }

    // Handlers of the items' callbacks.
    void OnItemLoaded();
    void ShowNextFeedItem();

Q_SIGNALS:
    void itemsChanged();
    void sizeChanged();
    // A media file was stored (tests, diagnostics).
    void mediaStored(int index, const QString& path);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Stored;
    QList<RssFeedItem*> ItemObjects() const;
    QQmlListProperty<RssFeedItem> ItemList() { return ReadOnlyQmlList<&MediaRssFeedPanel::ItemObjects>(this); }
    void ReloadFeed();
    void Clear();
    void OnDocumentRead(const QStringList& texts);
    void LoadMedia();
    void StoreMedia(const RequestHandlePtr& handle, HttpResponse& response, int position, const QString& address);
    void OnMediaStored(const std::shared_ptr<Stored>& stored);
    void CreateItem();
    void ForgetItem(RssFeedItem* item);
    VideoPlayer* Player();

    QPointer<VideoPlayer> _mediaPlayer;
    std::unique_ptr<VideoPlayer> _ownPlayer;
    double _imageSlideDelay = DEFAULT_IMAGE_SLIDE_DELAY;
    double _imageSlideSpeed = 140.0;  // x 10 layout units per second
    QStringList _rssFeedImageUrlList;
    QList<int> _longRssPositionList;
    std::vector<LongRssFeedModel> _longRssFeedModelList;
    int _loadMediaPosition = 0;
    int _activeMediaPosition = 0;
    bool _isItemInstantiated = false;
    int _imageWidth = 560;
    int _imageHeight = 315;
    bool _sizeTaken = false;
    RequestHandlePtr _readRequest;
    RequestHandlePtr _loadMediaHttpRequest;
    QPointer<RssFeedItem> _previousRssFeedItem;
    QPointer<RssFeedItem> _currentRssFeedItem;
    QString _feedFilePath;
    int _mediaCount = 0;  // files in the folder when the last item was made
    // Grows with every clear: work of an earlier feed is dropped.
    quint64 _feedGeneration = 0;
};

}  // namespace com::fendo::quib::tv
