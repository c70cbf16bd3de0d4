#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "session/OrbApiListener.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class OrbApiManager;
class ShowMessageDialog;
class ValidationInputField;

// The sign-in screen: user name and password (validated while typing), sign
// in, register, and the device address and app version for support. Back
// quits the app from here. Sign-in runs the sign-in chain; a success opens
// the main group, a failure shows its message in the message dialog.
class SignInPanel : public UiLayer, public OrbApiListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("ui/ShowMessageDialog.h")
    Q_MOC_INCLUDE("screens/ValidationInputField.h")
    Q_PROPERTY(ValidationInputField* usernameField READ UsernameFieldObject CONSTANT)
    Q_PROPERTY(ValidationInputField* passwordField READ PasswordFieldObject CONSTANT)
    Q_PROPERTY(QString macAddressText READ MacAddressText NOTIFY supportTextChanged)
    Q_PROPERTY(QString appVersionText READ AppVersionText NOTIFY supportTextChanged)
    Q_PROPERTY(ShowMessageDialog* showMessageDialog READ ShowMessageDialogObject CONSTANT)
    Q_PROPERTY(UiLayer* loadingDialog READ LoadingDialogObject CONSTANT)

public:
    static constexpr const char* FIRST_FIELD = "usernameField";
    static constexpr const char* SIGN_IN_BUTTON = "signInButton";
    static constexpr const char* REGISTER_BUTTON = "registerButton";
    // Delay between a language change and the error lines following it.
    static constexpr double UPDATE_ERROR_LANGUAGE_DELAY = 0.05;

    explicit SignInPanel(QObject* parent = nullptr);
    ~SignInPanel() override;

    ValidationInputField* UsernameField() const { return _usernameInputField; }
    ValidationInputField* PasswordField() const { return _passwordInputField; }
    QString MacAddressText() const { return _macAddressText; }
    QString AppVersionText() const { return _appVersionText; }
    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }
    UiLayer* LoadingDialog() const { return _loadingDialog; }

    Q_INVOKABLE void OnSignInClick();
    Q_INVOKABLE void OnRegisterClick();
    // Bound to the interface language: the error lines follow 0.05 s later.
    Q_INVOKABLE void UpdateInputErrorLanguage();

    void OnUserNotExists() override;
    void OnSuccessLogin() override;
    void OnRequestError(const QString& message) override;

Q_SIGNALS:
    void supportTextChanged();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    ValidationInputField* UsernameFieldObject() const;
    ValidationInputField* PasswordFieldObject() const;
    ShowMessageDialog* ShowMessageDialogObject() const;
    UiLayer* LoadingDialogObject() const;
    void ShowMessage(const QString& message);

    ValidationInputField* _usernameInputField;
    ValidationInputField* _passwordInputField;
    ShowMessageDialog* _showMessageDialog;
    UiLayer* _loadingDialog;
    std::unique_ptr<OrbApiManager> _orbApiManager;
    QString _macAddressText;
    QString _appVersionText;
};

}  // namespace com::fendo::quib::tv
