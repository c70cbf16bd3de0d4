#pragma once
#include <QtQml/qqmlregistration.h>

#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

class CastController;
class ChannelNavigator;
class ChannelPlayback;
class DataLoadingDialog;
class MainNavigation;
class ShowMessageDialog;

// The main group's layout: its navigator, screens and dialogs, listed as its
// layers (name, component, view). Opens on the home arrangement. The data
// manager's loading and message dialogs belong to the group, not to one
// screen: a reload or a failed sign-in started from the player or the guide
// shows them over that arrangement too; they are Dialog layers, made last, so
// nothing takes keys over them and they draw over every other dialog.
class MainScene : public SceneGroup {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    explicit MainScene(QObject* parent = nullptr);

    MainNavigation* Navigation() const { return _navigation; }
    DataLoadingDialog* GetDataLoadingDialog() const { return _dataLoadingDialog; }
    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }
    // Shared by the player, the channel list, the guide and home.
    ChannelNavigator* GetChannelNavigator() const { return _channelNavigator; }
    ChannelPlayback* GetChannelPlayback() const { return _channelPlayback; }
    CastController* GetCastController() const { return _castController; }

private:
    MainNavigation* _navigation;
    DataLoadingDialog* _dataLoadingDialog = nullptr;
    ShowMessageDialog* _showMessageDialog = nullptr;
    ChannelNavigator* _channelNavigator = nullptr;
    ChannelPlayback* _channelPlayback = nullptr;
    CastController* _castController = nullptr;
};

}  // namespace com::fendo::quib::tv
