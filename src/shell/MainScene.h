#pragma once
#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

class CastController;
class ChannelNavigator;
class ChannelPlayback;
class DataLoadingDialog;
class MainNavigation;
class ShowMessageDialog;
class UiLayer;

// The main group's layout: its navigator, screens and dialogs. Opens on the
// home arrangement. The data manager's loading and message dialogs belong to
// the group, not to one screen: a reload or a failed sign-in started from the
// player or the guide shows them over that arrangement too; they are Dialog
// layers, so nothing under them takes keys while one shows.
class MainScene : public SceneGroup {
    Q_OBJECT
    Q_PROPERTY(QObject* mainNavigation READ MainNavigationObject CONSTANT)
    Q_PROPERTY(QObject* homePanel READ HomePanelObject CONSTANT)
    Q_PROPERTY(QObject* mediaRssFeedPanel READ MediaRssFeedPanelObject CONSTANT)
    Q_PROPERTY(QObject* feedMessagePanel READ FeedMessagePanelObject CONSTANT)
    Q_PROPERTY(QObject* tvPlayerPanel READ TvPlayerPanelObject CONSTANT)
    Q_PROPERTY(QObject* tvGuidePanel READ TvGuidePanelObject CONSTANT)
    Q_PROPERTY(QObject* settingListPanel READ SettingListPanelObject CONSTANT)
    Q_PROPERTY(QObject* settingParametersPanel READ SettingParametersPanelObject CONSTANT)
    Q_PROPERTY(QObject* accountInfoPanel READ AccountInfoPanelObject CONSTANT)
    Q_PROPERTY(QObject* keyLog READ KeyLogObject CONSTANT)
    Q_PROPERTY(QObject* debugSettings READ DebugSettingsObject CONSTANT)
    Q_PROPERTY(QObject* goSettingsDialog READ GoSettingsDialogObject CONSTANT)
    Q_PROPERTY(QObject* dataLoadingDialog READ DataLoadingDialogObject CONSTANT)
    Q_PROPERTY(QObject* showMessageDialog READ ShowMessageDialogObject CONSTANT)
    Q_PROPERTY(QObject* channelNavigator READ ChannelNavigatorObject CONSTANT)
    Q_PROPERTY(QObject* channelPlayback READ ChannelPlaybackObject CONSTANT)
    Q_PROPERTY(QObject* castController READ CastControllerObject CONSTANT)

public:
    explicit MainScene(QObject* parent = nullptr);
    QUrl ViewUrl() const override;

    MainNavigation* Navigation() const { return _navigation; }
    DataLoadingDialog* GetDataLoadingDialog() const { return _dataLoadingDialog; }
    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }
    // Shared by the player, the channel list, the guide and home.
    ChannelNavigator* GetChannelNavigator() const { return _channelNavigator; }
    ChannelPlayback* GetChannelPlayback() const { return _channelPlayback; }
    CastController* GetCastController() const { return _castController; }

private:
    QObject* MainNavigationObject() const;
    QObject* HomePanelObject() const;
    QObject* MediaRssFeedPanelObject() const;
    QObject* FeedMessagePanelObject() const;
    QObject* TvPlayerPanelObject() const;
    QObject* TvGuidePanelObject() const;
    QObject* SettingListPanelObject() const;
    QObject* SettingParametersPanelObject() const;
    QObject* AccountInfoPanelObject() const;
    QObject* KeyLogObject() const;
    QObject* DebugSettingsObject() const;
    QObject* GoSettingsDialogObject() const;
    QObject* DataLoadingDialogObject() const;
    QObject* ShowMessageDialogObject() const;
    QObject* ChannelNavigatorObject() const;
    QObject* ChannelPlaybackObject() const;
    QObject* CastControllerObject() const;

    MainNavigation* _navigation;
    QObject* _keyLog;
    QObject* _goSettingsDialog;
    DataLoadingDialog* _dataLoadingDialog;
    ShowMessageDialog* _showMessageDialog;
    ChannelNavigator* _channelNavigator = nullptr;
    ChannelPlayback* _channelPlayback = nullptr;
    CastController* _castController = nullptr;
};

}  // namespace com::fendo::quib::tv
