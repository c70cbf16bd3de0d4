#pragma once
#include "screens/SlidePanel.h"

namespace com::fendo::quib::tv {

class DataLoadingDialog;

// The settings menu of the main group, sliding in from the left over the
// home arrangement. Right or Back collapses it back to home. The entries'
// work (guide download, sign-out, account page) is filled in by the settings
// screens' work; here each entry leads where navigation says.
class SettingListPanel : public SlidePanel {
    Q_OBJECT
    Q_PROPERTY(QObject* dataLoadingDialog READ DataLoadingDialogObject CONSTANT)

public:
    static constexpr const char* FIRST_ENTRY = "tvGuideEntry";

    explicit SettingListPanel(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPanel();
    Q_INVOKABLE void ClosePanel();
    void SetInteractable(bool isInteractable) override;

    Q_INVOKABLE void OnTvGuideClick();
    Q_INVOKABLE void OnParametersClick();
    Q_INVOKABLE void OnMyAccountClick();
    Q_INVOKABLE void OpenHelpUrl();
    Q_INVOKABLE void OnLogoutClick();
    Q_INVOKABLE void ShowNotImplementedMessage();
    Q_INVOKABLE void OnDiagnosticsClick();

    DataLoadingDialog* GetDataLoadingDialog() const { return _dataLoadingDialog; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    QObject* DataLoadingDialogObject() const;

    DataLoadingDialog* _dataLoadingDialog;
};

}  // namespace com::fendo::quib::tv
