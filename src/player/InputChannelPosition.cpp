/*
 * Collects typed digits into one string and turns it into a channel id after a pause. Each key
 * press with digits appends them and restarts the delayed SelectChannel, which empties the field,
 * looks the number up and calls one of two callbacks, if set. Text changes go through SetText,
 * which signals real changes only.
 */
#include "player/InputChannelPosition.h"

#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

QString InputChannelPosition::kSelect() { return QStringLiteral("select-channel-position"); }

InputChannelPosition::InputChannelPosition(QObject* parent) : Component(parent) {
    setObjectName(QStringLiteral("InputChannelPosition"));
}

void InputChannelPosition::AddListener(OnChannelSelect callback) { _onChannelSelectCallback = std::move(callback); }

void InputChannelPosition::SetChannelLookup(ChannelLookup lookup) { _lookup = std::move(lookup); }

void InputChannelPosition::SetNoMatchListener(OnNoMatch callback) { _onNoMatch = std::move(callback); }

void InputChannelPosition::OnNumberKeyPressed(const QString& key) { HandlePressedNumber(key); }

void InputChannelPosition::HandlePressedNumber(const QString& key) {
    QString digits;
    // Other characters are dropped; a key without an ASCII digit leaves the field and the running
    // wait untouched.
    for (const QChar c : key)
        if (c >= u'0' && c <= u'9') digits += c;
    if (digits.isEmpty()) return;
    // Past ten characters the extra digits are cut from the end, yet the wait still restarts.
    SetText((_channelPosition + digits).left(MAX_LENGTH));
    Delay(kSelect(), SELECT_DELAY, [this] { SelectChannel(); });
}

void InputChannelPosition::SelectChannel() {
    bool ok = false;
    // Copied before SetText empties the field, because the no-match callback gets it. "007" is
    // looked up as 7.
    const QString typed = _channelPosition;
    const int number = typed.toInt(&ok, 10);
    SetText(QString());
    std::optional<int> id;
    if (ok) {  // beyond 32 bits: nothing to select
        if (_lookup) {
            id = _lookup(number);
        } else if (const auto channel = DbHelper::GetInstance().GetChannelByPosition(number)) {
            id = channel->Id;
        }
    }
    if (!id) {
        if (_onNoMatch) _onNoMatch(typed);
        return;
    }
    if (_onChannelSelectCallback) _onChannelSelectCallback(*id);
}

void InputChannelPosition::OnDisable() {
    // Hidden with digits pending: they are dropped with the wait.
    SetText(QString());
}

void InputChannelPosition::SetText(const QString& text) {
    if (text == _channelPosition) return;
    _channelPosition = text;
    Q_EMIT textChanged();
}

}  // namespace com::fendo::quib::tv
