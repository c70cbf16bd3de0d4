#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "platform/RequestHandle.h"
#include "platform/VideoPlayer.h"
#include "storage/ChannelModel.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class QuibApiManager;

class ChannelNavigator;
class ChannelPlayback;
class FooterColor;
class InputChannelPosition;
class PictureElement;
class TvPlayerChannelList;
class PointerIdle;
class StreamInfoOverlay;
class TvPlayerEpgManager;

// The full-screen live-TV screen. The zapping order and the playing
// channel's place in it are the group's ChannelNavigator (shared with the
// channel list and the guide); the stream is run by the group's
// ChannelPlayback. Up and Down (and the remote's channel keys) move through
// the order without wrapping at its ends; each change makes the channel
// active, refills the footer (number, logo, name; now and next once the
// picture is up) for four seconds and tunes the channel: the old picture
// goes at once and a late answer for an earlier zap never plays. Typed
// digits select a channel by its number; OK toggles the footer; Back returns
// home; Menu, Right, Right Control or the red key open the guide when there
// is guide data.
//
// Entering the screen resumes the shared player's stream; a new stream is
// opened only on a channel change, after a data reload or when nothing is
// open. A stream that drops or stalls after playing reconnects.
class TvPlayerPanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("device/FooterColor.h")
    Q_MOC_INCLUDE("player/TvPlayerChannelList.h")
    Q_MOC_INCLUDE("session/QuibApiManager.h")
    Q_MOC_INCLUDE("player/PointerIdle.h")
    Q_MOC_INCLUDE("player/StreamInfoOverlay.h")
    Q_MOC_INCLUDE("player/ChannelPlayback.h")
    Q_MOC_INCLUDE("player/InputChannelPosition.h")
    Q_MOC_INCLUDE("player/TvPlayerEpgManager.h")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_PROPERTY(QString positionText READ PositionText NOTIFY footerChanged)
    Q_PROPERTY(QString channelNameText READ ChannelNameText NOTIFY footerChanged)
    Q_PROPERTY(PictureElement* logoImage READ LogoImageObject CONSTANT)
    Q_PROPERTY(TvPlayerEpgManager* epgManager READ EpgManagerObject CONSTANT)
    Q_PROPERTY(InputChannelPosition* inputChannelPosition READ InputChannelPositionObject CONSTANT)
    Q_PROPERTY(bool footerVisible READ IsFooterVisible NOTIFY footerVisibleChanged)
    Q_PROPERTY(bool loadingIconVisible READ IsLoadingIconVisible NOTIFY loadingIconVisibleChanged)
    // Share of the programme now on that has passed, 0..1; -1 when none runs.
    Q_PROPERTY(double nowProgress READ NowProgress NOTIFY nowProgressChanged)
    Q_PROPERTY(VideoPlayer* mediaPlayer READ MediaPlayerObject NOTIFY mediaPlayerChanged)
    Q_PROPERTY(ChannelPlayback* playback READ PlaybackObject NOTIFY mediaPlayerChanged)
    Q_PROPERTY(bool reconnecting READ IsReconnecting NOTIFY loadingIconVisibleChanged)
    Q_PROPERTY(StreamInfoOverlay* streamInfo READ StreamInfoObject CONSTANT)
    Q_PROPERTY(PointerIdle* pointer READ PointerObject CONSTANT)
    Q_PROPERTY(QuibApiManager* dataManager READ DataManagerObject NOTIFY mediaPlayerChanged)
    Q_PROPERTY(TvPlayerChannelList* channelList READ ChannelListObject CONSTANT)
    Q_PROPERTY(bool channelListOpen READ IsChannelListOpen NOTIFY channelListOpenChanged)
    Q_PROPERTY(FooterColor* footerColor READ FooterColorObject CONSTANT)

