#pragma once
#include "screens/UiLayer.h"

namespace com::fendo::quib::tv {

class ShowMessageDialog;

// The create-account screen, reached from register on remote-driven devices.
// Back returns to sign-in unless a message or the loading overlay is shown.
// Its content comes with the sign-in screens' work.
class CreateAccountPanel : public UiLayer {
    Q_OBJECT
    Q_PROPERTY(QObject* showMessageDialog READ ShowMessageDialogObject CONSTANT)

public:
    static constexpr const char* FIRST_CONTROL = "continueButton";

    explicit CreateAccountPanel(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPanel();
    Q_INVOKABLE void OnContinueClick();
    Q_INVOKABLE void OnBackClick();
    bool IsDialogVisible() const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    QObject* ShowMessageDialogObject() const;

    ShowMessageDialog* _showMessageDialog;
};

}  // namespace com::fendo::quib::tv
