/*
 * Drives a dialog layer that keeps its own copy of the receivers found by discovery, while
 * connection state, device name and playing title are read live from the sender's connection.
 * Signals from discovery and the sender tell the view when to read again. Keys and touch end in
 * the same methods, which hand the work to the sender. A sender has to be set before the dialog
 * can list or connect to anything; without one the getters report empty or false.
 */
#include "cast/CastDeviceDialog.h"

#include <QVariantMap>

#include "cast/CastSender.h"
#include "engine/FrameLoop.h"
#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

CastDeviceDialog::CastDeviceDialog(QObject* parent) : UiLayer(parent), _picture(new PictureElement(this)) {
    setObjectName(QStringLiteral("CastDeviceDialog"));
    // Over the player, which takes no keys while it shows.
    SetLayerKind(LayerKind::Dialog);
    // The two conditions are exact opposites, so Submit, bound twice below, either disconnects or
    // connects and never both.
    const auto connected = [this] { return IsConnected(); };
    const auto choosing = [this] { return !IsConnected(); };
    SetKeymap({
        {UiAction::Back, [this] { ClosePanel(); }},
        {UiAction::Submit, [this] { Disconnect(); }, connected},
        {UiAction::Up, [this] { SetSelectedIndex(_selectedIndex - 1); }, choosing},
        {UiAction::Down, [this] { SetSelectedIndex(_selectedIndex + 1); }, choosing},
        {UiAction::Submit, [this] { ConnectTo(_selectedIndex); }, choosing},
    });
    SetActive(false);
}

CastDeviceDialog::~CastDeviceDialog() = default;

PictureElement* CastDeviceDialog::PictureObject() const { return _picture; }

void CastDeviceDialog::SetSender(CastSender* sender) {
    if (_sender == sender) return;
    if (_sender) _sender->disconnect(this);
    _sender = sender;
    if (!sender) return;
    connect(sender->Discovery(), &CastDiscovery::receiversChanged, this, &CastDeviceDialog::RefreshReceivers);
    // Connecting, connected and the device name are not stored here, so each state change has to
    // announce the content again. Only reaching the connected state clears the error and closes an
    // open panel.
    connect(sender, &CastSender::connectionStateChanged, this, [this] {
        Q_EMIT contentChanged();
        if (IsConnected()) {
            _errorText.clear();
            if (IsActiveSelf()) ClosePanel();
        }
    });
    connect(sender, &CastSender::playingTitleChanged, this, &CastDeviceDialog::contentChanged);
    RefreshReceivers();
}

void CastDeviceDialog::ShowPanel(const QString& title, const QImage& picture) {
    _titleText = title;
    if (picture.isNull())
        _picture->Clear();
    else
        _picture->SetImage(picture);
    // The list and its selection are brought up to date before the layer turns active, so the
    // focus is worked out from current rows.
    RefreshReceivers();
    Q_EMIT contentChanged();
    SetActive(true);
}

void CastDeviceDialog::OnEnable() { RequestFocusAtEndOfFrame(FocusedControl()); }

// A session takes precedence over the list: Disconnect gets the focus even when receivers are
// known. Otherwise selected row 2 gives "castReceiver2".
QString CastDeviceDialog::FocusedControl() const {
    if (IsConnected()) return QString::fromLatin1(DISCONNECT_BUTTON);
    return _receivers.isEmpty() ? QString::fromLatin1(CLOSE_BUTTON) : ReceiverControl(_selectedIndex);
}

QString CastDeviceDialog::ReceiverControl(int index) { return QStringLiteral("castReceiver%1").arg(index); }

void CastDeviceDialog::ClosePanel() {
    SetActive(false);
    _picture->Clear();  // the still is not kept while the dialog is closed
}

void CastDeviceDialog::ConnectTo(int index) {
    // Submit on an empty list arrives here with index 0 and stops, because 0 >= 0.
    if (index < 0 || index >= _receivers.size() || !_sender) return;
    _errorText.clear();
    // The dialog stays (showing that it connects) until the receiver plays or says no.
    _sender->ConnectTo(_receivers.at(index));
    Q_EMIT contentChanged();
}

