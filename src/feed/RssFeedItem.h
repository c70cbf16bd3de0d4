#pragma once
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "platform/VideoPlayer.h"
#include "storage/PictureElement.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// One shown media of the news feed panel: a stored picture, or a stored
// video played on the panel's own player. It times its own stay (a picture
// for `duration` seconds from the moment it is loaded, a video until it has
// played to its end) and performs its slide-in from the left and slide-out
// to the right; the slide-out ends by destroying the item.
class RssFeedItem : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(double offsetX READ OffsetX NOTIFY offsetChanged)
    Q_PROPERTY(double itemWidth READ ItemWidth CONSTANT)
    Q_PROPERTY(PictureElement* picture READ PictureObject CONSTANT)
    Q_PROPERTY(bool videoVisible READ IsVideoVisible NOTIFY mediaChanged)
    Q_PROPERTY(VideoPlayer* player READ PlayerObject NOTIFY mediaChanged)
    Q_PROPERTY(QString filePath READ FilePath NOTIFY mediaChanged)

public:
    using OnFeedLoad = std::function<void()>;
    using OnFeedDisappear = std::function<void()>;

    // `itemWidth`: the width of the item's rectangle; `imageSlideSpeed`: x 10 layout units per second.
    RssFeedItem(double itemWidth, double imageSlideSpeed, QObject* parent = nullptr);
    ~RssFeedItem() override;

    OnFeedDisappear OnFeedDisappearCallback;
    OnFeedLoad OnFeedLoadCallback;

    void SetFeedMedia(const QString& filePath, double duration, bool isVideoFile, VideoPlayer* mediaPlayer,
                      bool isAnimated);
    void ShowItem();
    void HideItem();
    // Keeps the video's current picture as a still and lets go of the player
    // (the next video item takes it over).
    void FreezeVideo();

    double OffsetX() const { return _offsetX; }
    double ItemWidth() const { return _itemWidth; }
    double Duration() const { return _duration; }
    bool IsVideoFile() const { return _isVideoFile; }
    bool IsVideoVisible() const { return _isVideoFile && !_frozen; }
    bool IsAnimated() const { return _isAnimated; }
    bool IsDisappearing() const { return _isDisappearing; }
    bool IsDisabled() const { return _isDisabled; }
    QString FilePath() const { return _filePath; }
    PictureElement* Picture() const { return _image; }
    VideoPlayer* Player() const { return _mediaPlayer; }

Q_SIGNALS:
    void offsetChanged();
    void mediaChanged();
    // The item is going (destroyed or slid out): views drop it now.
    void removed();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    PictureElement* PictureObject() const { return _image; }
    VideoPlayer* PlayerObject() const { return IsVideoVisible() ? _mediaPlayer.data() : nullptr; }
    void ShowImageFromFile(const QString& path);
    void ShowVideoFromFile(const QString& path);
    void CallFeedDisappear();
    void FireLoaded();
    void SetOffset(double x);
    void ReleaseMedia();
    void Unsubscribe();

    PictureElement* _image;
    double _imageSlideSpeed;
    QPointer<VideoPlayer> _mediaPlayer;
    QString _filePath;
    double _duration = 0;
    bool _isVideoFile = false;
    bool _isDisappearing = false;
    bool _isDisabled = false;
    bool _isAnimated = false;
    bool _frozen = false;
    bool _hasMedia = false;
    double _itemWidth;
    double _offsetX = 0;
    QList<QMetaObject::Connection> _playerConnections;
};

}  // namespace com::fendo::quib::tv
