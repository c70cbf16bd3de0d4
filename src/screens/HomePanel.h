#pragma once
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "platform/VideoPlayer.h"
#include "ui/DataLoadingDialog.h"
#include "ui/ShowMessageDialog.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class ScreenSaverInhibitor;

class ChannelNavigator;
class UpdateAppDialog;
class QuibApiManager;
class ChannelPlayback;
class PointerIdle;

// The home screen of the main group: the live preview of the active channel
// (the player shared with the player screen and the guide) behind the
// watch-now button. Its first appearance starts the loading of line-up and
// guide; a return with stale data loads them again. OK (or the button) opens
// the player, Left (or the menu button) the settings menu; Back quits from
// here, allowed one frame after the screen shows. Its update and loading
// dialogs are Dialog layers: while one of them, one of the data manager's
// (the group shows those over every arrangement) or the loading overlay is
// shown, the screen takes no keys.
class HomePanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("player/PointerIdle.h")
    Q_MOC_INCLUDE("session/QuibApiManager.h")
    Q_MOC_INCLUDE("screens/UpdateAppDialog.h")
    Q_PROPERTY(UiLayer* loadingIconDialog READ LoadingIconDialogObject CONSTANT)
    Q_PROPERTY(UpdateAppDialog* updateAppDialog READ UpdateAppDialogObject CONSTANT)
    Q_PROPERTY(VideoPlayer* mediaPlayer READ MediaPlayerObject NOTIFY mediaPlayerChanged)
    Q_PROPERTY(QuibApiManager* dataManager READ DataManagerObject NOTIFY mediaPlayerChanged)
    Q_PROPERTY(bool loadingIconVisible READ IsLoadingIconVisible NOTIFY loadingIconVisibleChanged)
    Q_PROPERTY(PointerIdle* pointer READ PointerObject CONSTANT)
    Q_PROPERTY(bool logoVisible READ IsLogoVisible NOTIFY logoVisibleChanged)
    Q_PROPERTY(QSizeF screenSize READ ScreenSize WRITE SetScreenSize NOTIFY logoVisibleChanged)
    // What the preview shows: the active channel and its programme on now.
    Q_PROPERTY(QString nowChannelNumber READ NowChannelNumber NOTIFY nowPlayingChanged)
    Q_PROPERTY(QString nowChannelName READ NowChannelName NOTIFY nowPlayingChanged)
    Q_PROPERTY(QString nowProgrammeTime READ NowProgrammeTime NOTIFY nowPlayingChanged)
    Q_PROPERTY(QString nowProgrammeTitle READ NowProgrammeTitle NOTIFY nowPlayingChanged)

public:
    static constexpr const char* WATCH_NOW_BUTTON = "watchNowButton";
    // The service logo shows on portrait-like screens: width / height below this.
    static constexpr double LOGO_MAX_ASPECT = 0.94;

    explicit HomePanel(QObject* parent = nullptr);
    ~HomePanel() override;

    Q_INVOKABLE void ShowPanel();
    // Inert while the settings menu is open over it: the preview keeps
    // playing, keys go to the menu and Back does not quit. Live again, the
    // watch-now button takes the focus and Back quits one frame later.
    void SetInteractable(bool isInteractable) override;
    Q_INVOKABLE void OnWatchNowClick();
    Q_INVOKABLE void OpenMenuOnTouch();
    // Stops the preview and hides the screen `delay` seconds later.
    Q_INVOKABLE void CloseWithDelay(double delay);
    // The data manager finished loading line-up and guide.
    void OnDataLoadCallback();
    // The line-up is stored (the guide may still be loading): the preview starts.
    void OnChannelsLoaded();
    void OnStoredDataFallback();
    // The data manager's loading and message dialogs, owned by the group.
    void SetDataManagerDialogs(DataLoadingDialog* dataLoadingDialog, ShowMessageDialog* showMessageDialog);

    // The screen's rectangle (the logo rule follows it).
    QSizeF ScreenSize() const { return _screenSize; }
    void SetScreenSize(const QSizeF& size);
    static bool IsLogoVisibleFor(double width, double height);

    bool IsLoadingIconVisible() const;
    // The active channel's number and name (empty without a line-up) and the
    // programme running now ("HH:mm – HH:mm" and title; empty when the
    // channel has no guide data or nothing runs). Kept current while the
    // screen shows: a programme that ends gives way to the next.
    QString NowChannelNumber() const { return _nowChannelNumber; }
    QString NowChannelName() const { return _nowChannelName; }
    QString NowProgrammeTime() const { return _nowProgrammeTime; }
    QString NowProgrammeTitle() const { return _nowProgrammeTitle; }
    bool IsLogoVisible() const { return _logoVisible; }
    bool IsPanelStarted() const { return _isPanelStarted; }
    // The preview has shown its first frame since it was last opened.
    bool IsPlayerStarted() const;
    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }
    DataLoadingDialog* GetDataLoadingDialog() const { return _dataLoadingDialog; }
    UpdateAppDialog* GetUpdateAppDialog() const { return _updateAppDialog; }
    UiLayer* GetLoadingIconDialog() const { return _loadingIconDialog; }
    // The preview's player (the playback's, the shared one unless set before set-up).
    VideoPlayer* MediaPlayer() const;
    void SetMediaPlayer(VideoPlayer* player);
    // The group's navigator and playback (set before set-up; without them the
    // screen makes its own).
    void SetChannelNavigator(ChannelNavigator* navigator);
    void SetPlayback(ChannelPlayback* playback);
    ChannelNavigator* Navigator();
    ChannelPlayback* Playback();

Q_SIGNALS:
    void mediaPlayerChanged();
    void loadingIconVisibleChanged();
    void logoVisibleChanged();
    void nowPlayingChanged();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void AllowExitNextFrame();
    UiLayer* LoadingIconDialogObject() const;
    UpdateAppDialog* UpdateAppDialogObject() const;
    PointerIdle* PointerObject() const;
    VideoPlayer* MediaPlayerObject() const;
    QuibApiManager* DataManagerObject() const;
    void OpenMenu();
    void PlayActiveChannel();
    void CloseMedia();
    void ReloadData();
    void UpdateLogo();
    void UpdateNowPlaying();

    QPointer<ShowMessageDialog> _showMessageDialog;
    QPointer<DataLoadingDialog> _dataLoadingDialog;
    UpdateAppDialog* _updateAppDialog;
    UiLayer* _loadingIconDialog;
    PointerIdle* _pointer;
    // Held while the preview plays on this screen.
    ScreenSaverInhibitor* _screenAwake;
    QPointer<ChannelNavigator> _navigator;
    QPointer<ChannelPlayback> _playback;
    QPointer<VideoPlayer> _pendingPlayer;
    bool _isPanelStarted = false;
    bool _logoVisible = false;
    QSizeF _screenSize;
    QString _nowChannelNumber, _nowChannelName, _nowProgrammeTime, _nowProgrammeTitle;
    // Unix time at which the programme line is read again (0: not before a change).
    qint64 _nowPlayingUntil = 0;
};

}  // namespace com::fendo::quib::tv
