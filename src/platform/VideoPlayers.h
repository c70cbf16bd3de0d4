#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "platform/MpvVideoPlayer.h"

class QQmlEngine;
class QJSEngine;

namespace com::fendo::quib::tv {

// The application's video players:
//  - Shared(): the one player that the home screen, the player screen and
//    the guide all drive (and the cast controller pauses and resumes);
//  - Stills(): the channel list's preview, a second player that decodes a
//    channel only up to its first picture and keeps that still;
//  - Create(): a further player of one's own (the news feed's video items).
// Made on first use on the main thread; Shutdown() (also at application
// quit) destroys them. In QML the singleton "VideoPlayers" has the
// properties `shared` and `stills`.
class VideoPlayers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(VideoPlayer* shared READ SharedPlayer CONSTANT)
    Q_PROPERTY(VideoPlayer* stills READ StillsPlayer CONSTANT)

public:
    static MpvVideoPlayer* Shared();
    static MpvVideoPlayer* Stills();
    static std::unique_ptr<MpvVideoPlayer> Create(MpvVideoPlayer::Output output = MpvVideoPlayer::Output::Video);

    // Software pictures unless the scene graph draws with OpenGL on a real
    // window system. QUIB_VIDEO_RENDER=software|opengl decides instead.
    static MpvVideoPlayer::RenderApi PreferredRenderApi();
    // The options new players get (tests and benchmarks adjust them before
    // the first player is made).
    static MpvVideoPlayer::Options& DefaultOptions(MpvVideoPlayer::Output output);

    static void Shutdown();
    // The object behind the QML singleton.
    static VideoPlayers* Instance();
    static VideoPlayers* create(QQmlEngine*, QJSEngine*) { return Instance(); }
    // Registers this folder's QML module (Quib.Platform: VideoSurface,
    // VideoPlayer, the VideoPlayers singleton) for programs without the shell.
    static void RegisterQmlTypes();

    VideoPlayer* SharedPlayer() const { return Shared(); }
    VideoPlayer* StillsPlayer() const { return Stills(); }

private:
    VideoPlayers() = default;
};

}  // namespace com::fendo::quib::tv
