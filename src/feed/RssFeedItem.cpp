/*
 * Runs one feed item from loading to removal. SetFeedMedia starts a picture or a video,
 * OnFeedLoadCallback reports that there is something to show, and OnFeedDisappearCallback reports
 * that the stay is over; ShowItem and HideItem are called from outside to move the item. Items can
 * share one video player, so a property on the player names the item in charge, and an item closes
 * the player only while it is named there. Disabling releases the media.
 */
#include "feed/RssFeedItem.h"

#include <QFile>
#include <QImage>
#include <QVariant>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
// Names under which the stay timer and the two slides run; StopRoutine finds a running one by the
// same string.
const QString kCallFeedDisappear = QStringLiteral("CallFeedDisappear");
const QString kSlideIn = QStringLiteral("SlideIn");
const QString kSlideOut = QStringLiteral("SlideOut");
// The item whose video the panel's player shows now (a dynamic property of the player).
const char* const kOwner = "quibFeedItem";
// A stored picture larger than this is not one the panel wrote.
constexpr qint64 kMaxStoredPicture = 16LL * 1024 * 1024;

// A player nobody has claimed yields a null pointer here, which matches no item.
bool Owns(VideoPlayer* player, const QObject* item) {
    return player && player->property(kOwner).value<QObject*>() == item;
}
}  // namespace

RssFeedItem::RssFeedItem(double itemWidth, double imageSlideSpeed, QObject* parent)
    : UiLayer(parent), _image(new PictureElement(this)), _imageSlideSpeed(imageSlideSpeed), _itemWidth(itemWidth) {
    SetInteractable(false);
}

RssFeedItem::~RssFeedItem() {
    Unsubscribe();
    // Without the ownership check, a late destruction would close a video that another item has
    // since opened on the same player.
    if (Owns(_mediaPlayer, this)) {
        _mediaPlayer->setProperty(kOwner, QVariant());
        _mediaPlayer->Close();
    }
}

void RssFeedItem::SetFeedMedia(const QString& filePath, double duration, bool isVideoFile, VideoPlayer* mediaPlayer,
                               bool isAnimated) {
    _filePath = filePath;
    _duration = duration;
    _isVideoFile = isVideoFile;
    _mediaPlayer = mediaPlayer;
    _isAnimated = isAnimated;
    _hasMedia = true;
    _frozen = false;
    // Sent before loading, because a readable picture fires OnFeedLoadCallback inside this very
    // call. For the same reason both callbacks must be set before SetFeedMedia.
    Q_EMIT mediaChanged();
    if (_isVideoFile)
        ShowVideoFromFile(filePath);
    else
        ShowImageFromFile(filePath);
}

void RssFeedItem::OnEnable() {
    if (!_isDisabled) {
        // Parked out of view on the right until it is shown.
        SetOffset(_itemWidth);
        return;
    }
    _isDisabled = false;
    if (!_hasMedia) return;
    if (_isVideoFile && !_frozen)
        ShowVideoFromFile(_filePath);
    else
        ShowImageFromFile(_filePath);
}

void RssFeedItem::OnDisable() {
    _isDisabled = true;
    // An item that comes back is already in place at offset 0, so a later ShowItem must not slide
    // it in again.
    _isAnimated = false;
    StopRoutine(kCallFeedDisappear);
    // An item caught in its slide-out has no further use, so it is destroyed at once instead of
    // being kept for the next OnEnable.
    if (_isDisappearing) {
        Destroy();
        return;
    }
    SetOffset(0);
    ReleaseMedia();
}

void RssFeedItem::OnDestroy() {
    ReleaseMedia();
    Q_EMIT removed();
}

void RssFeedItem::ShowImageFromFile(const QString& path) {
    QImage image;
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never read into memory and ends
    // up in the null-image branch below.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxStoredPicture) {
        image = QImage::fromData(file.readAll());
        if (!image.isNull() && image.format() != QImage::Format_ARGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
    }
    Delay(kCallFeedDisappear, _duration, [this] { CallFeedDisappear(); });
    if (image.isNull()) {
        // The stay still runs, so the cycle goes on past a damaged file.
        Log::Warning("Feed", QStringLiteral("Feed media: stored picture %1 cannot be read").arg(path));
        _image->Clear();
        return;
    }
    _image->SetImage(image);
    FireLoaded();
}

