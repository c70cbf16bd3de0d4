/*
 * Signs in with the credentials kept in AppPrefs and moves on to the main scene or back to
 * sign-in. OnContinueClick raises the loading layer and starts AuthorizeUser with this panel as
 * the listener; the outcome comes back through one of the On... callbacks. The loading layer
 * doubles as the "request running" flag, so each of those callbacks has to take it down again.
 */
#include "screens/WelcomePanel.h"

#include "session/OrbApiManager.h"
#include "session/SceneNavigation.h"
#include "storage/AppPrefs.h"
#include "ui/MainNavigator.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

WelcomePanel::WelcomePanel(QObject* parent)
    : UiLayer(parent), _showMessageDialog(new ShowMessageDialog(this)), _loadingDialog(new UiLayer(this)) {
    setObjectName(QStringLiteral("WelcomePanel"));
    _loadingDialog->setObjectName(QStringLiteral("WelcomeLoadingDialog"));
    _loadingDialog->SetLayerKind(LayerKind::Dialog);
    _loadingDialog->SetActive(false);
    // The panel is created inactive, with Back already bound; ShowPanel is what activates it.
    SetKeymap({{UiAction::Back, [this] { OnBackClick(); }}});
    SetActive(false);
}

WelcomePanel::~WelcomePanel() = default;

ShowMessageDialog* WelcomePanel::ShowMessageDialogObject() const { return _showMessageDialog; }
UiLayer* WelcomePanel::LoadingDialogObject() const { return _loadingDialog; }

void WelcomePanel::ShowPanel() { SetActive(true); }

void WelcomePanel::Start() { _orbApiManager = std::make_unique<OrbApiManager>(this); }

// Puts the header back to its fixed state, with the Android description shown and the iOS one
// hidden, and announces it before asking for focus on the continue button.
void WelcomePanel::OnEnable() {
    _headerFontSize = HEADER_FONT_SIZE;
    _headerText = StringConstants::WELCOME_TITLE();
    _iosDescriptionVisible = false;
    _androidDescriptionVisible = true;
    Q_EMIT headerChanged();
    RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_CONTROL));
}

void WelcomePanel::OnDestroy() {
    // The manager is still null if neither Start nor a Continue press has made one.
    if (_orbApiManager) _orbApiManager->AbortRequests();
}

void WelcomePanel::OnContinueClick() {
    if (_loadingDialog->IsActiveSelf()) return;  // a sign-in is already running
    // Covers a press that arrives before Start has made the manager.
    if (!_orbApiManager) _orbApiManager = std::make_unique<OrbApiManager>(this);
    _loadingDialog->SetActive(true);
    _orbApiManager->AuthorizeUser(AppPrefs::GetUsername(), AppPrefs::GetPassword());
}

void WelcomePanel::OnBackClick() {
    if (auto* navigation = AuthNavigator::Current()) navigation->OpenSignInPanel();
}

void WelcomePanel::ShowErrorAndReturn(const QString& message) {
    // Hidden before the message appears; left active, it would make OnContinueClick ignore every
    // later press.
    _loadingDialog->SetActive(false);
    _showMessageDialog->ShowPanel(message, [] {
        if (auto* navigation = AuthNavigator::Current()) navigation->OpenSignInPanel();
    });
}

void WelcomePanel::OnUserNotExists() { ShowErrorAndReturn(StringConstants::ERROR_INVALID_USERNAME_PASSWORD()); }

void WelcomePanel::OnRequestError(const QString& message) { ShowErrorAndReturn(message); }

void WelcomePanel::OnSuccessLogin() {
    _loadingDialog->SetActive(false);
    SceneNavigation::OpenMainScene();
}

}  // namespace com::fendo::quib::tv
