#include "platform/CredentialStore.h"

#include <QCoreApplication>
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

QString DescribeError(const QKeychain::Job& job) {
    return QStringLiteral("error %1: %2").arg(static_cast<int>(job.error())).arg(job.errorString());
}
}  // namespace

CredentialStore::CredentialStore(const QString& service, const QStringList& keys, bool useKeychain, int timeoutMs)
    : _service(service), _timeoutMs(timeoutMs), _protected(useKeychain), _context(std::make_unique<QObject>()) {
    if (!useKeychain) {
        FallBackToMemory(QStringLiteral("disabled"));
        return;
    }
    if (!QCoreApplication::instance()) {
        FallBackToMemory(QStringLiteral("no application event loop"));
        return;
    }
    Load(keys);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, _context.get(),
                     [this] { WaitForWrites(_timeoutMs); });
}

CredentialStore::~CredentialStore() {
    if (_pendingWrites > 0 && QCoreApplication::instance()) WaitForWrites(_timeoutMs);
}

CredentialStore& CredentialStore::Instance() {
    auto& store = InstanceRef();
    if (!store) {
        store = std::make_unique<CredentialStore>(
            ServiceName(),
            QStringList{QStringLiteral("KEY_USERNAME"), QStringLiteral("KEY_PASSWORD"), QStringLiteral("KEY_TOKEN")});
    }
    return *store;
}

void CredentialStore::ResetForTests() { InstanceRef().reset(); }

QString CredentialStore::ServiceName() {
    const QString root = AppPaths::Root();
    const QString package = BuildSettings::PackageName();
    return root.isEmpty() ? package : package + QLatin1Char('@') + root;
}

void CredentialStore::Load(const QStringList& keys) {
    if (keys.isEmpty()) return;
    QEventLoop loop;
    int remaining = static_cast<int>(keys.size());
    QString failure;
    QObject guard;  // disconnects the answers of jobs that outlive this wait
    for (const QString& key : keys) {
        auto* job = new QKeychain::ReadPasswordJob(_service);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, &guard, [&, key](QKeychain::Job* j) {
            auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
            if (read->error() == QKeychain::NoError) {
                _values.insert(key, read->textData());
            } else if (read->error() != QKeychain::EntryNotFound && failure.isEmpty()) {
                failure = QStringLiteral("reading failed, ") + DescribeError(*read);
            }
            if (--remaining == 0) loop.quit();
        });
        job->start();
    }
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (failure.isEmpty()) failure = QStringLiteral("no answer within %1 ms").arg(_timeoutMs);
        loop.quit();
    });
    timer.start(_timeoutMs);
    if (remaining > 0) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!failure.isEmpty()) FallBackToMemory(failure);
}

QString CredentialStore::Get(const QString& key, const QString& defaultValue) const {
    const auto it = _values.constFind(key);
    return it == _values.cend() ? defaultValue : it.value();
}

void CredentialStore::Set(const QString& key, const QString& value) {
    _values.insert(key, value);
    if (!_protected) return;
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    ++_pendingWrites;
    QObject::connect(job, &QKeychain::Job::finished, _context.get(), [this](QKeychain::Job* j) {
        --_pendingWrites;
        if (j->error() != QKeychain::NoError) FallBackToMemory(QStringLiteral("writing failed, ") + DescribeError(*j));
    });
    job->start();
}

bool CredentialStore::WaitForWrites(int timeoutMs) {
    if (_pendingWrites <= 0) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (_pendingWrites <= 0) loop.quit();
    });
    timer.start(timeoutMs);
    poll.start(5);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return _pendingWrites <= 0;
}

void CredentialStore::FallBackToMemory(const QString& reason) {
    _protected = false;
    if (_warned) return;
    _warned = true;
    Log::Warning(QStringLiteral("No protected credential storage available (%1): the sign-in is kept in memory "
                                "for this run only")
                     .arg(reason));
}

}  // namespace com::fendo::quib::tv
