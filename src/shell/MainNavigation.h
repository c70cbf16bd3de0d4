#pragma once
#include <QPointer>
#include <QString>

#include "device/Singleton.h"
#include "engine/Component.h"
#include "ui/MainNavigator.h"

namespace com::fendo::quib::tv {

class UiLayer;
class HomePanel;
class SettingListPanel;
class SettingParametersPanel;
class AccountInfoPanel;
class TvPlayerPanel;
class TvGuidePanel;
class DebugSettings;
class QuibWebView;
class LoginDTO;

// The navigator of the main group. It switches a fixed set of screens on and
// off; it keeps no history (every Back target is fixed by the screens).
// Arrangements: Home (home, news feed, ticker, menu collapsed and inert),
// Menu, Parameters, Account information (each one step over the previous),
// Player only, Guide only. Switches to Home, Player and Guide pass through
// ClearAll, so these never overlap.
//
// The group's layout (MainScene) creates the screens and hands them over
// with SetScreens; the navigator never creates screens itself.
class MainNavigation : public Component, public Singleton<MainNavigation>, public MainNavigator {
    Q_OBJECT

public:
    struct Screens {
        UiLayer* applicationGroup = nullptr;  // root layer; web pages open inside it
        HomePanel* homePanel = nullptr;
        SettingListPanel* settingListPanel = nullptr;
        SettingParametersPanel* settingParametersPanel = nullptr;
        Component* feedMessagePanel = nullptr;
        AccountInfoPanel* accountInfoPanel = nullptr;
        TvPlayerPanel* tvPlayerPanel = nullptr;
        Component* mediaRssFeedPanel = nullptr;
        TvGuidePanel* tvGuidePanel = nullptr;
        DebugSettings* debugSettings = nullptr;
    };

    explicit MainNavigation(QObject* parent = nullptr);
    ~MainNavigation() override;

    void SetScreens(const Screens& screens);
    const Screens& GetScreens() const { return _screens; }

    Q_INVOKABLE void ClearAll();
    Q_INVOKABLE void OpenHomePanel() override;
    Q_INVOKABLE void OpenTvPlayerPanel() override;
    Q_INVOKABLE void OpenTvGuidePanel(bool isShowGroups) override;
    Q_INVOKABLE void OpenSettingListPanel() override;
    Q_INVOKABLE void CloseSettingListPanel() override;
    Q_INVOKABLE void OpenSettingParametersPanel() override;
    Q_INVOKABLE void CloseSettingParametersPanel() override;
    // Fills the account information from the login record and shows it.
    void OpenAccountInfoPanel(const LoginDTO& loginDto) override;
    // With the session's login record (AuthUtils::GetLoginDto).
    Q_INVOKABLE void OpenAccountInfoPanel();
    // The account information's close button: back to the parameters screen.
    Q_INVOKABLE void CloseAccountInfoPanel() override;
    Q_INVOKABLE void OpenParamsOnLoginError() override;
    Q_INVOKABLE void OpenMyAccountUrl() override;
    QString GetMyAccountUrl() const;
    Q_INVOKABLE void OpenHelpUrl() override;
    QuibWebView* OpenInWebView(const QString& url, const QString& title, bool closeOnPause);
    Q_INVOKABLE void ShowDebugSettings(bool isShow) override;

    // The arrangement now shown, for diagnostics and tests: "Home", "Menu",
    // "Parameters", "AccountInfo", "Player", "Guide" or "" (none of these).
    QString CurrentArrangement() const;

protected:
    void OnDestroy() override { Retire(); }

private:
    static void Show(Component* screen, bool visible);

    Screens _screens;
};

}  // namespace com::fendo::quib::tv
