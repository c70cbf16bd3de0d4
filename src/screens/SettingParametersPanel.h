#pragma once
#include <QtQml/qqmlregistration.h>

#include "ui/SlidePanel.h"

namespace com::fendo::quib::tv {

class ToggleLanguageParam;
class WindowDisplay;

// The parameters screen, sliding in beside the settings menu: data update
// interval, interface language, the account information and, on desktop
// builds, full screen. Left or Back collapses it back to the menu.
class SettingParametersPanel : public SlidePanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("screens/ToggleLanguageParam.h")
    Q_PROPERTY(QString textUpdateInterval READ TextUpdateInterval NOTIFY textUpdateIntervalChanged)
    Q_PROPERTY(bool fullscreenAvailable READ IsFullscreenAvailable NOTIFY fullscreenAvailableChanged)
    Q_PROPERTY(bool backButtonVisible READ IsBackButtonVisible NOTIFY backButtonVisibleChanged)
    Q_PROPERTY(ToggleLanguageParam* languageParam READ LanguageParamObject CONSTANT)

public:
    static constexpr const char* FIRST_ENTRY = "intervalEntry";
    // The choices of the update interval in hours, in cycle order; -1 = never stale.
    enum class IntervalEnum : qint32 { Four = 4, Six = 6, Eight = 8, Twelve = 12, TwentyFour = 24, Disabled = -1 };

    explicit SettingParametersPanel(QObject* parent = nullptr);

    void SlideIn() override;
    void SlideOut() override;
    void SetInteractable(bool isInteractable) override;

    Q_INVOKABLE void SwitchInterval();
    Q_INVOKABLE void ApplyNextLanguage();
    Q_INVOKABLE void OnAccountInfoClick();
    // Desktop builds: full screen at the display's largest resolution, or
    // windowed at half its width and half its height.
    Q_INVOKABLE void ToggleFullScreen();
    Q_INVOKABLE void OnBackClick();

    QString TextUpdateInterval() const { return _textUpdateInterval; }
    bool IsFullscreenAvailable() const { return _fullscreenAvailable; }
    bool IsBackButtonVisible() const { return _backButtonVisible; }
    ToggleLanguageParam* LanguageParam() const { return _languageParam; }
    void RefreshIntervalText();
    // The window the full-screen toggle works on (default: the shell's).
    void SetDisplay(WindowDisplay* display) { _display = display; }
    // The interval that follows `current` in the cycle (a value outside it is followed by 4).
    static int NextInterval(int current);

Q_SIGNALS:
    void textUpdateIntervalChanged();
    void fullscreenAvailableChanged();
    void backButtonVisibleChanged();

protected:
    void Start() override;
    void OnEnable() override;

private:
    ToggleLanguageParam* LanguageParamObject() const;
    WindowDisplay* Display() const;

    QString _textUpdateInterval;
    ToggleLanguageParam* _languageParam;
    WindowDisplay* _display = nullptr;
    bool _fullscreenAvailable = false;
    bool _backButtonVisible = false;
};

}  // namespace com::fendo::quib::tv
