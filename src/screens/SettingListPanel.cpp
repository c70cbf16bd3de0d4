/*
 * Drives the settings menu: it slides in and out, passes entries on to the current navigator, and
 * handles two entries that may have to wait for a reply. While the guide downloads or the mobile
 * slot is being freed the menu is inert, and a failure makes it usable again. A reply can come
 * after the panel is gone, so the guide callback checks a QPointer and the sign-out callbacks
 * check a shared life token.
 */
#include "screens/SettingListPanel.h"

#include <QPointer>

#include "api/QuibOrbAPI.h"
#include "device/AppManager.h"
#include "device/UtilsMessage.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "platform/Utils.h"
#include "session/QuibApiManager.h"
#include "session/SceneNavigation.h"
#include "session/UtilsSession.h"
#include "storage/AppPrefs.h"
#include "ui/MainNavigator.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Settings";

// Runs `fn` only while the panel lives.
template <typename F>
auto Guarded(const std::shared_ptr<bool>& alive, F fn) {
    // Holds the token weakly: the panel's _alive member is its lasting owner, so the token expires
    // with the panel. A captured shared_ptr would keep the token alive and the check would always
    // pass.
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) {
        if (!weak.expired()) fn(std::forward<decltype(args)>(args)...);
    };
}
}  // namespace

SettingListPanel::SettingListPanel(QObject* parent) : SlidePanel(QString::fromLatin1(FIRST_ENTRY), parent) {
    setObjectName(QStringLiteral("SettingListPanel"));
    const auto close = [] {
        if (auto* navigation = MainNavigator::Current()) navigation->CloseSettingListPanel();
    };
    SetKeymap({{UiAction::Right, close}, {UiAction::Back, close}});
}

SettingListPanel::~SettingListPanel() { Utils::AbortRequest(_setMacmobileTwoRequest); }

void SettingListPanel::SlideIn() {
    SetBackButtonVisible(AppInputWrapper::IsTouchSupported());
    SetExpanded(true);
    SetInteractable(true);
}

void SettingListPanel::SlideOut() {
    SetExpanded(false);
    SetInteractable(false);
}

void SettingListPanel::SetInteractable(bool isInteractable) {
    UiLayer::SetInteractable(isInteractable);
    // Focus comes back together with interaction, so callers that make the menu usable again need
    // not ask for it.
    if (isInteractable) FocusLastSelected();
}

void SettingListPanel::SetOpenEntry(const QString& entry) {
    if (entry == _openEntry) return;
    _openEntry = entry;
    Q_EMIT openEntryChanged();
}

// A handle can exist without a pending request, so both are checked.
bool SettingListPanel::IsBusy() const { return _setMacmobileTwoRequest && _setMacmobileTwoRequest->IsPending(); }

// Shown inert (home arrangement) it leaves the focus where it is.
void SettingListPanel::OnEnable() {
    // The state is read at the end of the frame, so a change of interaction made later in this
    // frame still counts.
    AtEndOfFrame([this] {
        if (IsInteractable()) FocusLastSelected();
    });
}

void SettingListPanel::OnDisable() {
    SlidePanel::OnDisable();
    // Turning the menu off drops a running sign-out request and its icon. With the handle reset
    // IsBusy is false, so a later sign-out can start.
    Utils::AbortRequest(_setMacmobileTwoRequest);
    _setMacmobileTwoRequest.reset();
    SetLoadingIconVisible(false);
}

void SettingListPanel::OnTvGuideClick() {
    if (Utils::IsEpgActual()) {
        if (auto* navigation = MainNavigator::Current()) navigation->OpenTvGuidePanel(true);
        return;
    }
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) return;
    // A stale or missing guide is downloaded first; the menu waits inert.
    SetInteractable(false);
    QPointer<SettingListPanel> self(this);
    manager->DownloadEpgNow([self](bool ok, qint64 programmes, const QString& message) {
        if (!self) return;
        // A download that succeeds with 0 programmes counts as a failure: it shows the
        // "unavailable" text, while a failed download shows the message it came with.
        if (ok && programmes > 0) {
            if (auto* navigation = MainNavigator::Current()) navigation->OpenTvGuidePanel(true);
            return;
        }
        const QString text = ok ? StringConstants::ERROR_TV_GUIDE_UNAVAILABLE() : message;
        Utils::ShowMessage(text);
        self->SetInteractable(true);
    });
}

