#include "shell/MainNavigation.h"

#include <QUrl>

#include "api/LoginDTO.h"
#include "device/UtilsMessage.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "guide/TvGuidePanel.h"
#include "player/TvPlayerPanel.h"
#include "screens/AccountInfoPanel.h"
#include "screens/DebugSettings.h"
#include "screens/HomePanel.h"
#include "screens/QuibWebView.h"
#include "screens/SettingListPanel.h"
#include "screens/SettingParametersPanel.h"
#include "session/AuthUtils.h"
#include "storage/AppPrefs.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

MainNavigation::MainNavigation(QObject* parent) : Component(parent) { setObjectName(QStringLiteral("MainNavigation")); }

MainNavigation::~MainNavigation() = default;

void MainNavigation::SetScreens(const Screens& screens) { _screens = screens; }

void MainNavigation::Show(Component* screen, bool visible) {
    if (screen) screen->SetActive(visible);
}

void MainNavigation::ClearAll() {
    Show(_screens.homePanel, false);
    Show(_screens.settingListPanel, false);
    Show(_screens.settingParametersPanel, false);
    Show(_screens.accountInfoPanel, false);
    Show(_screens.tvPlayerPanel, false);
    Show(_screens.mediaRssFeedPanel, false);
    Show(_screens.feedMessagePanel, false);
    Show(_screens.tvGuidePanel, false);
}

void MainNavigation::OpenHomePanel() {
    ClearAll();
    if (_screens.homePanel) _screens.homePanel->SetInteractable(true);
    Show(_screens.homePanel, true);
    Show(_screens.mediaRssFeedPanel, true);
    Show(_screens.feedMessagePanel, true);
    Show(_screens.settingListPanel, true);
    if (_screens.settingListPanel) _screens.settingListPanel->SetInteractable(false);
}

void MainNavigation::OpenTvPlayerPanel() {
    ClearAll();
    Show(_screens.tvPlayerPanel, true);
}

void MainNavigation::OpenTvGuidePanel(bool isShowGroups) {
    ClearAll();
    Show(_screens.tvGuidePanel, true);
    if (isShowGroups && _screens.tvGuidePanel) _screens.tvGuidePanel->ShowGroupDialog();
}

// The menu slides over the home screen, which stays on screen (its live
// preview keeps playing) but takes no input while the menu is open.
void MainNavigation::OpenSettingListPanel() {
    if (_screens.homePanel) _screens.homePanel->SetInteractable(false);
    Show(_screens.settingParametersPanel, true);
    if (_screens.settingParametersPanel) _screens.settingParametersPanel->SetInteractable(false);
    if (_screens.settingListPanel) {
        _screens.settingListPanel->SetInteractable(true);
        _screens.settingListPanel->ShowPanel();
    }
}

void MainNavigation::CloseSettingListPanel() {
    if (_screens.settingListPanel) _screens.settingListPanel->ClosePanel();
    Show(_screens.settingParametersPanel, false);
    if (_screens.settingListPanel) _screens.settingListPanel->SetOpenEntry(QString());
    if (_screens.homePanel) {
        _screens.homePanel->ShowPanel();
        _screens.homePanel->SetInteractable(true);
    }
}

void MainNavigation::OpenSettingParametersPanel() {
    if (_screens.settingListPanel) {
        _screens.settingListPanel->SetInteractable(false);
        _screens.settingListPanel->SetOpenEntry(QString::fromLatin1(SettingListPanel::PARAMETERS_ENTRY));
    }
    if (_screens.settingParametersPanel) _screens.settingParametersPanel->ShowPanel();
}

void MainNavigation::CloseSettingParametersPanel() {
    if (_screens.settingParametersPanel) _screens.settingParametersPanel->ClosePanel();
    if (_screens.settingListPanel) {
        _screens.settingListPanel->SetOpenEntry(QString());
        _screens.settingListPanel->SetInteractable(true);
    }
}

void MainNavigation::OpenAccountInfoPanel(const LoginDTO& loginDto) {
    if (_screens.settingParametersPanel) _screens.settingParametersPanel->SetInteractable(false);
    if (_screens.accountInfoPanel) _screens.accountInfoPanel->ShowPanel(loginDto);
}

void MainNavigation::OpenAccountInfoPanel() { OpenAccountInfoPanel(AuthUtils::GetLoginDto()); }

void MainNavigation::CloseAccountInfoPanel() {
    Show(_screens.accountInfoPanel, false);
    if (_screens.settingParametersPanel) _screens.settingParametersPanel->SetInteractable(true);
}

void MainNavigation::OpenParamsOnLoginError() {
    ClearAll();
    Show(_screens.mediaRssFeedPanel, true);
    Show(_screens.feedMessagePanel, true);
    Show(_screens.settingListPanel, true);
    OpenSettingListPanel();
    OpenSettingParametersPanel();
}

QString MainNavigation::GetMyAccountUrl() const {
    const auto encode = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    return BuildSettings::AccountPageUrl() +
           QStringLiteral("misc/light-rest/?action=login&username=%1&password=%2&api_key=%3")
               .arg(encode(AppPrefs::GetUsername()), encode(AppPrefs::GetPassword()),
                    encode(BuildSettings::AccountApiKey()));
}

void MainNavigation::OpenMyAccountUrl() {
    const QString url = GetMyAccountUrl();
    // The address carries the credentials in its query: never over plain HTTP.
    if (QUrl(url).scheme() != QLatin1String("https")) {
        Log::Warning(QStringLiteral("Account page refused: not an HTTPS address: %1").arg(Log::MaskSecrets(url)));
        Utils::ShowMessage(StringConstants::NOT_AVAILABLE_FOR_NOW());
        return;
    }
    OpenInWebView(url, StringConstants::TITLE_MY_ACCOUNT(), false);
}

void MainNavigation::OpenHelpUrl() { OpenInWebView(BuildSettings::HelpUrl(), StringConstants::TITLE_HELP(), true); }

QuibWebView* MainNavigation::OpenInWebView(const QString& url, const QString& title, bool closeOnPause) {
    QObject* parent = _screens.applicationGroup ? static_cast<QObject*>(_screens.applicationGroup) : this;
    return QuibWebView::OpenInWebView(url, title, parent, closeOnPause);
}

void MainNavigation::ShowDebugSettings(bool isShow) {
    Show(_screens.debugSettings, isShow);
    if (_screens.settingListPanel) _screens.settingListPanel->SetInteractable(!isShow);
}

QString MainNavigation::CurrentArrangement() const {
    const auto visible = [](Component* c) { return c && c->IsActiveInHierarchy(); };
    if (visible(_screens.tvPlayerPanel)) return QStringLiteral("Player");
    if (visible(_screens.tvGuidePanel)) return QStringLiteral("Guide");
    if (visible(_screens.accountInfoPanel)) return QStringLiteral("AccountInfo");
    auto* menu = _screens.settingListPanel;
    auto* params = _screens.settingParametersPanel;
    if (params && visible(params) && params->IsExpanded()) return QStringLiteral("Parameters");
    if (menu && visible(menu) && menu->IsExpanded()) return QStringLiteral("Menu");
    if (visible(_screens.homePanel)) return QStringLiteral("Home");
    return QString();
}

}  // namespace com::fendo::quib::tv
