#include "screens/SignInPanel.h"

#include "engine/BuildSettings.h"
#include "input/AppInputWrapper.h"
#include "screens/AuthNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/ShowMessageDialog.h"
#include "screens/StringConstants.h"
#include "storage/AppPrefs.h"

namespace com::fendo::quib::tv {

SignInPanel::SignInPanel(QObject* parent) : UiLayer(parent), _showMessageDialog(new ShowMessageDialog(this)) {
    setObjectName(QStringLiteral("SignInPanel"));
    _username = AppPrefs::GetUsername();
    _password = AppPrefs::GetPassword();
}

QObject* SignInPanel::ShowMessageDialogObject() const { return _showMessageDialog; }

void SignInPanel::SetUsername(const QString& value) {
    if (value == _username) return;
    _username = value;
    Q_EMIT usernameChanged();
}

void SignInPanel::SetPassword(const QString& value) {
    if (value == _password) return;
    _password = value;
    Q_EMIT passwordChanged();
}

QString SignInPanel::MacAddressText() const { return AppPrefs::GetMacAddress(); }

QString SignInPanel::AppVersionText() const {
    return QStringLiteral("%1 (build %2)").arg(BuildSettings::VersionName()).arg(BuildSettings::VersionCode());
}

void SignInPanel::OnEnable() {
    ScreenInput::SetAllowExitToHome(true);
    RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_FIELD));
}

void SignInPanel::OnDisable() { ScreenInput::SetAllowExitToHome(false); }

void SignInPanel::OnSignInClick() {
    _showMessageDialog->ShowPanel(StringConstants::ERROR_NOT_IMPLEMENTED(),
                                  [this] { RequestFocus(QStringLiteral("signInButton")); });
}

void SignInPanel::OnRegisterClick() {
    if (auto* navigation = AuthNavigation::Instance()) navigation->OpenCreateAccountPanel();
}

}  // namespace com::fendo::quib::tv