void SettingListPanel::OnBackClick() {
    // Ignores the button while the menu is inert, for example during the guide download.
    if (!IsInteractable()) return;
    if (auto* navigation = MainNavigator::Current()) navigation->CloseSettingListPanel();
}

void SettingListPanel::SetLoadingIconVisible(bool visible) {
    if (visible == _loadingIconVisible) return;
    _loadingIconVisible = visible;
    Q_EMIT loadingIconVisibleChanged();
}

void SettingListPanel::SetBackButtonVisible(bool visible) {
    if (visible == _backButtonVisible) return;
    _backButtonVisible = visible;
    Q_EMIT backButtonVisibleChanged();
}

void SettingListPanel::ShowToast(const QString& message) {
    Log::Warning(kTag, message);
    if (AppManager* app = AppManager::Instance()) app->ShowToast(message);
}

// ---- Other entries ---------------------------------------------------------

void SettingListPanel::OnParametersClick() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenSettingParametersPanel();
}

void SettingListPanel::OnMyAccountClick() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenMyAccountUrl();
}

void SettingListPanel::OpenHelpUrl() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenHelpUrl();
}

void SettingListPanel::ShowNotImplementedMessage() {
    const QString message = StringConstants::ERROR_NOT_IMPLEMENTED();
    Log::Info(kTag, message);
    if (AppManager* app = AppManager::Instance()) app->ShowToast(message);
}

void SettingListPanel::OnDiagnosticsClick() {
    if (auto* navigation = MainNavigator::Current()) navigation->ShowDebugSettings(true);
}

// ---- Sign-out --------------------------------------------------------------

void SettingListPanel::SignOut() {
    Utils::ClearData();
    SceneNavigation::OpenAuthorizationScene();
}

void SettingListPanel::OnLogoutClick() {
    // A second press while the slot is being freed would otherwise replace the handle of the
    // running request.
    if (IsBusy()) return;
    // Without the second mobile slot there is nothing to free, so sign-out happens at once and
    // sends no request.
    if (!AppPrefs::IsMacmobileTwoAuthorized()) {
        SignOut();
        return;
    }
    // The device holds the account's second mobile slot: it is freed first
    // (the placeholder address marks an empty slot), so that another device
    // can take it.
    UiLayer::SetInteractable(false);
    SetLoadingIconVisible(true);
    // Shared by both outcomes and run before the result is looked at, so a refusal or a failure
    // leaves a usable menu. Capturing `this` relies on the Guarded wrapper around both callbacks.
    const auto done = [this] {
        _setMacmobileTwoRequest.reset();
        SetLoadingIconVisible(false);
        SetInteractable(true);
    };
    _setMacmobileTwoRequest = QuibOrbAPI::SetMacmobileTwo(
        AppPrefs::GetUsername(), AppPrefs::GetPassword(), QString::fromLatin1(QuibOrbAPI::DEFAULT_MAC_MOBILE_2),
        Guarded(_alive,
                [done](const QuibOrbResponse& response, const QVariantList&) {
                    done();
                    // A reply may still be a refusal. Local data is then kept and the user stays
                    // signed in, with the reply's error shown.
                    if (response.IsStatus()) {
                        SignOut();
                    } else {
                        ShowToast(response.Error);
                    }
                }),
        Guarded(_alive, [done](int, const QString& message, const QVariantList&) {
            done();
            ShowToast(message);
        }));
}

}  // namespace com::fendo::quib::tv
