/*
 * Keeps credentials in a memory map that is filled from the keyring at construction and written
 * back to it on each Set(). The constructor asks for the lock state, reads the listed keys and, if
 * access is refused, tries one unlock and a second read. When the keyring cannot be used,
 * FallBackToMemory() turns writing off and the map alone carries on. Keyring answers arrive
 * through the event loop, so the waiting methods run nested loops with a time limit.
 */
#include "platform/CredentialStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
std::unique_ptr<CredentialStore>& InstanceRef() {
    static std::unique_ptr<CredentialStore> store;
    return store;
}
// Read when Instance() creates the store; changing it later does not affect a store that already
// exists.
int g_unlockTimeoutMs = CredentialStore::kDefaultUnlockTimeoutMs;

QString DescribeError(const QKeychain::Job& job) {
    return QStringLiteral("error %1: %2").arg(static_cast<int>(job.error())).arg(job.errorString());
}
}  // namespace

// Blocks until the values are loaded or the attempts have failed or timed out, including the wait
// for the unlock prompt. `_context` is the receiver of the store's lasting connections: they end
// when it is destroyed with the store, so no handler runs on a dead `this`.
CredentialStore::CredentialStore(const QString& service, const QStringList& keys, bool useKeychain, int timeoutMs,
                                 int unlockTimeoutMs)
    : _service(service),
      _timeoutMs(timeoutMs),
      _unlockTimeoutMs(unlockTimeoutMs),
      _protected(useKeychain),
      _context(std::make_unique<QObject>()) {
    if (!useKeychain) {
        FallBackToMemory(QStringLiteral("disabled"));
        return;
    }
    if (!QCoreApplication::instance()) {
        FallBackToMemory(QStringLiteral("no application event loop"));
        return;
    }
    // A locked collection answers reads as if there were no entries (or
    // refuses them): ask first, and unlock it through its prompt.
    const LockState state = QueryLock();
    // A service that did not answer this question is not asked for the entries, which would mean
    // another full wait.
    if (state == LockState::NoAnswer) {
        FallBackToMemory(QStringLiteral("no answer within %1 ms").arg(_timeoutMs));
    } else if (state == LockState::Locked || !Load(keys, false)) {
        if (Unlock()) {
            Log::Warning(QStringLiteral("The keyring was locked and has been unlocked"));
            // With `reportLocked` set, a second refusal falls back to memory instead of asking for
            // another unlock.
            Load(keys, true);
        } else {
            _locked = true;
            FallBackToMemory(QStringLiteral("the keyring is locked and was not unlocked"));
        }
    }
    // Writes are asynchronous; this gives those still under way a last chance to finish before the
    // application quits.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, _context.get(),
                     [this] { WaitForWrites(_timeoutMs); });
}

CredentialStore::~CredentialStore() {
    // The body runs before `_context` is destroyed, so finishing writes can still lower the
    // counter.
    if (_pendingWrites > 0 && QCoreApplication::instance()) WaitForWrites(_timeoutMs);
}

// The first call does all the keyring work and may block. Only the keys listed here are loaded; an
// entry under another key would stay unknown to Get() until it is set.
CredentialStore& CredentialStore::Instance() {
    auto& store = InstanceRef();
    if (!store) {
        store = std::make_unique<CredentialStore>(
            ServiceName(),
            QStringList{QStringLiteral("KEY_USERNAME"), QStringLiteral("KEY_PASSWORD"), QStringLiteral("KEY_TOKEN")},
            true, kDefaultTimeoutMs, g_unlockTimeoutMs);
    }
    return *store;
}

void CredentialStore::ResetForTests() { InstanceRef().reset(); }

void CredentialStore::SetUnlockTimeout(int ms) { g_unlockTimeoutMs = ms; }

// A non-empty root gives its own set of entries: package "app" with root "/tmp/x" becomes
// "app@/tmp/x".
QString CredentialStore::ServiceName() {
    const QString root = AppPaths::Root();
    const QString package = BuildSettings::PackageName();
    return root.isEmpty() ? package : package + QLatin1Char('@') + root;
}