void CastDeviceDialog::Disconnect() {
    if (_sender) _sender->Disconnect();
    ClosePanel();
}

void CastDeviceDialog::Select(int index) { SetSelectedIndex(index); }

void CastDeviceDialog::SetSelectedIndex(int index) {
    // With no rows the upper bound below would be -1, under the lower bound, which std::clamp does
    // not allow.
    if (_receivers.isEmpty()) return;
    // The highlight stops at the ends instead of wrapping: with three rows, Down on row 2 asks for
    // 3, gets 2 and changes nothing.
    index = std::clamp(index, 0, static_cast<int>(_receivers.size()) - 1);
    if (index == _selectedIndex) return;
    _selectedIndex = index;
    Q_EMIT selectedIndexChanged();
    if (IsActiveInHierarchy()) RequestFocus(ReceiverControl(index));
}

void CastDeviceDialog::RefreshReceivers() {
    const QList<CastReceiverInfo> list = _sender ? _sender->Discovery()->Receivers() : QList<CastReceiverInfo>();
    // The highlight stays on its receiver when the list changes around it.
    const QString selectedId = _selectedIndex < _receivers.size() ? _receivers.at(_selectedIndex).id : QString();
    _receivers = list;
    // The selection is followed by id, which had to be read from the old list before it was
    // replaced. With B selected in A, B, a new list X, A, B moves the index from 1 to 2; if B is
    // gone, it falls back to 0.
    int index = 0;
    for (int i = 0; i < _receivers.size(); ++i)
        if (_receivers.at(i).id == selectedId) index = i;
    const bool moved = index != _selectedIndex;
    _selectedIndex = index;
    // List and index are both updated before either signal goes out, so a listener never sees an
    // index that belongs to the old list.
    Q_EMIT receiversChanged();
    if (moved) Q_EMIT selectedIndexChanged();
    // The view makes its rows again for the new list: the focus goes back to
    // the selected receiver (Close when there is none), unless a layer above
    // holds it (the list changes with the network, not with a key).
    if (IsActiveInHierarchy() && !IsConnected() && !IsCovered()) RequestFocus(FocusedControl());
}

QVariantList CastDeviceDialog::Receivers() const {
    QVariantList rows;
    for (const CastReceiverInfo& r : _receivers) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), r.DisplayName());
        // The second line of a row is the model, or the address when the model is unknown; a
        // receiver without a name gets none.
        row.insert(QStringLiteral("detail"),
                   r.name.isEmpty() ? QString() : (r.model.isEmpty() ? r.Address() : r.model));
        row.insert(QStringLiteral("address"), r.Address());
        rows.append(row);
    }
    return rows;
}

bool CastDeviceDialog::IsSearching() const { return _sender && _sender->Discovery()->IsBrowsing(); }

bool CastDeviceDialog::IsConnecting() const {
    if (!_sender) return false;
    const auto state = _sender->Connection()->GetState();
    return state == CastConnection::State::Connecting || state == CastConnection::State::Launching;
}

bool CastDeviceDialog::IsConnected() const { return _sender && _sender->Connection()->IsConnected(); }

QString CastDeviceDialog::DeviceName() const {
    // The name is also given while connecting, launching or closing, so it can be non-empty when
    // IsConnected() is false.
    if (!_sender || _sender->Connection()->GetState() == CastConnection::State::Disconnected) return {};
    return _sender->Connection()->Receiver().DisplayName();
}

QString CastDeviceDialog::PlayingTitle() const { return _sender ? _sender->Connection()->PlayingTitle() : QString(); }

void CastDeviceDialog::SetErrorText(const QString& text) {
    if (_errorText == text) return;
    _errorText = text;
    Q_EMIT contentChanged();
}

}  // namespace com::fendo::quib::tv
