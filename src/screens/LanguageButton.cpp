/*
 * Ties a stored language name to the localisation service. The name is looked up again on each
 * query, and a change of either the name or the service's language tells bindings to read the
 * result anew.
 */
#include "screens/LanguageButton.h"

#include "ui/Localization.h"

namespace com::fendo::quib::tv {

LanguageButton::LanguageButton(QObject* parent) : QObject(parent) {
    connect(&Localization::Instance(), &Localization::languageChanged, this, &LanguageButton::currentChanged);
}

void LanguageButton::SetLanguage(const QString& langName) {
    // SetCurrentLanguage logs "Localization for {0} language doesn't exist." and keeps the language.
    Localization::Instance().SetCurrentLanguage(langName);
}

void LanguageButton::SetLanguageName(const QString& name) {
    if (name == _language) return;
    _language = name;
    Q_EMIT languageChanged();
    Q_EMIT currentChanged();
}

bool LanguageButton::IsCurrent() const {
    const QString code = Localization::Instance().FindLanguage(_language);
    // An empty code means the name was not found; without that test it could equal an empty
    // current language.
    return !code.isEmpty() && code == Localization::Instance().CurrentLanguage();
}

}  // namespace com::fendo::quib::tv
