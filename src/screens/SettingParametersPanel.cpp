/*
 * Runs the parameters screen, where the stored preference is the source of the interval and the
 * label is only derived from it. A switch picks the next value from a fixed table, saves it and
 * rebuilds the label, which is also rebuilt on each enable and on a language change. Language
 * switching is left to a child object, while closing and the account information go through the
 * current navigator. Full screen works on an injected window or, failing that, the current one.
 */
#include "screens/SettingParametersPanel.h"

#include "api/LoginDTO.h"
#include "device/AppManager.h"
#include "device/WindowDisplay.h"
#include "engine/Log.h"
#include "input/AppInputWrapper.h"
#include "screens/ToggleLanguageParam.h"
#include "session/AuthUtils.h"
#include "storage/AppPrefs.h"
#include "ui/Localization.h"
#include "ui/MainNavigator.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
// The order here is the order NextInterval walks. An enum value left out of this table could not
// be reached by switching.
constexpr SettingParametersPanel::IntervalEnum kIntervals[] = {
    SettingParametersPanel::IntervalEnum::Four,       SettingParametersPanel::IntervalEnum::Six,
    SettingParametersPanel::IntervalEnum::Eight,      SettingParametersPanel::IntervalEnum::Twelve,
    SettingParametersPanel::IntervalEnum::TwentyFour, SettingParametersPanel::IntervalEnum::Disabled};
}  // namespace

SettingParametersPanel::SettingParametersPanel(QObject* parent)
    : SlidePanel(QString::fromLatin1(FIRST_ENTRY), parent), _languageParam(new ToggleLanguageParam(this)) {
    setObjectName(QStringLiteral("SettingParametersPanel"));
    const auto close = [] {
        if (auto* navigation = MainNavigator::Current()) navigation->CloseSettingParametersPanel();
    };
    SetKeymap({{UiAction::Left, close}, {UiAction::Back, close}});
    // The label holds translated words, so it must be rebuilt when the language changes.
    connect(&Localization::Instance(), &Localization::languageChanged, this,
            &SettingParametersPanel::RefreshIntervalText);
}

ToggleLanguageParam* SettingParametersPanel::LanguageParamObject() const { return _languageParam; }

WindowDisplay* SettingParametersPanel::Display() const {
    // A window given to SetDisplay wins. Otherwise the current one is looked up on each call, and
    // callers must be ready for null.
    if (_display) return _display;
    return WindowDisplay::Current();
}

void SettingParametersPanel::SlideIn() {
    // Calls the base version because this class's override would focus the last selected entry; a
    // slide-in goes to FirstSelected instead, at the end of the frame.
    UiLayer::SetInteractable(true);
    SetExpanded(true);
    AtEndOfFrame([this] { RequestFocus(FirstSelected()); });
}

void SettingParametersPanel::SlideOut() {
    SetExpanded(false);
    ClearFocus();
    UiLayer::SetInteractable(false);
}

void SettingParametersPanel::SetInteractable(bool isInteractable) {
    UiLayer::SetInteractable(isInteractable);
    if (isInteractable) {
        FocusLastSelected();
    } else {
        ClearFocus();
    }
}

void SettingParametersPanel::Start() {
    const bool touch = AppInputWrapper::IsTouchSupported();
    if (touch != _backButtonVisible) {
        _backButtonVisible = touch;
        Q_EMIT backButtonVisibleChanged();
    }
}

void SettingParametersPanel::OnEnable() {
    RefreshIntervalText();
    const bool available = AppManager::IsStandalone();
    if (available != _fullscreenAvailable) {
        _fullscreenAvailable = available;
        Q_EMIT fullscreenAvailableChanged();
    }
}

void SettingParametersPanel::OnBackClick() {
    if (!IsInteractable()) return;
    if (auto* navigation = MainNavigator::Current()) navigation->CloseSettingParametersPanel();
}

void SettingParametersPanel::RefreshIntervalText() {
    const int interval = AppPrefs::GetUpdateInterval();
    // Disabled is stored as -1 and gets its own text; other values show as number and unit, so 6
    // gives "6" followed by the translated word for hours.
    const QString text = interval == static_cast<int>(IntervalEnum::Disabled)
                             ? StringConstants::UPDATE_INTERVAL_DISABLED()
                             : QStringLiteral("%1 %2").arg(interval).arg(StringConstants::UPDATE_INVTERVAL_HOURS());
    if (text == _textUpdateInterval) return;
    _textUpdateInterval = text;
    Q_EMIT textUpdateIntervalChanged();
}

int SettingParametersPanel::NextInterval(int current) {
    const int count = static_cast<int>(std::size(kIntervals));
    for (int i = 0; i < count; ++i) {
        // The modulo closes the cycle of six: 24 at index 4 leads to index 5, which is -1, and
        // from there (5 + 1) % 6 = 0 leads back to 4.
        if (static_cast<int>(kIntervals[i]) == current) return static_cast<int>(kIntervals[(i + 1) % count]);
    }
    return static_cast<int>(kIntervals[0]);
}

void SettingParametersPanel::SwitchInterval() {
    // Saved before the refresh, since RefreshIntervalText reads the preference back.
    AppPrefs::SetUpdateInterval(NextInterval(AppPrefs::GetUpdateInterval()));
    RefreshIntervalText();
}

void SettingParametersPanel::ApplyNextLanguage() { _languageParam->ApplyNextLanguage(); }

void SettingParametersPanel::OnAccountInfoClick() {
    if (auto* navigation = MainNavigator::Current()) navigation->OpenAccountInfoPanel(AuthUtils::GetLoginDto());
}

void SettingParametersPanel::ToggleFullScreen() {
    if (!AppManager::IsStandalone()) return;
    WindowDisplay* display = Display();
    if (!display) return;
    const QList<QSize> resolutions = display->SupportedResolutions();
    // Must come before last(), which may not be called on an empty list.
    if (resolutions.isEmpty()) {
        Log::Warning("Display", QStringLiteral("No screen resolutions known: full screen left as it is"));
        return;
    }
    // Takes the last entry as the largest, so it relies on the list being in ascending order.
    const QSize largest = resolutions.last();
    if (display->IsFullScreen()) {
        // Whole-number halves: 1920 x 1080 becomes a window of 960 x 540.
        display->SetResolution(QSize(largest.width() / 2, largest.height() / 2),
                               WindowDisplay::FullScreenMode::Windowed);
    } else {
        display->SetResolution(largest, WindowDisplay::FullScreenMode::FullScreenWindow);
    }
}

}  // namespace com::fendo::quib::tv
