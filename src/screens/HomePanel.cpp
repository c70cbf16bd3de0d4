#include "screens/HomePanel.h"

#include <memory>

#include "device/AppManager.h"
#include "input/AppInputWrapper.h"
#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/ShowMessageDialog.h"

namespace com::fendo::quib::tv {

namespace {
const QString kAllowExit = QStringLiteral("allow-exit");
}

HomePanel::HomePanel(QObject* parent) : UiLayer(parent), _showMessageDialog(new ShowMessageDialog(this)) {
    setObjectName(QStringLiteral("HomePanel"));
}

QObject* HomePanel::ShowMessageDialogObject() const { return _showMessageDialog; }

void HomePanel::ShowPanel() { SetActive(true); }

bool HomePanel::IsDialogVisible() const {
    AppManager* app = AppManager::Instance();
    return _showMessageDialog->IsActiveInHierarchy() || (app && app->IsLoadingOverlayVisible());
}

void HomePanel::OnEnable() {
    RequestFocusAtEndOfFrame(QString::fromLatin1(WATCH_NOW_BUTTON));
    // One frame later, so the Back press that led here does not quit at once.
    auto skipped = std::make_shared<bool>(false);  // routines run on copies: keep state outside
    StartRoutine(kAllowExit, [skipped](double) {
        if (!*skipped) {
            *skipped = true;
            return false;
        }
        ScreenInput::SetAllowExitToHome(true);
        return true;
    });
}

void HomePanel::OnDisable() { ScreenInput::SetAllowExitToHome(false); }

void HomePanel::Update() {
    if (IsDialogVisible()) return;
    if (ScreenInput::LeftArrow()) {
        if (auto* navigation = MainNavigation::Instance()) navigation->OpenSettingListPanel();
    } else if (ScreenInput::SubmitDown()) {
        OnWatchNowClick();
    }
}

void HomePanel::OnWatchNowClick() {
    AppInputWrapper::UpdateTouchSupported(false);
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvPlayerPanel();
}

void HomePanel::OpenMenuOnTouch() {
    if (IsDialogVisible()) return;
    AppInputWrapper::SetTouchSupported(true);
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenSettingListPanel();
}

}  // namespace com::fendo::quib::tv