public:
    static constexpr const char* VIDEO_SURFACE = "videoSurface";  // focused: OK reaches no button
    // How long the footer stays after a channel change, seconds.
    static constexpr double SHOW_FOOTER_TIME = 4.0;
    // How long an outside tap cannot close a just-opened channel list, seconds.
    static constexpr double OPEN_CHANNELS_LIST_DELAY = 1.0;

    explicit TvPlayerPanel(QObject* parent = nullptr);
    ~TvPlayerPanel() override;

    // ---- Channel changes ----
    // Plays the channel with that row id unless it is the active one already.
    void OnChannelSelect(int channelId);
    // Keep the zapping order in step with the channel list's favourite edits.
    void AddFavoriteChannel(int position, const ChannelModel& channelModel);
    void RemoveFavoriteChannel(int id);
    // Index of the first entry with that id; 0 when there is none.
    int FindChannelPositionById(int channelId) const;
    Q_INVOKABLE void NextChannel();
    Q_INVOKABLE void PreviousChannel();
    // Back to the channel watched before the active one (the remote's
    // last-channel key, a typed "0"); nothing when there is none.
    Q_INVOKABLE void OnPreviousChannelClick();
    // Aborts the stream-address request if it is still pending.
    void AbortRequest();

    // ---- Footer ----
    // Refills the footer from the playing channel and shows it for SHOW_FOOTER_TIME.
    void UpdateFooter();
    // The same; with `deferEpg` the now and next lines wait for the picture.
    void UpdateFooter(bool deferEpg);
    // OK: toggles the footer, which then stays until OK again or a channel change.
    Q_INVOKABLE void ShowHideFooter();
    Q_INVOKABLE void OpenChannelListMenu();

    // ---- Touch and buttons ----
    Q_INVOKABLE void OnSwipeUp();
    Q_INVOKABLE void OnSwipeDown();
    Q_INVOKABLE void OnSwipeRight();
    Q_INVOKABLE void OnBackButtonClick();
    Q_INVOKABLE void OnTvGuideClick();
    Q_INVOKABLE void OnHideChannelListClick();
    // The cast button (touch): the cast controller's device dialog.
    Q_INVOKABLE void OnCastClick();
    Q_INVOKABLE void OnBackClick();
    Q_INVOKABLE void OpenTvGuide();

    // ---- State ----
    const std::vector<ChannelModel>& ChannelList() const;
    int ActiveChannelPosition() const;
    qint64 CurrentChannelsUpdateTime() const;
    bool IsPanelStarted() const { return _isStarted; }
    bool IsChannelListOpen() const;
    bool IsAllowedToCloseChannelMenu() const { return _allowToCloseChannelMenu; }
    TvPlayerChannelList* ChannelListOverlay() const { return _tvPlayerChannelList; }
    FooterColor* GetFooterColor() const { return _footerColor; }
    QString PositionText() const { return _positionText; }
    QString ChannelNameText() const { return _channelNameText; }
    PictureElement* LogoImage() const { return _logoImage; }
    TvPlayerEpgManager* EpgManager() const { return _tvPlayerEpgManager; }
    InputChannelPosition* ChannelPositionInput() const { return _inputChannelPosition; }
    StreamInfoOverlay* StreamInfo() const { return _streamInfo; }
    PointerIdle* Pointer() const { return _pointer; }
    // Info key: shows or hides the stream information card.
    Q_INVOKABLE void ToggleStreamInfo();
    bool IsFooterVisible() const { return _footerVisible; }
    bool IsLoadingIconVisible() const;
    bool IsReconnecting() const;
    double NowProgress() const { return _nowProgress; }
    // The screen's player (the playback's, the shared one unless set before set-up).
    VideoPlayer* MediaPlayer() const;
    void SetMediaPlayer(VideoPlayer* player);
    // The group's navigator and playback (set before set-up; without them the
    // screen makes its own).
    void SetChannelNavigator(ChannelNavigator* navigator);
    void SetPlayback(ChannelPlayback* playback);
    ChannelNavigator* Navigator();
    ChannelPlayback* Playback();
    // The data manager finished loading line-up and guide.
    void OnDataLoadCallback();
    void OnStoredDataFallback();

Q_SIGNALS:
    void footerChanged();
    void footerVisibleChanged();
    void loadingIconVisibleChanged();
    void nowProgressChanged();
    void mediaPlayerChanged();
    void channelListOpenChanged();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PictureElement* LogoImageObject() const;
    TvPlayerEpgManager* EpgManagerObject() const;
    InputChannelPosition* InputChannelPositionObject() const;
    VideoPlayer* MediaPlayerObject() const;
    ChannelPlayback* PlaybackObject() const;
    StreamInfoOverlay* StreamInfoObject() const;
    PointerIdle* PointerObject() const;
    QuibApiManager* DataManagerObject() const;
    TvPlayerChannelList* ChannelListObject() const;
    FooterColor* FooterColorObject() const;
    static bool IsCastConnected();

    void UpdateChannel();
    void TuneActiveChannel();
    void ResumePlayback();
    void OnPictureUp();
    void FillEpg();
    void OpenTvGuideIfAvailable();
    void SetFooterVisible(bool visible);
    void SetFooterTexts(const QString& position, const QString& name);
    void RefreshProgress();
    void ShowFooter(bool fillEpgNow);

    QPointer<ChannelNavigator> _navigator;
    QPointer<ChannelPlayback> _playback;
    QPointer<VideoPlayer> _pendingPlayer;
    QPointer<QuibApiManager> _dataManager;
    TvPlayerChannelList* _tvPlayerChannelList;
    TvPlayerEpgManager* _tvPlayerEpgManager;
    FooterColor* _footerColor;
    InputChannelPosition* _inputChannelPosition;
    PictureElement* _logoImage;
    StreamInfoOverlay* _streamInfo;
    PointerIdle* _pointer;
    QString _positionText;
    QString _channelNameText;
    bool _footerVisible = false;
    // The footer's now and next wait for the zap's first picture.
    bool _epgPending = false;
    double _nowProgress = -1;
    double _showFooterTime = SHOW_FOOTER_TIME;
    RequestHandlePtr _loadLogoRequest;
    bool _allowToCloseChannelMenu = true;
    bool _isStarted = false;
};

}  // namespace com::fendo::quib::tv
