#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

// The app's link to a cast receiver, as the screens see it. The screens that
// play a channel (home preview, player, guide preview, the channel list's
// still) call HandleChannelChange just before they open a new stream, ask
// IsConnected to decide whether to start local playback, and listen to
// connectionChanged: the playback component pauses the local video while a
// receiver plays and resumes it when the receiver goes; the player keeps its
// footer up while connected.
//
// Instance() is never null: until a real session is registered (the cast
// controller, created by the main group) it answers with a session that is
// never connected and does nothing.
class CastSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(bool connected READ IsConnected NOTIFY connectionChanged)
    Q_PROPERTY(QString deviceName READ DeviceName NOTIFY connectionChanged)
    Q_PROPERTY(int connectionState READ ConnectionStateValue NOTIFY connectionStateChanged)

public:
    enum class ConnectionState { Disconnected, Connecting, Connected };
    Q_ENUM(ConnectionState)

    explicit CastSession(QObject* parent = nullptr) : QObject(parent) {}
    ~CastSession() override;

    // A receiver is connected: local playback stays paused.
    virtual bool IsConnected() const = 0;
    virtual ConnectionState GetConnectionState() const = 0;
    // The connected receiver's friendly name; empty when none or unreadable.
    virtual QString DeviceName() const = 0;
    // A screen is about to open `url` for `channel`: sent to the receiver
    // when one is connected (and casting applies, touch mode); else nothing.
    virtual void HandleChannelChange(const QString& url, const ChannelModel& channel) = 0;

    // The registered session, or the never-connected one.
    static CastSession* Instance();
    // Registers `session` (null: back to the never-connected one). A session
    // that is destroyed unregisters itself.
    static void SetInstance(CastSession* session);

Q_SIGNALS:
    // IsConnected changed (with its new value). The playback component pauses
    // local playback on true and resumes it on false.
    void connectionChanged(bool connected);
    // Any change of GetConnectionState (connecting included).
    void connectionStateChanged();

private:
    int ConnectionStateValue() const { return static_cast<int>(GetConnectionState()); }
};

// Never connected, sends nothing: the session of a build or device without casting.
class NullCastSession : public CastSession {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    using CastSession::CastSession;
    bool IsConnected() const override { return false; }
    ConnectionState GetConnectionState() const override { return ConnectionState::Disconnected; }
    QString DeviceName() const override { return {}; }
    void HandleChannelChange(const QString&, const ChannelModel&) override {}
};

}  // namespace com::fendo::quib::tv
