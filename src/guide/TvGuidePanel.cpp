#include "guide/TvGuidePanel.h"

#include "engine/FrameLoop.h"
#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"

namespace com::fendo::quib::tv {

TvGuidePanel::TvGuidePanel(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("TvGuidePanel"));
    SetActive(false);
}

void TvGuidePanel::SetGroupDialogVisible(bool value) {
    if (value == _groupDialogVisible) return;
    _groupDialogVisible = value;
    Q_EMIT groupDialogVisibleChanged();
}

void TvGuidePanel::ShowGroupDialog() {
    SetGroupDialogVisible(true);
    _groupDialogFrame = Loop().FrameCount();
    AtEndOfFrame([this] { RequestFocus(QString::fromLatin1(GROUP_LIST)); });
}

void TvGuidePanel::CloseGroupDialog() {
    SetGroupDialogVisible(false);
    RequestFocus(QString::fromLatin1(GRID));
}

void TvGuidePanel::OnEnable() {
    if (!_groupDialogVisible) RequestFocusAtEndOfFrame(QString::fromLatin1(GRID));
}

void TvGuidePanel::OnDisable() { SetGroupDialogVisible(false); }

void TvGuidePanel::Update() {
    if (_groupDialogVisible) {
        // The key that opened the dialog (a menu entry's OK) is still this frame's action.
        if (Loop().FrameCount() <= _groupDialogFrame + 1) return;
        if (ScreenInput::Back() || ScreenInput::SubmitDown()) CloseGroupDialog();
        return;
    }
    if (ScreenInput::Back()) {
        OnHomeClick();
    } else if (ScreenInput::SubmitDown()) {
        OnWatchClick();
    }
}

void TvGuidePanel::OnHomeClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenHomePanel();
}

void TvGuidePanel::OnWatchClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvPlayerPanel();
}

}  // namespace com::fendo::quib::tv
