/*
 * Prepares what the guide cases run in: a fixed time zone, a navigation with feed, player and
 * guide layers, and one playback shared by both screens. SetUp sets the zone before the base
 * fixture starts, and TearDown restores it after the base has ended. The makers only build rows; a
 * case passes its channels to StoreLineUp to get them into the database.
 */
#include "GuideFixture.h"

#include <ctime>

#include "player/ChannelPlayback.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv::test {

// Keeps apart whether TZ was set at all, since qgetenv gives an empty value both for an unset and
// for an empty variable. tzset makes the C library take up the change.
ZoneGuard::ZoneGuard(const char* zone) : _old(qgetenv("TZ")), _hadOld(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
}

// A variable that was unset is removed again, because an empty TZ can mean another zone than none.
ZoneGuard::~ZoneGuard() {
    if (_hadOld)
        qputenv("TZ", _old);
    else
        qunsetenv("TZ");
    tzset();
}

// Reads the date and time in the zone in force, so the result depends on the current ZoneGuard.
qint64 Local(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toSecsSinceEpoch();
}

// Channel(1003, 3) gets ChannelId 103 and Position 3, so mixing up the three numbers shows in a
// case.
ChannelModel GuideFixture::Channel(int id, int number, int group) {
    ChannelModel c;
    c.Id = id;
    c.ChannelId = 100 + number;
    c.Position = number;
    c.Name = QStringLiteral("Channel %1").arg(number);
    c.IsHasEpg = true;
    c.GroupId = group;
    c.GroupPosition = group;
    return c;
}

std::vector<ChannelModel> GuideFixture::Numbered(int count) {
    std::vector<ChannelModel> rows;
    for (int n = 1; n <= count; ++n) rows.push_back(Channel(1000 + n, n));
    return rows;
}

// Uses the service's own ids, so its answers can match the stored rows. Channels 1 to 4 go to
// group 1, 5 and 6 to group 2. With fewer than six ids, at() throws.
std::vector<ChannelModel> GuideFixture::ServiceChannels() {
    std::vector<ChannelModel> rows;
    const std::vector<int> ids = _standin->ChannelIds();
    for (int i = 0; i < 6; ++i) rows.push_back(Channel(ids.at(static_cast<size_t>(i)), i + 1, i < 4 ? 1 : 2));
    return rows;
}

// Without groups of its own, a case gets groups 1 and 2, which fit the channels of
// ServiceChannels. The update time is set to now.
void GuideFixture::StoreLineUp(const std::vector<ChannelModel>& channels, const std::vector<GroupModel>& groups) {
    std::vector<GroupModel> rows = groups;
    if (rows.empty())
        rows = {GroupModel{1, 1, QStringLiteral("News"), {}}, GroupModel{2, 2, QStringLiteral("Sport"), {}}};
    // A failed ASSERT leaves this function alone: the time stays unset and the caller runs on.
    ASSERT_TRUE(DbHelper::GetInstance().SaveLineUp(rows, channels));
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
}

// Programmes refer to ChannelId and not to Id: 103 for Channel(1003, 3).
EpgModel GuideFixture::Programme(const ChannelModel& channel, qint64 begin, qint64 end, const QString& title) {
    EpgModel e;
    e.ChannelId = channel.ChannelId;
    e.Title = title;
    e.Description = title + QStringLiteral(" (about)");
    e.Begin = begin;
    e.End = end;
    return e;
}

void GuideFixture::SetUp() {
    _zone = std::make_unique<ZoneGuard>("UTC");
    ScreenFixture::SetUp();
    _home = std::make_unique<Component>();
    _home->SetActive(false);
    // One playback for the screens, as in the main group.
    _playback = std::make_unique<ChannelPlayback>();
    _playback->SetPlayer(_player.get());
    _playerPanel = std::make_unique<TvPlayerPanel>();
    _playerPanel->SetPlayback(_playback.get());
    _guide = std::make_unique<TvGuidePanel>();
    _guide->SetPlayback(_playback.get());
    // Seven rows fit; with the spare below, eight row objects.
    _guide->SetGridGeometry(100, 700, 1200);
    _navigation->SetLayers({{QStringLiteral("feed"), _home.get()},
                            {QStringLiteral("player"), _playerPanel.get()},
                            {QStringLiteral("guide"), _guide.get()}});
    Frames(1);
}

// Both screens were given a plain pointer to _playback, so they go before it.
void GuideFixture::TearDown() {
    _guide.reset();
    _playerPanel.reset();
    _playback.reset();
    _home.reset();
    ScreenFixture::TearDown();
    _zone.reset();
}

// An activeId of 0 leaves the stored active channel as it is. Otherwise it is stored before the
// guide opens.
void GuideFixture::Open(bool withGroups, int activeId) {
    if (activeId != 0) ChannelPrefs::SetActiveChannelId(activeId);
    _navigation->OpenTvGuidePanel(withGroups);
    Frames(2);
    ASSERT_TRUE(_guide->IsPanelStarted());
}

void GuideFixture::Run(double seconds) { _input->time.Run(seconds); }

// Formats the window's start in local time, which is UTC unless a case sets another zone.
QString GuideFixture::WindowStart() const {
    return DateUtils::GetLocalUnixHourMinute(_guide->WindowBeginUnixSeconds());
}

}  // namespace com::fendo::quib::tv::test
