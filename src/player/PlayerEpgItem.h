#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "storage/EpgModel.h"

namespace com::fendo::quib::tv {

// One programme line of the player: start time ("HH:mm", local) and title.
class PlayerEpgItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString time READ Time NOTIFY changed)
    Q_PROPERTY(QString name READ Name NOTIFY changed)

public:
    explicit PlayerEpgItem(QObject* parent = nullptr);

    // The programme shown; setting it also refreshes the line.
    const std::optional<EpgModel>& ChannelEpg() const { return _channelEpg; }
    void SetChannelEpg(const std::optional<EpgModel>& epg);

    // Time and title from the programme shown (empty without one).
    void UpdateChannelEpg();
    // Both texts empty, no programme.
    void ClearEpg();
    // The title reads "Not available for now"; time and programme stay.
    void ShowNotAvailable();

    QString Time() const { return _time; }
    QString Name() const { return _name; }

Q_SIGNALS:
    void changed();

private:
    void SetTexts(const QString& time, const QString& name);

    QString _time;
    QString _name;
    std::optional<EpgModel> _channelEpg;
};

}  // namespace com::fendo::quib::tv