// Starts one read job per key and waits for all of them together. False means only that access was
// refused and the caller wants to unlock; other failures and a timeout fall back to memory and
// return true.
bool CredentialStore::Load(const QStringList& keys, bool reportLocked) {
    if (keys.isEmpty()) return true;
    QEventLoop loop;
    int remaining = static_cast<int>(keys.size());
    QString failure;
    bool locked = false;
    // Declared after the locals that the handlers capture by reference, so it is destroyed, and
    // the handlers disconnected, before those go away.
    QObject guard;  // disconnects the answers of jobs that outlive this wait
    for (const QString& key : keys) {
        auto* job = new QKeychain::ReadPasswordJob(_service);
        job->setAutoDelete(true);
        // Makes the job fail when no keyring is available, rather than use plain-text settings.
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, &guard, [&, key](QKeychain::Job* j) {
            auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
            if (read->error() == QKeychain::NoError) {
                // A missing entry is no failure: the key stays out of the map and Get() returns
                // its default.
                _values.insert(key, read->textData());
            } else if (read->error() != QKeychain::EntryNotFound && failure.isEmpty()) {
                failure = QStringLiteral("reading failed, ") + DescribeError(*read);
                // A locked collection refuses access; no entry is "not found".
                locked = read->error() == QKeychain::AccessDenied || read->error() == QKeychain::AccessDeniedByUser;
            }
            // Counts failed jobs too, since one uncounted answer would keep the loop waiting until
            // the timeout.
            if (--remaining == 0) loop.quit();
        });
        job->start();
    }
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // An earlier error says more than the timeout, so it is kept as the reason.
        if (failure.isEmpty()) failure = QStringLiteral("no answer within %1 ms").arg(_timeoutMs);
        loop.quit();
    });
    timer.start(_timeoutMs);
    // Skipped if every job has already answered: a quit() before exec() has no effect. User input
    // stays queued meanwhile, so the interface cannot be operated in the middle of a read.
    if (remaining > 0) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (locked && !reportLocked) {
        // Drops what some jobs may have read, so that the load after unlocking starts from an
        // empty map.
        _values.clear();
        return false;
    }
    // Values that were read before the failure stay usable from memory.
    if (!failure.isEmpty()) FallBackToMemory(failure);
    return true;
}

namespace {
constexpr const char* kSecrets = "org.freedesktop.secrets";
constexpr const char* kSecretsPath = "/org/freedesktop/secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";
constexpr const char* kPromptInterface = "org.freedesktop.Secret.Prompt";
}  // namespace

// Hears the end of the Secret Service's unlock prompt.
class UnlockPrompt : public QObject {
    Q_OBJECT
public:
    // `done` tells an answered prompt from a timeout; `dismissed` starts as true so that no answer
    // cannot pass for consent.
    bool done = false;
    bool dismissed = true;
public Q_SLOTS:
    void Completed(bool wasDismissed, const QDBusVariant&) {
        done = true;
        dismissed = wasDismissed;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};

namespace {
// Resolves the "default" alias to the collection's own path, because Unlock() looks for this exact
// path in the service's reply. On an error, or on "/" (no such collection), the alias path is
// used.
QDBusObjectPath DefaultCollection(QDBusConnection& bus) {
    QDBusObjectPath collection(QStringLiteral("/org/freedesktop/secrets/aliases/default"));
    QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(kSecrets), QLatin1String(kSecretsPath),
                                                    QLatin1String(kServiceInterface), QStringLiteral("ReadAlias"));
    m.setArguments({QStringLiteral("default")});
    const QDBusMessage alias = bus.call(m, QDBus::Block, 5000);
    if (alias.type() == QDBusMessage::ReplyMessage && !alias.arguments().isEmpty()) {
        const auto path = qdbus_cast<QDBusObjectPath>(alias.arguments().constFirst());
        if (path.path() != QLatin1String("/")) collection = path;
    }
    return collection;
}
}  // namespace