void RssFeedItem::ShowVideoFromFile(const QString& path) {
    if (!_mediaPlayer) return;
    // Loading again after OnEnable would otherwise leave two sets of connections, and each player
    // signal would be handled twice.
    Unsubscribe();
    _playerConnections << connect(_mediaPlayer, &VideoPlayer::firstFrameReady, this, [this] {
        if (!_isDisabled) FireLoaded();
    });
    _playerConnections << connect(_mediaPlayer, &VideoPlayer::finishedPlaying, this, [this] {
        if (!_isDisabled) CallFeedDisappear();
    });
    _playerConnections << connect(_mediaPlayer, &VideoPlayer::playbackError, this, [this](const QString& message) {
        if (_isDisabled) return;
        // A video that cannot play still gives way, after a picture's stay.
        Log::Warning("Feed", QStringLiteral("Feed media: video %1 does not play: %2").arg(_filePath, message));
        // After the first error no further player signal may end the item; only the timer does. A
        // duration of 0 gives 1 second, one of 8 stays 8.
        Unsubscribe();
        Delay(kCallFeedDisappear, std::max(1.0, _duration), [this] { CallFeedDisappear(); });
    });
    // Overwriting the property takes the player from an earlier item, whose ReleaseMedia then
    // leaves it running.
    _mediaPlayer->setProperty(kOwner, QVariant::fromValue<QObject*>(this));
    _mediaPlayer->Open(path, true);
}

void RssFeedItem::FreezeVideo() {
    if (!_isVideoFile || _frozen) return;
    Unsubscribe();
    if (_mediaPlayer) {
        // The still is set before mediaChanged, so the picture is there when the view hides the
        // video. The player is not closed, only given up.
        const QImage still = _mediaPlayer->CurrentPicture();
        if (!still.isNull()) _image->SetImage(still);
        if (Owns(_mediaPlayer, this)) _mediaPlayer->setProperty(kOwner, QVariant());
    }
    _frozen = true;
    Q_EMIT mediaChanged();
}

void RssFeedItem::CallFeedDisappear() {
    if (OnFeedDisappearCallback) OnFeedDisappearCallback();
}

void RssFeedItem::FireLoaded() {
    if (OnFeedLoadCallback) OnFeedLoadCallback();
}

void RssFeedItem::ShowItem() {
    if (!_isAnimated) {
        StopRoutine(kSlideIn);
        SetOffset(0);
        return;
    }
    // The step function is a const lambda, so the running offset sits behind a shared pointer to
    // survive from step to step. With a width of 600 and a speed of 50 it moves 500 units a second
    // and arrives after 1.2 seconds.
    auto offset = std::make_shared<double>(-_itemWidth);
    SetOffset(*offset);
    StartRoutine(kSlideIn, [this, offset](double dt) {
        *offset += dt * _imageSlideSpeed * 10.0;
        if (*offset <= 0) {
            SetOffset(*offset);
            return false;
        }
        SetOffset(0);
        return true;
    });
}

void RssFeedItem::HideItem() {
    // Both slides write the same offset, so an unfinished slide-in has to stop first.
    StopRoutine(kSlideIn);
    _isDisappearing = true;
    auto offset = std::make_shared<double>(0.0);
    SetOffset(0);
    StartRoutine(kSlideOut, [this, offset](double dt) {
        *offset += dt * _imageSlideSpeed * 10.0;
        if (*offset <= _itemWidth) {
            SetOffset(*offset);
            return false;
        }
        Destroy();
        return true;
    });
}

void RssFeedItem::SetOffset(double x) {
    if (x == _offsetX) return;
    _offsetX = x;
    Q_EMIT offsetChanged();
}

void RssFeedItem::ReleaseMedia() {
    if (_isVideoFile) {
        Unsubscribe();
        if (Owns(_mediaPlayer, this)) {
            _mediaPlayer->setProperty(kOwner, QVariant());
            _mediaPlayer->Close();
        }
        // A frozen video left its still in the picture element; an unfrozen one put nothing there.
        if (_frozen) _image->Clear();
    } else {
        _image->Clear();
    }
}

void RssFeedItem::Unsubscribe() {
    for (const auto& c : _playerConnections) disconnect(c);
    _playerConnections.clear();
}

}  // namespace com::fendo::quib::tv
