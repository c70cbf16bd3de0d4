#pragma once
#include <QSettings>
#include <QString>
#include <memory>

namespace com::fendo::quib::tv {

// A key-value store of plain values (text and 32-bit integers) in an INI file.
// Every write reaches the file at once; a value written is visible to every
// later read. Keys without a value read as the default the caller names.
//
// Two stores exist per run: the app's settings (Instance(), "settings.ini" in
// the config folder) and the pause-flag file "Quib" (PauseFile(), "Quib.ini"),
// which is kept apart from the settings for readers outside the app.
// Credentials never go here (see CredentialStore).
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static SettingsStore& Instance();
    static SettingsStore& PauseFile();
    // Drops both stores; the next access opens them again under the current
    // AppPaths root (tests that change the root or edit the files directly).
    static void ResetForTests();

    static constexpr const char* SETTINGS_FILE_NAME = "settings.ini";
    static constexpr const char* PAUSE_FILE_NAME = "Quib.ini";

    QString GetString(const QString& key, const QString& defaultValue = QString()) const;
    void SetString(const QString& key, const QString& value);
    // A value that is not a 32-bit integer reads as the default.
    int GetInt(const QString& key, int defaultValue = 0) const;
    void SetInt(const QString& key, int value);
    // Booleans as "true"/"false" (the pause file; the app's own flags are integers).
    bool GetBool(const QString& key, bool defaultValue = false) const;
    void SetBool(const QString& key, bool value);
    bool HasKey(const QString& key) const;
    void DeleteKey(const QString& key);

    QString FilePath() const;

private:
    void Flush();

    std::unique_ptr<QSettings> _settings;
    bool _warnedWriteFailure = false;
};

}  // namespace com::fendo::quib::tv
