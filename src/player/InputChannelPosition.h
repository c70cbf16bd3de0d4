#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

// Channel numbers typed with the remote's digits: the digits collect in a
// small field; 1.5 s after the last one the channel with that number is
// looked up (through the owner's lookup; by default the first channel row
// with that number) and its id goes to the owner's callback. The field
// empties either way; an unknown or unreadable number selects nothing and
// goes to the owner's no-match callback with the text typed (the player
// takes a lone "0" as "back to the channel before").
class InputChannelPosition : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)

public:
    using OnChannelSelect = std::function<void(int channelId)>;
    // The channel row id for a typed number; none when no channel has it.
    using ChannelLookup = std::function<std::optional<int>(int number)>;
    using OnNoMatch = std::function<void(const QString& typed)>;

    // Time without a new digit after which the number counts.
    static constexpr double SELECT_DELAY = 1.5;
    // The field's capacity: every 32-bit channel number fits.
    static constexpr int MAX_LENGTH = 10;

    explicit InputChannelPosition(QObject* parent = nullptr);

    // Appends the digits of `key` (the frame's typed number) and restarts the wait.
    void HandlePressedNumber(const QString& key);
    // The same for on-screen digit buttons.
    Q_INVOKABLE void OnNumberKeyPressed(const QString& key);
    void AddListener(OnChannelSelect callback);
    void SetChannelLookup(ChannelLookup lookup);
    void SetNoMatchListener(OnNoMatch callback);

    QString Text() const { return _channelPosition; }
    bool IsPending() const { return IsRoutineRunning(kSelect()); }

Q_SIGNALS:
    void textChanged();

protected:
    void OnDisable() override;

private:
    static QString kSelect();
    void SelectChannel();
    void SetText(const QString& text);

    OnChannelSelect _onChannelSelectCallback;
    ChannelLookup _lookup;
    OnNoMatch _onNoMatch;
    QString _channelPosition;
};

}  // namespace com::fendo::quib::tv
