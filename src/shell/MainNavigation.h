#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "device/Singleton.h"
#include "engine/Component.h"
#include "shell/LayerArrangements.h"
#include "ui/MainNavigator.h"

namespace com::fendo::quib::tv {

class QuibWebView;
class LoginDTO;

// The navigator of the main group. Its arrangements are rows of a table
// (Arrangements(): which of the group's layers are shown and which take
// input, step by step); it keeps no history (every Back target is fixed by
// the screens). Arrangements: Home (home, news feed, ticker, menu collapsed
// and inert), Menu, Parameters, AccountInfo (each one step over the
// previous), Player only, Guide only. Home, Player and Guide start with the
// Clear row, so these never overlap.
//
// The group's layout (MainScene) creates the screens and hands them over by
// name with SetLayers; the navigator never creates screens itself.
class MainNavigation : public Component, public Singleton<MainNavigation>, public MainNavigator {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    explicit MainNavigation(QObject* parent = nullptr);
    ~MainNavigation() override;

    // The rows the navigator runs; each names layers of the group's list.
    static const std::vector<Arrangement>& Arrangements();

    // The group's layers; `root` is the group, inside which web pages open.
    void SetLayers(std::vector<SceneLayer> layers, UiLayer* root = nullptr);
    const std::vector<SceneLayer>& Layers() const { return _arrangements.Layers(); }
    // The screen of that type (null when the group has none).
    template <typename T>
    T* Screen() const {
        return _arrangements.Find<T>();
    }
    // Runs the named row of the table; false for a name it does not hold.
    Q_INVOKABLE bool Arrange(const QString& name) override;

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
    LayerArrangements _arrangements;
    UiLayer* _root = nullptr;
};

}  // namespace com::fendo::quib::tv
