/*
 * Steps through the enabled languages, a list read once at construction, and keeps the shown name
 * in step with Localization through its languageChanged signal.
 */
#include "screens/ToggleLanguageParam.h"

#include "ui/Localization.h"

namespace com::fendo::quib::tv {

ToggleLanguageParam::ToggleLanguageParam(QObject* parent)
    : QObject(parent), _languages(Localization::Instance().EnabledLanguages()) {
    Refresh();
    // A language button elsewhere may change it too.
    connect(&Localization::Instance(), &Localization::languageChanged, this, &ToggleLanguageParam::Refresh);
}

void ToggleLanguageParam::ApplyNextLanguage() {
    if (_languages.isEmpty()) return;
    Localization& localization = Localization::Instance();
    const qsizetype index = _languages.indexOf(localization.CurrentLanguage());
    // With three languages, index 2 gives (2 + 1) % 3 = 0, the first again.
    localization.SetCurrentLanguage(_languages.at(index < 0 ? 0 : (index + 1) % _languages.size()));
    Refresh();
}

void ToggleLanguageParam::Refresh() {
    const QString text = Localization::Instance().CurrentLanguageName();
    // One switch can lead here twice, by the signal and by ApplyNextLanguage; the second call
    // finds the same text and emits nothing.
    if (text == _currentLanguageText) return;
    _currentLanguageText = text;
    Q_EMIT currentLanguageTextChanged();
}

}  // namespace com::fendo::quib::tv
