#include "screens/SettingParametersPanel.h"

#include "device/AppManager.h"
#include "screens/Localization.h"
#include "screens/MainNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/StringConstants.h"
#include "storage/AppPrefs.h"

namespace com::fendo::quib::tv {

SettingParametersPanel::SettingParametersPanel(QObject* parent) : SlidePanel(QString::fromLatin1(FIRST_ENTRY), parent) {
    setObjectName(QStringLiteral("SettingParametersPanel"));
    connect(&Localization::Instance(), &Localization::languageChanged, this,
            &SettingParametersPanel::RefreshIntervalText);
}

void SettingParametersPanel::ShowPanel() {
    UiLayer::SetInteractable(true);
    SetExpanded(true);
    AtEndOfFrame([this] { RequestFocus(FirstSelected()); });
}

void SettingParametersPanel::ClosePanel() {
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

void SettingParametersPanel::OnEnable() { RefreshIntervalText(); }

void SettingParametersPanel::Update() {
    if (!IsInteractable()) return;
    if (ScreenInput::LeftArrow() || ScreenInput::Back()) {
        if (auto* navigation = MainNavigation::Instance()) navigation->CloseSettingParametersPanel();
    }
}

void SettingParametersPanel::RefreshIntervalText() {
    const int interval = AppPrefs::GetUpdateInterval();
    const QString text = interval == -1
                             ? StringConstants::UPDATE_INTERVAL_DISABLED()
                             : QStringLiteral("%1 %2").arg(interval).arg(StringConstants::UPDATE_INVTERVAL_HOURS());
    if (text == _textUpdateInterval) return;
    _textUpdateInterval = text;
    Q_EMIT textUpdateIntervalChanged();
}

void SettingParametersPanel::SwitchInterval() {
    static const int kIntervals[] = {4, 6, 8, 12, 24, -1};
    const int current = AppPrefs::GetUpdateInterval();
    int next = kIntervals[0];
    const int count = static_cast<int>(std::size(kIntervals));
    for (int i = 0; i < count; ++i) {
        if (kIntervals[i] == current) {
            next = kIntervals[(i + 1) % count];
            break;
        }
    }
    AppPrefs::SetUpdateInterval(next);
    RefreshIntervalText();
}

void SettingParametersPanel::ApplyNextLanguage() {
    Localization& localization = Localization::Instance();
    const QStringList languages = localization.EnabledLanguages();
    if (languages.isEmpty()) return;
    const qsizetype index = languages.indexOf(localization.CurrentLanguage());
    localization.SetCurrentLanguage(languages.at(index < 0 ? 0 : (index + 1) % languages.size()));
}

void SettingParametersPanel::OnAccountInfoClick() {
    if (auto* navigation = MainNavigation::Instance()) navigation->OpenAccountInfoPanel();
}

bool SettingParametersPanel::IsFullscreenAvailable() const { return AppManager::IsStandalone(); }

void SettingParametersPanel::ToggleFullScreen() { Q_EMIT fullScreenToggleRequested(); }

}  // namespace com::fendo::quib::tv
