#include "player/TvPlayerPanel.h"

#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"

namespace com::fendo::quib::tv {

TvPlayerPanel::TvPlayerPanel(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("TvPlayerPanel"));
    SetActive(false);
}

void TvPlayerPanel::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(VIDEO_SURFACE)); }

void TvPlayerPanel::Update() {
    if (ScreenInput::Back()) {
        OnBackClick();
    } else if (ScreenInput::Menu() || ScreenInput::RightArrow()) {
        OpenTvGuide();
    }
}

void TvPlayerPanel::OnBackClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenHomePanel();
}

void TvPlayerPanel::OpenTvGuide() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenTvGuidePanel(false);
}

}  // namespace com::fendo::quib::tv
