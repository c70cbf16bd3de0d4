/*
 * Takes the user from stored credentials to the main scene: it fills the fields, checks them,
 * hands them to the API manager and reacts to the outcome. The loading dialog doubles as the
 * "sign-in running" flag, switched on just before the request and off by each of the three outcome
 * methods. Failures show a message whose callback puts the focus on the sign-in button.
 */
#include "screens/SignInPanel.h"

#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "screens/QuibWebView.h"
#include "screens/ValidationInputField.h"
#include "session/AuthUtils.h"
#include "session/OrbApiManager.h"
#include "session/SceneNavigation.h"
#include "storage/AppPrefs.h"
#include "ui/Localization.h"
#include "ui/MainNavigator.h"
#include "ui/ScreenInput.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
const QString kUpdateErrorLanguage = QStringLiteral("update-error-language");
}

SignInPanel::SignInPanel(QObject* parent)
    : UiLayer(parent),
      _usernameInputField(new ValidationInputField(ValidationInputFieldType::UsernameOrEmail,
                                                   QT_TRANSLATE_NOOP("Ui", "Username"), this)),
      _passwordInputField(
          new ValidationInputField(ValidationInputFieldType::Standart, QT_TRANSLATE_NOOP("Ui", "Password"), this)),
      _showMessageDialog(new ShowMessageDialog(this)),
      _loadingDialog(new UiLayer(this)) {
    setObjectName(QStringLiteral("SignInPanel"));
    _loadingDialog->setObjectName(QStringLiteral("SignInLoadingDialog"));
    // Must start inactive, because OnSignInClick takes an active dialog for a running sign-in and
    // returns.
    _loadingDialog->SetActive(false);
    connect(&Localization::Instance(), &Localization::languageChanged, this, [this] {
        _usernameInputField->NotifyLanguageChanged();
        _passwordInputField->NotifyLanguageChanged();
        UpdateInputErrorLanguage();
    });
}

// Defined here, where OrbApiManager is a complete type, as deleting it through a unique_ptr
// requires.
SignInPanel::~SignInPanel() = default;

ValidationInputField* SignInPanel::UsernameFieldObject() const { return _usernameInputField; }
ValidationInputField* SignInPanel::PasswordFieldObject() const { return _passwordInputField; }
ShowMessageDialog* SignInPanel::ShowMessageDialogObject() const { return _showMessageDialog; }
UiLayer* SignInPanel::LoadingDialogObject() const { return _loadingDialog; }

void SignInPanel::Start() {
    _orbApiManager = std::make_unique<OrbApiManager>(this);
    _macAddressText = AuthUtils::GetMacAddress();
    _appVersionText = BuildSettings::VersionText();
    Q_EMIT supportTextChanged();
    _usernameInputField->SetText(AppPrefs::GetUsername());
    _passwordInputField->SetText(AppPrefs::GetPassword());
}

void SignInPanel::OnEnable() {
    _usernameInputField->HideError();
    _passwordInputField->HideError();
    // Paired with OnDisable, so the permission to exit lasts only while this panel is enabled.
    ScreenInput::SetAllowExitToHome(true);
    RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_FIELD));
}

void SignInPanel::OnDisable() { ScreenInput::SetAllowExitToHome(false); }

void SignInPanel::OnDestroy() {
    // The manager is made in Start or on the first sign-in, so it may not exist yet.
    if (_orbApiManager) _orbApiManager->AbortRequests();
}

void SignInPanel::OnSignInClick() {
    if (_loadingDialog->IsActiveSelf()) return;  // a sign-in is already running
    // Both fields show what is wrong with them before anything is sent.
    const bool usernameValid = _usernameInputField->IsInputValid();
    // Held in a variable of its own: with both calls joined by ||, a bad username would end the
    // test early and the password field would not show its error.
    const bool passwordValid = _passwordInputField->IsInputValid();
    if (!usernameValid || !passwordValid) return;
    if (!_orbApiManager) _orbApiManager = std::make_unique<OrbApiManager>(this);
    // Switched on before the request goes out, so an outcome reported at once still finds the
    // dialog to switch off.
    _loadingDialog->SetActive(true);
    _orbApiManager->AuthorizeUser(_usernameInputField->Text(), _passwordInputField->Text());
}

void SignInPanel::OnRegisterClick() {
    if (AppInputWrapper::IsTouchSupported()) {
        // The page belongs to this panel's parent, so its lifetime is not bound to the panel. The
        // final false keeps it open when the application is paused.
        QuibWebView::OpenInWebView(BuildSettings::RegisterUrl(), StringConstants::TITLE_REGISTER(), parent(), false);
    } else if (auto* navigation = AuthNavigator::Current()) {
        navigation->OpenCreateAccountPanel();
    }
}

void SignInPanel::UpdateInputErrorLanguage() {
    // Runs after a delay, so the fields have been told of the new language before their error
    // texts are rebuilt.
    Delay(kUpdateErrorLanguage, UPDATE_ERROR_LANGUAGE_DELAY, [this] {
        _usernameInputField->UpdateErrorMessage();
        _passwordInputField->UpdateErrorMessage();
    });
}

void SignInPanel::ShowMessage(const QString& message) {
    _showMessageDialog->ShowPanel(message, [this] { RequestFocus(QString::fromLatin1(SIGN_IN_BUTTON)); });
}

void SignInPanel::OnUserNotExists() {
    // Without this the dialog would stay active and block the next attempt in OnSignInClick.
    _loadingDialog->SetActive(false);
    ShowMessage(StringConstants::ERROR_INVALID_USERNAME_PASSWORD());
}

void SignInPanel::OnRequestError(const QString& message) {
    _loadingDialog->SetActive(false);
    ShowMessage(message);
}

void SignInPanel::OnSuccessLogin() {
    _loadingDialog->SetActive(false);
    SceneNavigation::OpenMainScene();
}

}  // namespace com::fendo::quib::tv
