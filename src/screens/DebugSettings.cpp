/*
 * Flips one flag that switches the key log layer on or off and supplies the text for its state.
 * Closing goes through MainNavigator, so without a current one the screen stays open.
 */
#include "screens/DebugSettings.h"

#include "screens/KeyLog.h"
#include "ui/Localization.h"
#include "ui/MainNavigator.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

DebugSettings::DebugSettings(KeyLog* keyLog, QObject* parent) : UiLayer(parent), _keyLog(keyLog) {
    setObjectName(QStringLiteral("DebugSettings"));
    SetKeymap({{UiAction::Back, [this] { OnCloseClick(); }}});
    SetActive(false);
    // Matches the flag's initial false, so layer and label agree from the start.
    if (_keyLog) _keyLog->SetActive(false);
    connect(&Localization::Instance(), &Localization::languageChanged, this, &DebugSettings::keyLogValueChanged);
}

QString DebugSettings::KeyLogValue() const {
    return _isKeyLogEnabled ? StringConstants::KEY_LOG_ENABLE() : StringConstants::KEY_LOG_DISABLE();
}

void DebugSettings::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_CONTROL)); }

void DebugSettings::OnKeyLogClick() {
    _isKeyLogEnabled = !_isKeyLogEnabled;
    // Without a key log the flag and its text still change.
    if (_keyLog) _keyLog->SetActive(_isKeyLogEnabled);
    Q_EMIT keyLogValueChanged();
}

void DebugSettings::OnCloseClick() {
    if (auto* navigation = MainNavigator::Current()) navigation->ShowDebugSettings(false);
}

}  // namespace com::fendo::quib::tv
