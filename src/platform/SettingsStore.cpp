#include "platform/SettingsStore.h"

#include <QDir>
#include <QStringList>

#include "engine/AppPaths.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
std::unique_ptr<SettingsStore>& SettingsRef() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
std::unique_ptr<SettingsStore>& PauseRef() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : _settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    if (_settings->status() == QSettings::FormatError) {
        Log::Warning(QStringLiteral("Settings file %1 has unreadable lines; their values read as defaults")
                         .arg(QDir::toNativeSeparators(filePath)));
    }
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::Instance() {
    auto& store = SettingsRef();
    if (!store) {
        store = std::make_unique<SettingsStore>(AppPaths::ConfigDir() + QLatin1Char('/') +
                                                QLatin1String(SETTINGS_FILE_NAME));
    }
    return *store;
}

SettingsStore& SettingsStore::PauseFile() {
    auto& store = PauseRef();
    if (!store) {
        store =
            std::make_unique<SettingsStore>(AppPaths::ConfigDir() + QLatin1Char('/') + QLatin1String(PAUSE_FILE_NAME));
    }
    return *store;
}

void SettingsStore::ResetForTests() {
    SettingsRef().reset();
    PauseRef().reset();
}

QString SettingsStore::GetString(const QString& key, const QString& defaultValue) const {
    const QVariant value = _settings->value(key);
    if (!value.isValid()) return defaultValue;
    // An INI line edited by hand with unquoted commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::SetString(const QString& key, const QString& value) {
    _settings->setValue(key, value);
    Flush();
}

int SettingsStore::GetInt(const QString& key, int defaultValue) const {
    const QVariant value = _settings->value(key);
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    const int result = value.typeId() == QMetaType::Int ? value.toInt(&ok) : value.toString().trimmed().toInt(&ok);
    return ok ? result : defaultValue;
}

void SettingsStore::SetInt(const QString& key, int value) {
    _settings->setValue(key, value);
    Flush();
}

bool SettingsStore::GetBool(const QString& key, bool defaultValue) const {
    const QVariant value = _settings->value(key);
    return value.isValid() ? value.toBool() : defaultValue;
}

void SettingsStore::SetBool(const QString& key, bool value) {
    _settings->setValue(key, value);
    Flush();
}

bool SettingsStore::HasKey(const QString& key) const { return _settings->contains(key); }

void SettingsStore::DeleteKey(const QString& key) {
    _settings->remove(key);
    Flush();
}

QString SettingsStore::FilePath() const { return _settings->fileName(); }

void SettingsStore::Flush() {
    _settings->sync();
    if (_settings->status() == QSettings::AccessError && !_warnedWriteFailure) {
        _warnedWriteFailure = true;
        Log::Warning(QStringLiteral("Settings file %1 could not be written; changes last for this run only")
                         .arg(QDir::toNativeSeparators(_settings->fileName())));
    }
}

}  // namespace com::fendo::quib::tv
