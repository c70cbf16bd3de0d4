#pragma once
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "platform/RequestHandle.h"
#include "ui/SlidePanel.h"

namespace com::fendo::quib::tv {

// The settings menu of the main group, sliding in from the left over the
// home arrangement (the live preview keeps playing under it). Right or Back
// collapses it back to home. Entries: the TV guide (downloaded first, with
// the data manager's loading dialog, when the stored one is stale), the
// parameters screen, the account web page,
// help, sign-out, and entries not offered yet.
class SettingListPanel : public SlidePanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(bool loadingIconVisible READ IsLoadingIconVisible NOTIFY loadingIconVisibleChanged)
    Q_PROPERTY(bool backButtonVisible READ IsBackButtonVisible NOTIFY backButtonVisibleChanged)
    // The entry whose screen is open beside the menu (its tab shows selected), or "".
    Q_PROPERTY(QString openEntry READ OpenEntry NOTIFY openEntryChanged)

public:
    static constexpr const char* FIRST_ENTRY = "tvGuideEntry";
    static constexpr const char* PARAMETERS_ENTRY = "parametersEntry";

    explicit SettingListPanel(QObject* parent = nullptr);
    ~SettingListPanel() override;

    void SlideIn() override;
    void SlideOut() override;
    void SetInteractable(bool isInteractable) override;

    Q_INVOKABLE void OnTvGuideClick();
    Q_INVOKABLE void OnParametersClick();
    Q_INVOKABLE void OnMyAccountClick();
    Q_INVOKABLE void OpenHelpUrl();
    Q_INVOKABLE void OnLogoutClick();
    Q_INVOKABLE void ShowNotImplementedMessage();
    Q_INVOKABLE void OnDiagnosticsClick();
    // The back button of touch devices.
    Q_INVOKABLE void OnBackClick();

    bool IsLoadingIconVisible() const { return _loadingIconVisible; }
    bool IsBackButtonVisible() const { return _backButtonVisible; }
    QString OpenEntry() const { return _openEntry; }
    void SetOpenEntry(const QString& entry);
    // A sign-out request is on its way.
    bool IsBusy() const;

Q_SIGNALS:
    void loadingIconVisibleChanged();
    void backButtonVisibleChanged();
    void openEntryChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetLoadingIconVisible(bool visible);
    void SetBackButtonVisible(bool visible);
    static void SignOut();
    static void ShowToast(const QString& message);

    RequestHandlePtr _setMacmobileTwoRequest;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _loadingIconVisible = false;
    bool _backButtonVisible = false;
    QString _openEntry;
};

}  // namespace com::fendo::quib::tv
