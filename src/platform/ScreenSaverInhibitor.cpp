/*
 * Reconciles a wish to hold with a slow two-call D-Bus exchange. SetHeld() records the wish and
 * sends Inhibit; the reply, handled later on the event loop, brings the cookie that Release() must
 * hand back. A wish withdrawn before the reply is honoured when it arrives.
 */
#include "platform/ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
QDBusMessage Call(const char* method) {
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(ScreenSaverInhibitor::SERVICE), QString::fromLatin1(ScreenSaverInhibitor::PATH),
        QString::fromLatin1(ScreenSaverInhibitor::SERVICE), QString::fromLatin1(method));
}
}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QString& reason, QObject* parent) : QObject(parent), _reason(reason) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() { Release(); }

void ScreenSaverInhibitor::SetHeld(bool held) {
    if (held == _held) return;
    _held = held;
    if (!held) {
        Release();
        return;
    }
    // At most one Inhibit is outstanding: on, off, on during a call sends nothing new, and the
    // reply serves the last "on".
    if (_pending || _cookie) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage message = Call("Inhibit");
    message << QCoreApplication::applicationName() << _reason;
    _pending = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        _pending = false;
        QDBusPendingReply<quint32> reply = *call;
        // After an error _held stays true with no cookie; the next attempt needs SetHeld(false),
        // then SetHeld(true).
        if (reply.isError()) {
            Log::Warning(QStringLiteral("Screen saver not held off: %1").arg(reply.error().message()));
            return;
        }
        _cookie = reply.value();
        Q_EMIT cookieChanged();
        if (!_held) Release();  // let go while the call was under way
    });
}

void ScreenSaverInhibitor::Release() {
    // Without a cookie there is nothing to hand back, which makes repeated calls harmless.
    if (!_cookie) return;
    QDBusMessage message = Call("UnInhibit");
    message << _cookie;
    QDBusConnection::sessionBus().asyncCall(message);
    _cookie = 0;
    Q_EMIT cookieChanged();
}

}  // namespace com::fendo::quib::tv
