/*
 * Shows one message at a time: ShowPanel stores text and callback before activating the dialog,
 * and OK leads through a short delay to CloseDialog.
 */
#include "ui/ShowMessageDialog.h"

namespace com::fendo::quib::tv {

ShowMessageDialog::ShowMessageDialog(QObject* parent) : UiLayer(parent) {
    SetLayerKind(LayerKind::Dialog);
    SetActive(false);
}

void ShowMessageDialog::ShowPanel(const QString& message, SumbitClickCallback onSubmitClicked) {
    if (_text != message) {
        _text = message;
        Q_EMIT textChanged();
    }
    _onSubmitClicked = std::move(onSubmitClicked);
    SetActive(true);
}

void ShowMessageDialog::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(OK_BUTTON)); }

void ShowMessageDialog::OnButtonOkClick() {
    // A click that arrives when the dialog is already hidden must not schedule another close.
    if (!IsActiveInHierarchy()) return;
    Delay(QStringLiteral("close"), CLOSE_DELAY, [this] { CloseDialog(); });
}

void ShowMessageDialog::CloseDialog() {
    ClearFocus();
    // Hiding stops this dialog's steps; the callback may show it again.
    SumbitClickCallback callback = std::move(_onSubmitClicked);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    _onSubmitClicked = nullptr;
    SetActive(false);
    if (callback) callback();
}

}  // namespace com::fendo::quib::tv
