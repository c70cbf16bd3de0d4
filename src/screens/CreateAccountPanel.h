#pragma once
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class ShowMessageDialog;

// The create-account screen, reached from register on remote-driven devices:
// where to make an account (the registration page's address), then the
// welcome screen's last step. Back returns to sign-in unless the message
// dialog, the loading layer or the loading overlay is shown.
class CreateAccountPanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("ui/ShowMessageDialog.h")
    Q_PROPERTY(ShowMessageDialog* showMessageDialog READ ShowMessageDialogObject CONSTANT)
    Q_PROPERTY(UiLayer* loadingDialog READ LoadingDialogObject CONSTANT)
    Q_PROPERTY(QString registerUrl READ RegisterUrl CONSTANT)

public:
    static constexpr const char* FIRST_CONTROL = "continueButton";

    explicit CreateAccountPanel(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPanel();
    Q_INVOKABLE void OnContinueClick();
    Q_INVOKABLE void OnBackClick();
    // The registration page, as the viewer can type it in a browser.
    QString RegisterUrl() const;
    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }
    UiLayer* LoadingDialog() const { return _loadingDialog; }

protected:
    void OnEnable() override;

private:
    ShowMessageDialog* ShowMessageDialogObject() const;
    UiLayer* LoadingDialogObject() const;

    ShowMessageDialog* _showMessageDialog;
    UiLayer* _loadingDialog;
};

}  // namespace com::fendo::quib::tv
