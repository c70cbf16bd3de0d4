#include "shell/MainScene.h"

#include "cast/CastController.h"
#include "cast/CastDeviceDialog.h"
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
    : SceneGroup(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN), parent), _navigation(new MainNavigation(this)) {
    // The group's data manager; its dialogs come last (below).
    auto* manager = new QuibApiManager(this);
    // Casting first: the playback component connects to the cast session when it is made.
    _castController = new CastController(this);
    // One zapping order and one use of the shared player for the group's screens.
    _channelNavigator = new ChannelNavigator(this);
    _channelPlayback = new ChannelPlayback(this);
    auto* home = new HomePanel(this);
    home->SetChannelNavigator(_channelNavigator);
    home->SetPlayback(_channelPlayback);
    manager->SetUpdateAppDialog(home->GetUpdateAppDialog());
    auto* feed = new MediaRssFeedPanel(this);
    auto* ticker = new FeedMessagePanel(this);
    auto* player = new TvPlayerPanel(this);
    player->SetChannelNavigator(_channelNavigator);
    player->SetPlayback(_channelPlayback);
    auto* guide = new TvGuidePanel(this);
    guide->SetPlayback(_channelPlayback);
    // The parameters before the menu: they slide out from under it.
    auto* parameters = new SettingParametersPanel(this);
    auto* menu = new SettingListPanel(this);
    auto* accountInfo = new AccountInfoPanel(this);
    auto* keyLog = new KeyLog(this);
    auto* debugSettings = new DebugSettings(keyLog, this);
    auto* goSettings = new GoSettingsDialog(this);
    _dataLoadingDialog = new DataLoadingDialog(this);
    _dataLoadingDialog->setObjectName(QStringLiteral("DataManagerLoadingDialog"));
    _dataLoadingDialog->SetActive(false);
    _showMessageDialog = new ShowMessageDialog(this);
    _showMessageDialog->setObjectName(QStringLiteral("DataManagerMessageDialog"));
    manager->SetDataLoadingDialog(_dataLoadingDialog);
    manager->SetShowMessageDialog(_showMessageDialog);
    // Home takes no keys while one of them is shown.
    home->SetDataManagerDialogs(_dataLoadingDialog, _showMessageDialog);

    const auto named = [](const char* objectName) {
        return QVariantMap{{QStringLiteral("objectName"), QString::fromLatin1(objectName)}};
    };
    // The names are those of MainNavigation's arrangements; the views draw in
    // the router's stacking order (SceneGroup::StackingOrder), whatever the order here.
    SetLayers({
        {QStringLiteral("home"), home, QStringLiteral("HomeView")},
        {QStringLiteral("feed"), feed, QStringLiteral("MediaRssFeedView")},
        {QStringLiteral("ticker"), ticker, QStringLiteral("FeedTickerView")},
        {QStringLiteral("player"),
         player,
         QStringLiteral("PlayerView"),
         {{QStringLiteral("cast"), QVariant::fromValue<QObject*>(_castController)}}},
        {QStringLiteral("guide"), guide, QStringLiteral("GuideView")},
        {QStringLiteral("parameters"), parameters, QStringLiteral("SettingParametersView")},
        {QStringLiteral("menu"), menu, QStringLiteral("SettingListView")},
        {QStringLiteral("accountInfo"), accountInfo, QStringLiteral("AccountInfoView")},
        {QStringLiteral("debugSettings"), debugSettings, QStringLiteral("DebugSettingsView")},
        {QStringLiteral("keyLog"), keyLog, QStringLiteral("KeyLogView")},
        {QStringLiteral("castDevices"), _castController->Dialog(), QStringLiteral("CastDeviceDialogView"),
         named("castDeviceDialog")},
        {QStringLiteral("goSettings"), goSettings, QStringLiteral("GoSettingsDialogView")},
        // The application-update dialog of the home screen, over the panels beside it.
        {QStringLiteral("updateApp"), home->GetUpdateAppDialog(), QStringLiteral("UpdateAppDialogView"),
         named("updateAppDialog")},
        // The data manager's dialogs, over whichever arrangement is shown.
        {QStringLiteral("dataManagerLoading"), _dataLoadingDialog, QStringLiteral("DataLoadingDialogView"),
         named("dataManagerLoadingDialog")},
        {QStringLiteral("dataManagerMessage"), _showMessageDialog, QStringLiteral("MessageDialogView"),
         named("dataManagerMessageDialog")},
    });
    _navigation->SetLayers(Layers(), this);
    _navigation->OpenHomePanel();
}

}  // namespace com::fendo::quib::tv
