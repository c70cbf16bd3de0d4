#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QTranslator;

namespace com::fendo::quib::tv {

// The localisation service: the text of a term in the current language (Qt's
// translation system, tables compiled from i18n/*.ts into the resources under
// ":/i18n/quib_<code>.qm"), the enabled languages and the current language.
// Languages are named by their code ("en", "de", "fr"); a name with a region
// ("de-DE", "fr_CA") or the language's own name ("Deutsch") finds the same
// language. The choice is kept in the settings store under KEY_LANGUAGE.
// Views follow a change through `languageChanged` (the app's QML engine
// retranslates on it).
class Localization : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString currentLanguage READ CurrentLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString currentLanguageName READ CurrentLanguageName NOTIFY languageChanged)
    Q_PROPERTY(QStringList enabledLanguages READ EnabledLanguages CONSTANT)

public:
    static constexpr const char* KEY_LANGUAGE = "KEY_LANGUAGE";
    static constexpr const char* DEFAULT_LANGUAGE = "en";

    static Localization& Instance();

    // Loads the stored language (or the default) and installs its table.
    void Init();
    QStringList EnabledLanguages() const;
    QString CurrentLanguage() const { return _current; }
    QString CurrentLanguageName() const { return LanguageName(_current); }
    // The code of an enabled language matching `name`, or empty.
    QString FindLanguage(const QString& name) const;
    bool HasLanguage(const QString& name) const { return !FindLanguage(name).isEmpty(); }
    // Makes `name` current; false (and nothing changes) when it is not enabled.
    Q_INVOKABLE bool SetCurrentLanguage(const QString& name);
    // The language's own name ("English", "Deutsch", "Français").
    static QString LanguageName(const QString& code);

    // The text of `term` in `context` for `language` without changing the current one.
    static QString TranslateIn(const QString& language, const char* context, const char* term);

Q_SIGNALS:
    void languageChanged();

private:
    Localization();
    ~Localization() override;
    void Install(const QString& code);

    QString _current;
    std::unique_ptr<QTranslator> _translator;
};

}  // namespace com::fendo::quib::tv
