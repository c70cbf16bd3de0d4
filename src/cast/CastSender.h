#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "cast/CastConnection.h"
#include "cast/CastDiscovery.h"
#include "cast/CastMedia.h"

namespace com::fendo::quib::tv {

class CastDeviceDialog;

// The casting package as the cast controller uses it: initialise with three
// callbacks, show the device dialog, play media on the connected receiver,
// the connected receiver's name. Inside: receiver discovery, one session at
// a time (CastConnection) and the device dialog. The callbacks are queued
// and run later on the main thread, never inside the call that caused them.
class CastSender : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    struct Callbacks {
        std::function<void()> connected;                         // a receiver plays for us
        std::function<void(const QString& error)> disconnected;  // the session ended
        std::function<void(int state)> stateChanged;             // CastConnection::State as a number
    };

    explicit CastSender(QObject* parent = nullptr);
    ~CastSender() override;

    // Registers the callbacks and starts looking for receivers. Once.
    void Initialise(Callbacks callbacks);
    bool IsInitialised() const { return _initialised; }

    // The device dialog over the application, with its title and the still
    // picture behind it (null: none).
    void ShowCastDialog(const QString& title, const QImage& picture);
    // Sends the live stream to the connected receiver; without one it is dropped.
    void PlayMedia(const CastMedia& media);
    // The connected receiver's friendly name; empty when none or unknown.
    QString DeviceName() const;

    // The device dialog's actions.
    void ConnectTo(const CastReceiverInfo& receiver);
    void Disconnect();

    CastConnection* Connection() const { return _connection; }
    CastDiscovery* Discovery() const { return _discovery; }
    void SetDialog(CastDeviceDialog* dialog);
    CastDeviceDialog* Dialog() const { return _dialog; }
    // Options of the sessions opened from now on (tests shorten the heartbeat).
    void SetConnectionOptions(const CastConnection::Options& options);

Q_SIGNALS:
    // The title the receiver reports playing, for the dialog.
    void playingTitleChanged();
    void connectionStateChanged(int state);

private:
    void Post(std::function<void()> action);

    Callbacks _callbacks;
    bool _initialised = false;
    bool _wasConnected = false;  // the session that ends had been connected
    CastDiscovery* _discovery;
    CastConnection* _connection;
    QPointer<CastDeviceDialog> _dialog;
};

}  // namespace com::fendo::quib::tv
