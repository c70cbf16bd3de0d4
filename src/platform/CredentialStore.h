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
    //
    // A locked collection is unlocked through the Secret Service's own
    // prompt (waiting up to `unlockTimeoutMs` for the viewer); when that is
    // refused or times out the store is memory-only and IsLocked() says why.
    CredentialStore(const QString& service, const QStringList& keys, bool useKeychain = true,
                    int timeoutMs = kDefaultTimeoutMs, int unlockTimeoutMs = kDefaultUnlockTimeoutMs);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    static constexpr int kDefaultTimeoutMs = 3000;
    static constexpr int kDefaultUnlockTimeoutMs = 60 * 1000;

    // The app's store: service ServiceName(), keys "KEY_USERNAME", "KEY_PASSWORD", "KEY_TOKEN".
    static CredentialStore& Instance();
    // Waits for pending writes and drops the app's store; the next access
    // reads the protected storage again.
    static void ResetForTests();
    // How long the app's store waits for the viewer at the unlock prompt
    // (for the store created next).
    static void SetUnlockTimeout(int ms);
    // The package name, plus the redirected AppPaths root when there is one,
    // so that runs with their own root never share entries with the user's.
    static QString ServiceName();

    QString Get(const QString& key, const QString& defaultValue = QString()) const;
    void Set(const QString& key, const QString& value);

    // True while values reach the protected storage.
    bool IsProtected() const { return _protected; }
    // The storage exists but stayed locked (unlocking was refused or timed
    // out): the stored values could not be read, and are not gone.
    bool IsLocked() const { return _locked; }
    // Waits until every write has been answered or `timeoutMs` passed; true when none is pending.
    bool WaitForWrites(int timeoutMs = kDefaultTimeoutMs);

private:
    // Reads the keys; false when the collection turned out locked.
    bool Load(const QStringList& keys, bool reportLocked);
    // Asks the Secret Service to unlock the default collection, showing its
    // prompt; true once it is unlocked.
    bool Unlock();
    enum class LockState { Unlocked, Locked, Unknown, NoAnswer };
    LockState QueryLock();
    void FallBackToMemory(const QString& reason);

    QString _service;
    int _timeoutMs;
    int _unlockTimeoutMs;
    bool _protected;
    bool _locked = false;
    bool _warned = false;
    int _pendingWrites = 0;
    QHash<QString, QString> _values;
    // Receiver of the storage's answers; answers arriving after the store is gone are dropped with it.
    std::unique_ptr<QObject> _context;
};

}  // namespace com::fendo::quib::tv
