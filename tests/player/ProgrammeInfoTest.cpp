// Now and next from the stored guide, and channel numbers typed on the remote.
#include <QTimeZone>

#include "PlayerFixture.h"
#include "player/ChannelNavigator.h"
#include "player/InputChannelPosition.h"
#include "player/PlayerEpgItem.h"
#include "player/TvPlayerEpgManager.h"
#include "player/TvPlayerPanel.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;
using namespace com::fendo::quib::tv::test;

namespace {

using ProgrammeInfoTest = PlayerFixture;

// A day in local time, so the start times read as written.
qint64 LocalTime(int hour, int minute) {
    return QDateTime(QDate(2026, 3, 14), QTime(hour, minute), Qt::LocalTime).toSecsSinceEpoch();
}

// The channel id here is the guide key (ChannelModel::ChannelId), not the row id; begin and end
// are Unix seconds.
EpgModel Programme(int channelId, const char* title, qint64 begin, qint64 end) {
    EpgModel e;
    e.ChannelId = channelId;
    e.Title = QString::fromUtf8(title);
    e.Begin = begin;
    e.End = end;
    return e;
}

// Both ends of a programme are exclusive: it runs while begin < now < end, and next is the
// earliest one with begin > now. At 08:00 sharp A has ended and B is not yet running, but B is not
// later than now either, so next skips to C at 10:00.
TEST_F(ProgrammeInfoTest, NowAndNextAtProgrammeBoundaries) {
    StoreLineUp({1});
    const ChannelModel channel = *DbHelper::GetInstance().GetChannelById(IdOf(1));
    const qint64 a = LocalTime(7, 5), b = LocalTime(8, 0), c = LocalTime(9, 30), d = LocalTime(10, 0),
                 e = LocalTime(11, 15);
    // A 07:05-08:00, B 08:00-09:30, gap, C 10:00-11:15; another channel's programme in between.
    StoreGuide({Programme(channel.ChannelId, "A", a, b), Programme(channel.ChannelId, "B", b, c),
                Programme(channel.ChannelId + 1, "Other", b, d), Programme(channel.ChannelId, "C", d, e)});
    const QString na = QStringLiteral("Not available for now");
    struct Case {
        const char* what;
        qint64 now;
        QString nowTime, nowName, nextTime, nextName;
    };
    // The "not available" text appears on the now line only while a later programme exists. Once C
    // has ended nothing is running or coming, and both lines keep the empty text that ClearEpg
    // left.
    const Case cases[] = {
        {"before the guide", a - 60, "", na, "07:05", "A"},
        {"first second of A is not yet running", a, "", na, "08:00", "B"},
        {"inside A", a + 60, "07:05", "A", "08:00", "B"},
        {"A ends as B begins: neither runs", b, "", na, "10:00", "C"},
        {"inside B", b + 1, "08:00", "B", "10:00", "C"},
        {"in the gap", c + 60, "", na, "10:00", "C"},
        {"last programme: next stays as it was", d + 60, "10:00", "C", "", ""},
        {"all in the past: both stay as they were", e + 60, "", "", "", ""},
    };
    TvPlayerEpgManager manager;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetNow(k.now);
        // UpdateChannelEpg leaves a line alone when it has nothing for it. Without clearing first,
        // the last case would still show "10:00" and "C" from the case before.
        manager.ClearEpg();
        manager.UpdateChannelEpg(channel);
        EXPECT_EQ(manager.Now()->Time(), k.nowTime);
        EXPECT_EQ(manager.Now()->Name(), k.nowName);
        EXPECT_EQ(manager.Next()->Time(), k.nextTime);
        EXPECT_EQ(manager.Next()->Name(), k.nextName);
    }

    // A favourite copy reads its source channel's programmes.
    SetNow(a + 60);
    manager.ClearEpg();
    // The negative row id exists only because StoreLineUp was given number 1 as a favourite; the
    // dereference relies on that row.
    manager.UpdateChannelEpg(*DbHelper::GetInstance().GetChannelById(-IdOf(1)));
    EXPECT_EQ(manager.Now()->Name(), "A");

    // Without guide data (flag off, or nothing stored): not available on both lines.
    ChannelModel noGuide = channel;
    // The programmes of this channel are still stored, so the flag alone decides the result here.
    noGuide.IsHasEpg = false;
    manager.ClearEpg();
    manager.UpdateChannelEpg(noGuide);
    EXPECT_EQ(manager.Now()->Name(), na);
    EXPECT_EQ(manager.Next()->Name(), na);
    EXPECT_EQ(manager.Now()->Time(), "");
    ChannelModel unknown = channel;
    // The flag stays on but no programme is stored under 999, which tests the empty lookup rather
    // than the flag.
    unknown.ChannelId = 999;
    manager.ClearEpg();
    manager.UpdateChannelEpg(unknown);
    EXPECT_EQ(manager.Next()->Name(), na);
}

