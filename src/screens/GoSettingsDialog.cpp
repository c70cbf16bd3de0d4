/*
 * Shows a message in a dialog layer whose button closes it and opens the parameters screen.
 */
#include "screens/GoSettingsDialog.h"

#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "ui/MainNavigator.h"

namespace com::fendo::quib::tv {

GoSettingsDialog::GoSettingsDialog(QObject* parent) : UiLayer(parent) {
    SetLayerKind(LayerKind::Dialog);
    SetActive(false);
}

void GoSettingsDialog::ShowPanel(const QString& message) {
    // Only a changed text is signalled; the same message still shows the dialog and requests focus
    // again.
    if (_messageText != message) {
        _messageText = message;
        Q_EMIT messageTextChanged();
    }
    SetActive(true);
    RequestFocusAtEndOfFrame(QString::fromLatin1(BUTTON));
}

void GoSettingsDialog::OnButtonClick() {
    // A second press after the dialog has closed must not navigate again.
    if (!IsActiveInHierarchy()) return;
    AppInputWrapper::UpdateTouchSupported(false);
    SetActive(false);
    if (MainNavigator* navigation = MainNavigator::Current()) {
        navigation->OpenParamsOnLoginError();
    } else {
        Log::Warning("Navigation", QStringLiteral("Settings requested outside the main screens"));
    }
}

}  // namespace com::fendo::quib::tv
