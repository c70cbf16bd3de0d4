#include "screens/AccountInfoPanel.h"

#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"

namespace com::fendo::quib::tv {

AccountInfoPanel::AccountInfoPanel(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("AccountInfoPanel"));
    SetActive(false);
}

void AccountInfoPanel::ShowPanel(const Texts& texts) {
    _texts = texts;
    Q_EMIT textsChanged();
    SetActive(true);
}

void AccountInfoPanel::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(CLOSE_BUTTON)); }

void AccountInfoPanel::Update() {
    if (ScreenInput::Back()) OnCloseClick();
}

void AccountInfoPanel::OnCloseClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->CloseAccountInfoPanel();
}

}  // namespace com::fendo::quib::tv