// Progress is the elapsed share of the running programme: 900 s of the 3600 s between 20:00 and
// 21:00 gives 0.25, and 1800 s gives 0.5. With no programme running it is -1, not 0.
TEST_F(ProgrammeInfoTest, FooterShowsNowNextAndTheProgressOfTheProgrammeOn) {
    StoreLineUp();
    const ChannelModel channel = *DbHelper::GetInstance().GetChannelById(IdOf(2));
    const qint64 a = LocalTime(20, 0), b = LocalTime(21, 0);
    StoreGuide({Programme(channel.ChannelId, "News", a, b), Programme(channel.ChannelId, "Film", b, b + 7200)});
    SetNow(a + 900);
    ShowPanel(IdOf(2));
    EXPECT_EQ(_panel->EpgManager()->Now()->Name(), "News");
    EXPECT_EQ(_panel->EpgManager()->Next()->Time(), "21:00");
    EXPECT_NEAR(_panel->NowProgress(), 0.25, 1e-6);
    SetNow(a + 1800);
    Frames(1);
    EXPECT_NEAR(_panel->NowProgress(), 0.5, 1e-6) << "the bar follows the clock";
    Key(Qt::Key_Down);  // channel 1: no programme now
    EXPECT_EQ(_panel->EpgManager()->Now()->Name(), "") << "a zap's guide lines wait for its first picture";
    // Counts from zero because ShowPanel cleared the addresses when it opened its own media.
    ASSERT_TRUE(WaitForOpened(1));
    // The guide lines are filled in during this call; no frame has to run before they are checked.
    _player->FirstFrame();
    EXPECT_EQ(_panel->EpgManager()->Now()->Name(), "Not available for now");
    EXPECT_EQ(_panel->NowProgress(), -1);
}

// Number 7 is in the order twice, first as a favourite copy and later as its channel row. Counters
// are reset after the panel is shown, so a test sees only the opens and closes its own typing
// causes.
class NumericEntryTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StoreLineUp({7});
        ShowPanel(IdOf(5));
        _player->opened.clear();
        _player->closes = 0;
    }
    // Works for '0' to '9' only, whose Qt key codes follow each other in order.
    void Digit(char d) { Key(Qt::Key_0 + (d - '0'), QString(QChar::fromLatin1(d))); }
    void Type(const char* digits) {
        for (const char* p = digits; *p; ++p) Digit(*p);
    }
    QString Field() const { return _panel->ChannelPositionInput()->Text(); }
};

// The second digit comes at 1.4 s, so the number is due at 2.9 s. At 2.8 s channel 5 still plays,
// and at 2.95 s channel 12 does. A wait counted from the first digit would have switched at 1.5 s
// already. The single close shows that channel 1 was not visited on the way.
TEST_F(NumericEntryTest, DigitsCountOneAndAHalfSecondsAfterTheLastOne) {
    Digit('1');
    _input->time.Run(1.4);
    Digit('2');
    EXPECT_EQ(Field(), "12");
    _input->time.Run(1.4);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(5)) << "each digit restarts the wait";
    _input->time.Run(0.15);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(12));
    EXPECT_EQ(Field(), "");
    EXPECT_EQ(_player->closes, 1);

    // 1, a pause of 1.5 s, then 2: channel 1 and then channel 2.
    Digit('1');
    _input->time.Run(1.55);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(1));
    Digit('2');
    _input->time.Run(1.55);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(2));
}

TEST_F(NumericEntryTest, NumbersThatSelectNothingOrTheSameChannel) {
    struct Case {
        const char* typed;
        int expectedId;  // 0: stays on channel 5
    };
    // The number 99999999999 must not wrap round to some valid channel number. The row for 007
    // comes last, being the only one that leaves channel 5.
    const Case cases[] = {
        {"99", 0},           // no such number
        {"0", 0},            // no channel 0
        {"005", 0},          // the playing channel: no reload
        {"99999999999", 0},  // beyond 32 bits
        {"007", -1},         // leading zeros; 7 is a favourite: its copy comes first
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        ChannelPrefs::SetActiveChannelId(IdOf(5));
        _player->closes = 0;
        Type(k.typed);
        _input->time.Run(1.6);
        EXPECT_EQ(Field(), "") << "the field empties either way";
        // Any expectedId other than 0 means the favourite copy of 7; the -1 is a marker, not a row
        // id. A case with another target needs this line changed too.
        const int expected = k.expectedId == 0 ? IdOf(5) : -IdOf(7);
        EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), expected);
        // The close count tells "stayed on 5" from "selected 5 again": a reload would end on the
        // same id but close the media once.
        EXPECT_EQ(_player->closes, k.expectedId == 0 ? 0 : 1);
    }
}

// 12 is a real channel other than the playing one, so digits that outlived the hiding would show
// up as a switch. The 2.0 s run is longer than the 1.5 s wait.
TEST_F(NumericEntryTest, HidingDropsPendingDigits) {
    Type("12");
    _navigation->OpenHomePanel();
    Frames(1);
    EXPECT_EQ(Field(), "");
    _input->time.Run(2.0);
    EXPECT_EQ(_panel->Navigator()->ActiveChannelId(), IdOf(5));
}

}  // namespace
