#pragma once
#include "screens/SlidePanel.h"

namespace com::fendo::quib::tv {

// The parameters screen, sliding in beside the settings menu: data update
// interval, interface language, the account information and, on desktop
// builds, full screen. Left or Back collapses it back to the menu.
class SettingParametersPanel : public SlidePanel {
    Q_OBJECT
    Q_PROPERTY(QString textUpdateInterval READ TextUpdateInterval NOTIFY textUpdateIntervalChanged)
    Q_PROPERTY(bool fullscreenAvailable READ IsFullscreenAvailable CONSTANT)

public:
    static constexpr const char* FIRST_ENTRY = "intervalEntry";

    explicit SettingParametersPanel(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPanel();
    Q_INVOKABLE void ClosePanel();
    void SetInteractable(bool isInteractable) override;

    Q_INVOKABLE void SwitchInterval();
    Q_INVOKABLE void ApplyNextLanguage();
    Q_INVOKABLE void OnAccountInfoClick();
    Q_INVOKABLE void ToggleFullScreen();

    QString TextUpdateInterval() const { return _textUpdateInterval; }
    bool IsFullscreenAvailable() const;
    void RefreshIntervalText();

Q_SIGNALS:
    void textUpdateIntervalChanged();
    void fullScreenToggleRequested();

protected:
    void OnEnable() override;
    void Update() override;

private:
    QString _textUpdateInterval;
};

}  // namespace com::fendo::quib::tv
