/*
 * Turns a free-form language name into one of the codes in kLanguages, loads that code's compiled
 * table and swaps it into the application's translators. Init starts from the stored choice and
 * SetCurrentLanguage from a new one; both go through FindLanguage and then Install, which sets
 * _current and emits languageChanged. Only SetCurrentLanguage writes the setting, so falling back
 * to the default at start leaves the stored value as it was.
 */
#include "ui/Localization.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

#include "engine/Log.h"
#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {

namespace {
struct Language {
    const char* code;
    const char* name;
};
const Language kLanguages[] = {{"en", "English"}, {"de", "Deutsch"}, {"fr", "Fran\u00e7ais"}};

QString TablePath(const QString& code) { return QStringLiteral(":/i18n/quib_%1.qm").arg(code); }
}  // namespace

Localization& Localization::Instance() {
    static Localization* instance = new Localization();  // lives for the run
    return *instance;
}

Localization::Localization() : _current(QString::fromLatin1(DEFAULT_LANGUAGE)) {}

Localization::~Localization() = default;

void Localization::Init() {
    const QString stored = SettingsStore::Instance().GetString(QString::fromLatin1(KEY_LANGUAGE));
    QString code = FindLanguage(stored);
    if (code.isEmpty()) code = QString::fromLatin1(DEFAULT_LANGUAGE);
    Install(code);
}

QStringList Localization::EnabledLanguages() const {
    QStringList list;
    for (const auto& l : kLanguages) list << QString::fromLatin1(l.code);
    return list;
}

QString Localization::FindLanguage(const QString& name) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    QString base = trimmed.toLower();
    // The region is cut at the first separator: "fr_CA" becomes "fr". With cut > 0, a name that
    // starts with a separator, such as "-de", stays whole and matches nothing.
    const qsizetype cut = base.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    if (cut > 0) base = base.left(cut);
    for (const auto& l : kLanguages) {
        QString code = QString::fromLatin1(l.code);
        if (base == code || trimmed.compare(QString::fromUtf8(l.name), Qt::CaseInsensitive) == 0) return code;
    }
    return {};
}

bool Localization::SetCurrentLanguage(const QString& name) {
    const QString code = FindLanguage(name);
    if (code.isEmpty()) {
        Log::Error(QStringLiteral("Localization for %1 language doesn't exist.").arg(name));
        return false;
    }
    SettingsStore::Instance().SetString(QString::fromLatin1(KEY_LANGUAGE), code);
    // Choosing the current language again does nothing more, unless no table is loaded: then the
    // load is tried once more.
    if (code != _current || !_translator) Install(code);
    return true;
}

QString Localization::LanguageName(const QString& code) {
    for (const auto& l : kLanguages)
        if (code == QLatin1String(l.code)) return QString::fromUtf8(l.name);
    return code;
}

void Localization::Install(const QString& code) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(TablePath(code))) {
        Log::Warning(QStringLiteral("No text table for language %1: terms show as they are").arg(code));
        translator.reset();
    }
    // The old table goes even when the new one failed to load, so terms never stay in the previous
    // language while _current names another.
    if (_translator) QCoreApplication::removeTranslator(_translator.get());
    _translator = std::move(translator);
    if (_translator) QCoreApplication::installTranslator(_translator.get());
    _current = code;
    Q_EMIT languageChanged();
}

// Loads a separate translator on each call and never installs it; the result is empty when the
// table or the term is missing.
QString Localization::TranslateIn(const QString& language, const char* context, const char* term) {
    QTranslator translator;
    if (!translator.load(TablePath(language))) return {};
    return translator.translate(context, term);
}

}  // namespace com::fendo::quib::tv
