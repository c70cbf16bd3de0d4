#pragma once
#include <QObject>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "storage/ChannelModel.h"
#include "storage/EpgModel.h"

namespace com::fendo::quib::tv {

class PlayerEpgItem;

// The now and next lines of a channel, picked from the stored guide by the
// channel's guide key and the current time. A programme runs while
// Begin < now < End (both strict): at the second where one programme ends
// and the next begins, neither runs.
class TvPlayerEpgManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("player/PlayerEpgItem.h")
    Q_PROPERTY(PlayerEpgItem* now READ NowObject CONSTANT)
    Q_PROPERTY(PlayerEpgItem* next READ NextObject CONSTANT)

public:
    explicit TvPlayerEpgManager(QObject* parent = nullptr);

    // Empties the programme list and both lines.
    void ClearEpg();
    // Both lines "Not available for now" for a channel without guide data;
    // otherwise its programmes are read and now and next are shown.
    void UpdateChannelEpg(const ChannelModel& channel);
    // Picks now and next from the programmes read last, at unix time `now`.
    void FindCurrentEpg(qint64 now);

    PlayerEpgItem* Now() const { return _epgItemNow; }
    PlayerEpgItem* Next() const { return _epgItemNext; }
    const std::vector<EpgModel>& EpgList() const { return _epgList; }

private:
    PlayerEpgItem* NowObject() const;
    PlayerEpgItem* NextObject() const;
    void ShowNotAvailable();

    PlayerEpgItem* _epgItemNow;
    PlayerEpgItem* _epgItemNext;
    std::vector<EpgModel> _epgList;
};

}  // namespace com::fendo::quib::tv
