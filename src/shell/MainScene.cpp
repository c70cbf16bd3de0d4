#include "shell/MainScene.h"

#include "cast/CastController.h"
#include "feed/FeedMessagePanel.h"
#include "feed/MediaRssFeedPanel.h"
#include "guide/TvGuidePanel.h"
#include "player/ChannelNavigator.h"
#include "player/ChannelPlayback.h"
#include "player/TvPlayerPanel.h"
#include "screens/AccountInfoPanel.h"
#include "screens/DebugSettings.h"
#include "screens/GoSettingsDialog.h"
#include "screens/HomePanel.h"
#include "screens/KeyLog.h"
#include "screens/SettingListPanel.h"
#include "screens/SettingParametersPanel.h"
#include "screens/UpdateAppDialog.h"
#include "session/QuibApiManager.h"
#include "session/SceneNavigation.h"
#include "shell/MainNavigation.h"
#include "ui/DataLoadingDialog.h"
#include "ui/ShowMessageDialog.h"

namespace com::fendo::quib::tv {

MainScene::MainScene(QObject* parent)
    : SceneGroup(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN), parent),
      _navigation(new MainNavigation(this)),
      _dataLoadingDialog(new DataLoadingDialog(this)),
      _showMessageDialog(new ShowMessageDialog(this)) {
    _dataLoadingDialog->setObjectName(QStringLiteral("DataManagerLoadingDialog"));
    _dataLoadingDialog->SetActive(false);
    _showMessageDialog->setObjectName(QStringLiteral("DataManagerMessageDialog"));
    // The group's data manager, with the group's dialogs.
    auto* manager = new QuibApiManager(this);
    manager->SetDataLoadingDialog(_dataLoadingDialog);
    manager->SetShowMessageDialog(_showMessageDialog);
    // Casting first: the playback component connects to the cast session when it is made.
    _castController = new CastController(this);
    // One zapping order and one use of the shared player for the group's screens.
    _channelNavigator = new ChannelNavigator(this);
    _channelPlayback = new ChannelPlayback(this);
    auto* home = new HomePanel(this);
    home->SetChannelNavigator(_channelNavigator);
    home->SetPlayback(_channelPlayback);
    // Home takes no keys while one of them is shown.
    home->SetDataManagerDialogs(_dataLoadingDialog, _showMessageDialog);
    manager->SetUpdateAppDialog(home->GetUpdateAppDialog());
    auto* feed = new MediaRssFeedPanel(this);
    auto* ticker = new FeedMessagePanel(this);
    auto* player = new TvPlayerPanel(this);
    player->SetChannelNavigator(_channelNavigator);
    player->SetPlayback(_channelPlayback);
    auto* guide = new TvGuidePanel(this);
    guide->SetPlayback(_channelPlayback);
    auto* menu = new SettingListPanel(this);
    auto* parameters = new SettingParametersPanel(this);
    auto* accountInfo = new AccountInfoPanel(this);
    auto* keyLog = new KeyLog(this);
    _keyLog = keyLog;
    auto* debugSettings = new DebugSettings(keyLog, this);
    _goSettingsDialog = new GoSettingsDialog(this);
    // The screens by the names the navigator's arrangements use.
    _navigation->SetLayers({{QStringLiteral("home"), home},
                            {QStringLiteral("feed"), feed},
                            {QStringLiteral("ticker"), ticker},
                            {QStringLiteral("player"), player},
                            {QStringLiteral("guide"), guide},
                            {QStringLiteral("menu"), menu},
                            {QStringLiteral("parameters"), parameters},
                            {QStringLiteral("accountInfo"), accountInfo},
                            {QStringLiteral("debugSettings"), debugSettings}},
                           this);
    _navigation->OpenHomePanel();
}

QUrl MainScene::ViewUrl() const { return QUrl(QStringLiteral("qrc:/qt/qml/Quib/MainSceneView.qml")); }

QObject* MainScene::MainNavigationObject() const { return _navigation; }
QObject* MainScene::CastControllerObject() const { return _castController; }
QObject* MainScene::HomePanelObject() const { return _navigation->Screen<HomePanel>(); }
QObject* MainScene::MediaRssFeedPanelObject() const { return _navigation->Screen<MediaRssFeedPanel>(); }
QObject* MainScene::FeedMessagePanelObject() const { return _navigation->Screen<FeedMessagePanel>(); }
QObject* MainScene::TvPlayerPanelObject() const { return _navigation->Screen<TvPlayerPanel>(); }
QObject* MainScene::TvGuidePanelObject() const { return _navigation->Screen<TvGuidePanel>(); }
QObject* MainScene::SettingListPanelObject() const { return _navigation->Screen<SettingListPanel>(); }
QObject* MainScene::SettingParametersPanelObject() const { return _navigation->Screen<SettingParametersPanel>(); }
QObject* MainScene::AccountInfoPanelObject() const { return _navigation->Screen<AccountInfoPanel>(); }
QObject* MainScene::KeyLogObject() const { return _keyLog; }
QObject* MainScene::DebugSettingsObject() const { return _navigation->Screen<DebugSettings>(); }
QObject* MainScene::GoSettingsDialogObject() const { return _goSettingsDialog; }
QObject* MainScene::DataLoadingDialogObject() const { return _dataLoadingDialog; }
QObject* MainScene::ShowMessageDialogObject() const { return _showMessageDialog; }
QObject* MainScene::ChannelNavigatorObject() const { return _channelNavigator; }
QObject* MainScene::ChannelPlaybackObject() const { return _channelPlayback; }

}  // namespace com::fendo::quib::tv
