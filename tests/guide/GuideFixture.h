#pragma once
// Shared set-up of the guide tests: the screen fixture's service, database,
// keys and recording player, a line-up and a guide written straight into the
// database, the device's zone and the current time set by the test, and the
// guide with the player screen beside it. The stand-in service answers the
// preview's stream addresses for the channels it knows.
#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>
#include <vector>

#include "../player/PlayerFixture.h"
#include "guide/TvGuidePanel.h"
#include "player/ChannelPlayback.h"
#include "storage/ChannelModel.h"
#include "storage/EpgModel.h"
#include "storage/GroupModel.h"

namespace com::fendo::quib::tv::test {

// Sets the device's zone for the life of the guard.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone);
    ~ZoneGuard();

private:
    QByteArray _old;
    bool _hadOld;
};

// Unix seconds of a wall-clock time in the zone now set (not on a repeated hour).
qint64 Local(int y, int mo, int d, int h, int mi);

class GuideFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A channel row: guide channel 100 + number, in `group` (0: no group row needed).
    static ChannelModel Channel(int id, int number, int group = 1);
    // `count` channels numbered 1.., in group 1, with row ids 1000 + number.
    static std::vector<ChannelModel> Numbered(int count);
    // The stand-in's channels (their addresses resolve): numbers 1..4 in
    // group 1, 5..6 in group 2.
    static std::vector<ChannelModel> ServiceChannels();
    void StoreLineUp(const std::vector<ChannelModel>& channels, const std::vector<GroupModel>& groups = {});
    static EpgModel Programme(const ChannelModel& channel, qint64 begin, qint64 end, const QString& title);

    // Shows the guide (as the player or the settings menu would) and runs its set-up.
    void Open(bool withGroups = false, int activeId = 0);
    void Run(double seconds);
    // "HH:mm" of the window start on the local clock.
    QString WindowStart() const;

    std::unique_ptr<Component> _home;
    std::unique_ptr<ChannelPlayback> _playback;
    std::unique_ptr<TvPlayerPanel> _playerPanel;
    std::unique_ptr<TvGuidePanel> _guide;
    std::unique_ptr<ZoneGuard> _zone;
};

}  // namespace com::fendo::quib::tv::test