// Tells a silent service (NoAnswer) from one that cannot say (Unknown): the constructor gives up
// on the first but still tries to read with the second. No session bus and other D-Bus errors
// count as Unknown.
CredentialStore::LockState CredentialStore::QueryLock() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return LockState::Unknown;
    // The default collection through its alias object.
    QDBusMessage m = QDBusMessage::createMethodCall(
        QLatin1String(kSecrets), QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m.setArguments({QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    const QDBusMessage reply = bus.call(m, QDBus::Block, _timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return LockState::NoAnswer;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return LockState::Unknown;
    // Properties.Get wraps its result in a variant, which must be opened before the boolean can be
    // read.
    return qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool() ? LockState::Locked
                                                                                       : LockState::Unlocked;
}

// Returns true if the service unlocks the collection at once or the user completes the prompt; a
// refusal, an error or a timeout gives false. Each D-Bus call waits up to 5 s, and the user's
// answer has its own limit, `_unlockTimeoutMs`.
bool CredentialStore::Unlock() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto call = [&bus](const QString& path, const char* interface, const char* method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(kSecrets), path, QLatin1String(interface),
                                                        QLatin1String(method));
        m.setArguments(args);
        return bus.call(m, QDBus::Block, 5000);
    };
    // The collection the entries live in: the default one.
    const QDBusObjectPath collection = DefaultCollection(bus);
    const QDBusMessage reply = call(QLatin1String(kSecretsPath), kServiceInterface, "Unlock",
                                    {QVariant::fromValue(QList<QDBusObjectPath>{collection})});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        Log::Warning(QStringLiteral("The keyring cannot be unlocked: %1").arg(reply.errorMessage()));
        return false;
    }
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto prompt = qdbus_cast<QDBusObjectPath>(reply.arguments().at(1));
    // The reply holds the collections unlocked without asking and a prompt path; "/" there means
    // that there is no prompt to show.
    if (unlocked.contains(collection)) return true;
    if (prompt.path() == QLatin1String("/")) return false;
    UnlockPrompt listener;
    // Subscribed before the prompt is shown, so that a quick answer is not missed.
    bus.connect(QLatin1String(kSecrets), prompt.path(), QLatin1String(kPromptInterface), QStringLiteral("Completed"),
                &listener, SLOT(Completed(bool, QDBusVariant)));
    QEventLoop loop;
    QObject::connect(&listener, &UnlockPrompt::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QDBusMessage shown = call(prompt.path(), kPromptInterface, "Prompt", {QString()});
    if (shown.type() != QDBusMessage::ReplyMessage) {
        Log::Warning(QStringLiteral("The keyring's unlock prompt failed: %1").arg(shown.errorMessage()));
        return false;
    }
    // Starts after the service has accepted the prompt, so the time spent on that call is not
    // taken from the user's.
    timer.start(_unlockTimeoutMs);
    // If the answer is already in, its quit() came too early to end this loop, which would then
    // run until the timeout.
    if (!listener.done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    bus.disconnect(QLatin1String(kSecrets), prompt.path(), QLatin1String(kPromptInterface), QStringLiteral("Completed"),
                   &listener, SLOT(Completed(bool, QDBusVariant)));
    if (!listener.done) {
        // Takes the unanswered prompt off the screen, since its result would no longer be heard.
        call(prompt.path(), kPromptInterface, "Dismiss", {});
        Log::Warning(QStringLiteral("The keyring's unlock prompt got no answer within %1 ms").arg(_unlockTimeoutMs));
        return false;
    }
    if (listener.dismissed) Log::Warning(QStringLiteral("Unlocking the keyring was refused"));
    return !listener.dismissed;
}

// Looks only in the map, so it does not block on the keyring. A stored empty string is returned as
// it is; the default stands for a missing key.
QString CredentialStore::Get(const QString& key, const QString& defaultValue) const {
    const auto it = _values.constFind(key);
    return it == _values.cend() ? defaultValue : it.value();
}

void CredentialStore::Set(const QString& key, const QString& value) {
    // The map is updated first, so Get() returns the new value at once, whether the keyring write
    // is pending, fails or is not made at all.
    _values.insert(key, value);
    if (!_protected) return;
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    // Counted before the job starts, so WaitForWrites() sees it at once; the handler lowers the
    // count on success and failure alike.
    ++_pendingWrites;
    QObject::connect(job, &QKeychain::Job::finished, _context.get(), [this](QKeychain::Job* j) {
        --_pendingWrites;
        // One failed write stops keyring writes for later Set() calls too.
        if (j->error() != QKeychain::NoError) FallBackToMemory(QStringLiteral("writing failed, ") + DescribeError(*j));
    });
    job->start();
}

// True means that no write is pending, not that the writes succeeded.
bool CredentialStore::WaitForWrites(int timeoutMs) {
    if (_pendingWrites <= 0) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    // The write handlers only lower the counter and know nothing of this loop, so it is checked
    // every 5 ms.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (_pendingWrites <= 0) loop.quit();
    });
    timer.start(timeoutMs);
    poll.start(5);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return _pendingWrites <= 0;
}

// One way for this store: nothing here sets `_protected` again. The map is left untouched, and
// only the first reason is logged, so several failing writes give one warning.
void CredentialStore::FallBackToMemory(const QString& reason) {
    _protected = false;
    if (_warned) return;
    _warned = true;
    Log::Warning(QStringLiteral("No protected credential storage available (%1): the sign-in is kept in memory "
                                "for this run only")
                     .arg(reason));
}

}  // namespace com::fendo::quib::tv

#include "CredentialStore.moc"
