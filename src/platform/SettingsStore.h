#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace com::fendo::quib::tv {

// A key-value store of plain values (text and 32-bit integers) in an INI file.
// A value written is visible to every later read at once; the file follows on
// a writer thread of the store's own, so a write never waits for the disk on
// the caller's thread (a sync there can wait hundreds of milliseconds behind
// the database's journal). The file is replaced as a whole (written to a
// temporary file, synced, then renamed over the old one): a crash or a kill
// loses at most the writes still on their way, never the file. Keys without
// a value read as the default the caller names.
//
// Two stores exist per run: the app's settings (Instance(), "settings.ini" in
// the config folder) and the pause-flag file "Quib" (PauseFile(), "Quib.ini"),
// which is kept apart from the settings for readers outside the app.
// Credentials never go here (see CredentialStore). Used from the main thread.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();  // writes what is still on its way, then returns
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static SettingsStore& Instance();
    static SettingsStore& PauseFile();
    // Drops both stores (their writes reach the files first); the next access
    // opens them again under the current AppPaths root (tests that change the
    // root or edit the files directly).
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

    QString FilePath() const { return _filePath; }
    // Blocks until every write made so far is in the file (or failed).
    void WaitForWrites();

    // The INI text of `values` as the store writes it (QSettings reads it back).
    static QByteArray Serialize(const QHash<QString, QVariant>& values);

private:
    class Writer;
    void Write(const QString& key, const QVariant& value);

    QString _filePath;
    QHash<QString, QVariant> _values;
    std::unique_ptr<Writer> _writer;
};

}  // namespace com::fendo::quib::tv
