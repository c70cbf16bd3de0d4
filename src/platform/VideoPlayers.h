#pragma once
#include <QObject>
#include <memory>

#include "platform/MpvVideoPlayer.h"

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
    Q_PROPERTY(QObject* shared READ SharedObject CONSTANT)
    Q_PROPERTY(QObject* stills READ StillsObject CONSTANT)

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
    // Registers VideoSurface and the VideoPlayers singleton in module "Quib".
    static void RegisterQmlTypes();

    QObject* SharedObject() const { return Shared(); }
    QObject* StillsObject() const { return Stills(); }

private:
    VideoPlayers() = default;
};

}  // namespace com::fendo::quib::tv
