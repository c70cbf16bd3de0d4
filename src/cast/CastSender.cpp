/*
 * Ties discovery, a single connection and the device dialog together behind a small interface.
 * Initialise stores the callbacks and starts discovery; ConnectTo opens a session with a chosen
 * receiver, and PlayMedia passes the stream to it. The connection's signals come back to the
 * handlers set up in the constructor, which queue the callbacks, forward changes to the dialog and
 * turn failures into messages for the viewer.
 */
#include "cast/CastSender.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "cast/CastDeviceDialog.h"
#include "device/UtilsMessage.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Cast";

CastConnection::Options DefaultOptions() {
    CastConnection::Options options;
    options.appId = BuildSettings::CastAppId();
    return options;
}
}  // namespace

// Discovery and connection are children of this object, so QObject deletes them after the
// destructor body has run and they can still be used there.
CastSender::CastSender(QObject* parent)
    : QObject(parent), _discovery(new CastDiscovery(this)), _connection(new CastConnection(DefaultOptions(), this)) {
    connect(_connection, &CastConnection::connected, this, [this] {
        if (_callbacks.connected) Post(_callbacks.connected);
    });
    connect(_connection, &CastConnection::connected, this, [this] { _wasConnected = true; });
    connect(_connection, &CastConnection::disconnected, this, [this](const QString& error) {
        // The callback is copied into the queued call, so it still runs if _callbacks is replaced
        // or cleared before delivery.
        if (_callbacks.disconnected) Post([cb = _callbacks.disconnected, error] { cb(error); });
        // Read and reset in one step, ahead of the early return, so that the next session starts
        // from false however this one ended.
        const bool wasConnected = std::exchange(_wasConnected, false);
        if (error.isEmpty()) return;  // the viewer's own disconnect
        // What went wrong is in the log; the viewer reads what it means for them.
        const QString name = _connection->Receiver().DisplayName();
        const QString message = wasConnected ? QCoreApplication::translate("Ui", "The connection to %1 ended").arg(name)
                                             : QCoreApplication::translate("Ui", "Could not connect to %1").arg(name);
        // An open dialog shows the failure itself; otherwise it appears as a message over the
        // application.
        if (_dialog && _dialog->IsActiveInHierarchy())
            _dialog->SetErrorText(message);
        else
            Utils::ShowMessage(message);
    });
    connect(_connection, &CastConnection::stateChanged, this, [this](int state) {
        if (_callbacks.stateChanged) Post([cb = _callbacks.stateChanged, state] { cb(state); });
        Q_EMIT connectionStateChanged(state);
    });
    connect(_connection, &CastConnection::mediaLoaded, this, &CastSender::playingTitleChanged);
    connect(_connection, &CastConnection::loadFailed, this, [](int, const QString&) {
        Utils::ShowMessage(QCoreApplication::translate("Ui", "The receiver could not play this channel"));
    });
    connect(_connection, &CastConnection::certificateChanged, this,
            [this](const QString&, const QString&, const QString&) {
                const QString message =
                    QCoreApplication::translate("Ui", "The security certificate of %1 has changed since the last time")
                        .arg(_connection->Receiver().DisplayName());
                Utils::ShowMessage(message);
                if (_dialog) _dialog->SetErrorText(message);
            });
}

CastSender::~CastSender() {
    // Leaving the main group ends the session the way the viewer would.
    if (_connection->GetState() != CastConnection::State::Disconnected) {
        // Cleared before closing, so that signals sent during Close find no callback to queue.
        _callbacks = {};
        _connection->Close(true);
    }
}

void CastSender::Post(std::function<void()> action) {
    // Queued even on the same thread, so the action runs after the current call has returned. Qt
    // drops it if this object is destroyed first.
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void CastSender::Initialise(Callbacks callbacks) {
    // A second call is ignored as a whole: its callbacks do not replace the first ones.
    if (_initialised) return;
    _initialised = true;
    _callbacks = std::move(callbacks);
    _discovery->Start();
}

void CastSender::SetDialog(CastDeviceDialog* dialog) {
    // Held in a QPointer, so it turns null when the dialog is destroyed; the dialog gets a pointer
    // back to its sender.
    _dialog = dialog;
    if (dialog) dialog->SetSender(this);
}

void CastSender::SetConnectionOptions(const CastConnection::Options& options) { _connection->SetOptions(options); }

void CastSender::ShowCastDialog(const QString& title, const QImage& picture) {
    _discovery->Start();  // the setting is read again: receivers named since show up
    if (_dialog) {
        _dialog->ShowPanel(title, picture);
    } else {
        Log::Warning(kTag, QStringLiteral("No cast dialog in this group"));
    }
}

void CastSender::PlayMedia(const CastMedia& media) { _connection->Load(media); }

QString CastSender::DeviceName() const {
    if (_connection->GetState() == CastConnection::State::Disconnected) return {};
    // The plain name is used, not DisplayName, so an unnamed receiver gives an empty string rather
    // than its address. A name is also returned while still connecting.
    return _connection->Receiver().name;
}

void CastSender::ConnectTo(const CastReceiverInfo& receiver) {
    if (_connection->GetState() != CastConnection::State::Disconnected) {
        // Choosing the same receiver again, compared by id, leaves its session alone, even one
        // that is still connecting. Another receiver first ends the current session.
        if (_connection->Receiver() == receiver) return;
        _connection->Close(true);
    }
    // The app id is read afresh for each session, while the other options keep what
    // SetConnectionOptions gave them.
    _connection->SetOptions([this] {
        CastConnection::Options options = _connection->GetOptions();
        options.appId = BuildSettings::CastAppId();
        return options;
    }());
    _connection->Open(receiver);
}

void CastSender::Disconnect() { _connection->Close(true); }

}  // namespace com::fendo::quib::tv
