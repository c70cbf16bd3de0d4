import QtQuick
import Quib
import Quib.Shell

// The main group: one view per screen, in drawing order.
Item {
    id: group
    anchors.fill: parent
    readonly property QtObject scene: Shell.scene

    HomeView { anchors.fill: parent; logic: group.scene ? group.scene.homePanel : null }
    MediaRssFeedView { anchors.fill: parent; logic: group.scene ? group.scene.mediaRssFeedPanel : null }
    FeedTickerView { anchors.fill: parent; logic: group.scene ? group.scene.feedMessagePanel : null }
    PlayerView {
        anchors.fill: parent
        logic: group.scene ? group.scene.tvPlayerPanel : null
        cast: group.scene ? group.scene.castController : null
    }
    GuideView { anchors.fill: parent; logic: group.scene ? group.scene.tvGuidePanel : null }
    SettingParametersView { anchors.fill: parent; logic: group.scene ? group.scene.settingParametersPanel : null }
    SettingListView { anchors.fill: parent; logic: group.scene ? group.scene.settingListPanel : null }
    AccountInfoView { anchors.fill: parent; logic: group.scene ? group.scene.accountInfoPanel : null }
    DebugSettingsView { anchors.fill: parent; logic: group.scene ? group.scene.debugSettings : null }
    KeyLogView { anchors.fill: parent; logic: group.scene ? group.scene.keyLog : null }
    CastDeviceDialogView {
        objectName: "castDeviceDialog"
        logic: group.scene && group.scene.castController ? group.scene.castController.dialog : null
    }
    GoSettingsDialogView { logic: group.scene ? group.scene.goSettingsDialog : null }
    // The application-update dialog of the home screen, over the panels beside it.
    UpdateAppDialogView {
        objectName: "updateAppDialog"
        logic: group.scene && group.scene.homePanel ? group.scene.homePanel.updateAppDialog : null
    }
    // The data manager's dialogs, over whichever arrangement is shown.
    DataLoadingDialogView {
        objectName: "dataManagerLoadingDialog"
        logic: group.scene ? group.scene.dataLoadingDialog : null
    }
    MessageDialogView {
        objectName: "dataManagerMessageDialog"
        logic: group.scene ? group.scene.showMessageDialog : null
    }
}
