#pragma once
class QString;

namespace com::fendo::quib::tv {

class LoginDTO;

// What the main group's screens ask of the group's navigator. The shell's
// MainNavigation implements it; screens reach the live one through Current()
// and never see the shell.
class MainNavigator {
public:
    virtual ~MainNavigator();

    // The live main group's navigator; null outside the main group.
    static MainNavigator* Current();

    // Runs the arrangement of that name (a row of the navigator's table); a
    // new screen is opened this way without a method of its own here. False
    // for a name the table does not hold.
    virtual bool Arrange(const QString& name) = 0;
    virtual void OpenHomePanel() = 0;
    virtual void OpenTvPlayerPanel() = 0;
    virtual void OpenTvGuidePanel(bool isShowGroups) = 0;
    virtual void OpenSettingListPanel() = 0;
    virtual void CloseSettingListPanel() = 0;
    virtual void OpenSettingParametersPanel() = 0;
    virtual void CloseSettingParametersPanel() = 0;
    virtual void OpenAccountInfoPanel(const LoginDTO& loginDto) = 0;
    virtual void CloseAccountInfoPanel() = 0;
    virtual void OpenParamsOnLoginError() = 0;
    virtual void OpenMyAccountUrl() = 0;
    virtual void OpenHelpUrl() = 0;
    virtual void ShowDebugSettings(bool isShow) = 0;

protected:
    MainNavigator();
    // Leaves Current() (its group is on its way out).
    void Retire();
};

// The same for the sign-in group (the shell's AuthNavigation).
class AuthNavigator {
public:
    virtual ~AuthNavigator();

    // The live sign-in group's navigator; null outside the sign-in group.
    static AuthNavigator* Current();

    virtual bool Arrange(const QString& name) = 0;
    virtual void OpenSignInPanel() = 0;
    virtual void OpenCreateAccountPanel() = 0;
    virtual void OpenWelcomePanel() = 0;

protected:
    AuthNavigator();
    void Retire();
};

}  // namespace com::fendo::quib::tv
