// The group's channel navigator: where "back to the channel before" leads
// after zaps, selections and favourite edits.
#include "PlayerFixture.h"
#include "player/ChannelNavigator.h"
#include "storage/ChannelPrefs.h"
#include "storage/FavoriteChannelId.h"

namespace com::fendo::quib::tv::test {
namespace {

class ChannelNavigatorTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StoreLineUp({5});  // order: -5, 1, 2, 5, 7, 12
        ChannelPrefs::SetActiveChannelId(IdOf(1));
        nav.ReadChannelList();
        nav.SyncToActiveChannel();
    }
    ChannelNavigator nav;
};

TEST_F(ChannelNavigatorTest, PreviousChannelGoesBackAndForthAndSkipsWhatIsGone) {
    EXPECT_EQ(nav.PreviousChannelId(), 0);
    EXPECT_FALSE(nav.SelectPreviousChannel()) << "nothing watched before";

    ASSERT_TRUE(nav.MoveNext());  // 2
    ASSERT_TRUE(nav.SelectChannelById(IdOf(12)));
    EXPECT_EQ(nav.PreviousChannelId(), IdOf(2));
    ASSERT_TRUE(nav.SelectPreviousChannel());
    EXPECT_EQ(nav.ActiveChannelId(), IdOf(2));
    ASSERT_TRUE(nav.SelectPreviousChannel());
    EXPECT_EQ(nav.ActiveChannelId(), IdOf(12)) << "back again: the two swap";

    // Selecting the active channel is no change and leaves no history.
    EXPECT_FALSE(nav.SelectChannelById(IdOf(12)));
    EXPECT_EQ(nav.PreviousChannelId(), IdOf(2));

    // The channel before leaves the order (a favourite copy removed): the
    // one before that is next.
    ASSERT_TRUE(nav.SelectChannelById(-IdOf(5)));
    ASSERT_TRUE(nav.SelectChannelById(IdOf(7)));
    EXPECT_EQ(nav.PreviousChannelId(), -IdOf(5));
    EXPECT_FALSE(nav.RemoveFavoriteChannel(-IdOf(5))) << "not the playing entry";
    EXPECT_EQ(nav.PreviousChannelId(), IdOf(12));
    EXPECT_EQ(nav.ActiveChannelId(), IdOf(7));
    EXPECT_EQ(nav.ActivePosition(), 3) << "still names channel 7 after the removal before it";
}

TEST_F(ChannelNavigatorTest, TheActiveChannelIsStoredOnlyWhenAsked) {
    ASSERT_TRUE(nav.MoveNext());
    EXPECT_EQ(nav.ActiveChannelId(), IdOf(2));
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(1)) << "held until the picture is up";
    EXPECT_TRUE(nav.IsActiveChannelHeld());
    nav.StoreActiveChannel();
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(2));
    EXPECT_FALSE(nav.IsActiveChannelHeld());

    // A navigator that goes stores what it held.
    {
        ChannelNavigator other;
        other.ReadChannelList();
        other.SyncToActiveChannel();
        ASSERT_TRUE(other.MoveNext());
    }
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(5));
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
