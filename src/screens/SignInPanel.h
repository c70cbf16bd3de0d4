#pragma once
#include <QString>

#include "screens/UiLayer.h"

namespace com::fendo::quib::tv {

class ShowMessageDialog;

// The sign-in screen: user name and password, sign in, register, and the
// device address and app version for support. Back quits the app from here.
// The sign-in chain and the field validation are filled in by the sign-in
// screens' work; this screen holds the form and leads to its neighbours.
class SignInPanel : public UiLayer {
    Q_OBJECT
    Q_PROPERTY(QString username READ Username WRITE SetUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ Password WRITE SetPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString macAddressText READ MacAddressText CONSTANT)
    Q_PROPERTY(QString appVersionText READ AppVersionText CONSTANT)
    Q_PROPERTY(QObject* showMessageDialog READ ShowMessageDialogObject CONSTANT)

public:
    static constexpr const char* FIRST_FIELD = "usernameField";

    explicit SignInPanel(QObject* parent = nullptr);

    QString Username() const { return _username; }
    void SetUsername(const QString& value);
    QString Password() const { return _password; }
    void SetPassword(const QString& value);
    QString MacAddressText() const;
    QString AppVersionText() const;

    Q_INVOKABLE void OnSignInClick();
    Q_INVOKABLE void OnRegisterClick();
    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }

Q_SIGNALS:
    void usernameChanged();
    void passwordChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    QObject* ShowMessageDialogObject() const;

    QString _username;
    QString _password;
    ShowMessageDialog* _showMessageDialog;
};

}  // namespace com::fendo::quib::tv
