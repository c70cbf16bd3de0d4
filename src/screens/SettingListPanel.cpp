#include "screens/SettingListPanel.h"

#include <QPointer>

#include "device/AppManager.h"
#include "engine/Log.h"
#include "platform/Utils.h"
#include "screens/DataLoadingDialog.h"
#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/StringConstants.h"
#include "session/QuibApiManager.h"
#include "session/SceneNavigation.h"

namespace com::fendo::quib::tv {

SettingListPanel::SettingListPanel(QObject* parent)
    : SlidePanel(QString::fromLatin1(FIRST_ENTRY), parent), _dataLoadingDialog(new DataLoadingDialog(this)) {
    setObjectName(QStringLiteral("SettingListPanel"));
}

QObject* SettingListPanel::DataLoadingDialogObject() const { return _dataLoadingDialog; }

void SettingListPanel::ShowPanel() {
    SetExpanded(true);
    SetInteractable(true);
}

void SettingListPanel::ClosePanel() {
    SetExpanded(false);
    SetInteractable(false);
}

void SettingListPanel::SetInteractable(bool isInteractable) {
    UiLayer::SetInteractable(isInteractable);
    if (isInteractable) FocusLastSelected();
}

// Shown inert (home arrangement) it leaves the focus where it is.
void SettingListPanel::OnEnable() {
    AtEndOfFrame([this] {
        if (IsInteractable()) FocusLastSelected();
    });
}

void SettingListPanel::Update() {
    if (!IsInteractable()) return;
    if (ScreenInput::RightArrow() || ScreenInput::Back()) {
        if (auto* navigation = MainNavigation::Instance()) navigation->CloseSettingListPanel();
    }
}

void SettingListPanel::OnTvGuideClick() {
    if (Utils::IsEpgActual()) {
        if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvGuidePanel(true);
        return;
    }
    QuibApiManager* manager = QuibApiManager::Instance();
    if (!manager) return;
    // A stale or missing guide is downloaded first; the menu waits inert.
    SetInteractable(false);
    QPointer<SettingListPanel> self(this);
    manager->DownloadEpgNow([self](bool ok, qint64 programmes, const QString& message) {
        if (!self) return;
        if (ok && programmes > 0) {
            if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvGuidePanel(true);
            return;
        }
        const QString text = ok ? StringConstants::ERROR_TV_GUIDE_UNAVAILABLE() : message;
        Utils::ShowMessage(text);
        self->SetInteractable(true);
    });
}

void SettingListPanel::OnParametersClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenSettingParametersPanel();
}

void SettingListPanel::OnMyAccountClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenMyAccountUrl();
}

void SettingListPanel::OpenHelpUrl() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenHelpUrl();
}

void SettingListPanel::OnLogoutClick() { SceneNavigation::OpenAuthorizationScene(); }

void SettingListPanel::ShowNotImplementedMessage() {
    const QString message = StringConstants::ERROR_NOT_IMPLEMENTED();
    Log::Info("Settings", message);
    if (AppManager* app = AppManager::Instance()) app->ShowToast(message);
}

void SettingListPanel::OnDiagnosticsClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->ShowDebugSettings(true);
}

}  // namespace com::fendo::quib::tv
