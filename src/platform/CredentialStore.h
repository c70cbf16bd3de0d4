#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace com::fendo::quib::tv {

// Secrets (session token, user name, password) in the platform's protected
// credential storage: the Secret Service on Linux, the keychain or the
// credential manager elsewhere.
//
// Reads are synchronous: the known keys are read once when the store is
// created (bounded by a time-out) and served from memory afterwards. Every
// write updates memory at once and is passed on to the protected storage.
// When no protected storage is usable (no session bus, no unlocked
// collection, access refused, time-out), values are kept in memory for this
// run only and one warning says so; they are never written anywhere in the
// clear.
class CredentialStore {
public:
    // `service` names the entries in the storage; `keys` are read at creation.
    // With `useKeychain` false the store is memory-only from the start.
    CredentialStore(const QString& service, const QStringList& keys, bool useKeychain = true,
                    int timeoutMs = kDefaultTimeoutMs);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    static constexpr int kDefaultTimeoutMs = 3000;

    // The app's store: service ServiceName(), keys "KEY_USERNAME", "KEY_PASSWORD", "KEY_TOKEN".
    static CredentialStore& Instance();
    // Waits for pending writes and drops the app's store; the next access
    // reads the protected storage again.
    static void ResetForTests();
    // The package name, plus the redirected AppPaths root when there is one,
    // so that runs with their own root never share entries with the user's.
    static QString ServiceName();

    QString Get(const QString& key, const QString& defaultValue = QString()) const;
    void Set(const QString& key, const QString& value);

    // True while values reach the protected storage.
    bool IsProtected() const { return _protected; }
    // Waits until every write has been answered or `timeoutMs` passed; true when none is pending.
    bool WaitForWrites(int timeoutMs = kDefaultTimeoutMs);

private:
    void Load(const QStringList& keys);
    void FallBackToMemory(const QString& reason);

    QString _service;
    int _timeoutMs;
    bool _protected;
    bool _warned = false;
    int _pendingWrites = 0;
    QHash<QString, QString> _values;
    // Receiver of the storage's answers; answers arriving after the store is gone are dropped with it.
    std::unique_ptr<QObject> _context;
};

}  // namespace com::fendo::quib::tv
