// The ways into the guide: the settings menu's entry, which downloads a
// stale guide first, and the player's Menu key.
#include "GuideFixture.h"
#include "screens/SettingListPanel.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/UniToastMessage.h"

namespace com::fendo::quib::tv::test {
namespace {

// Adds the settings menu to the layers of the guide fixture and stores a line-up, so the cases
// start from an open home panel with channels but no guide data of their own.
class GuideEntries : public GuideFixture {
protected:
    // The base runs first because it makes _navigation and its layers. SetLayers takes a whole
    // list, so the present layers are read and handed back with the menu appended.
    void SetUp() override {
        GuideFixture::SetUp();
        _menu = std::make_unique<SettingListPanel>();
        std::vector<SceneLayer> layers = _navigation->Layers();
        layers.push_back({QStringLiteral("menu"), _menu.get()});
        _navigation->SetLayers(layers);
        StoreLineUp(ServiceChannels());
        _navigation->OpenHomePanel();
        Frames(2);
    }
    // The menu was made after the base's objects and goes before them.
    void TearDown() override {
        _menu.reset();
        GuideFixture::TearDown();
    }
    // Gives an empty string while no toast is showing, so a text left from an earlier one does not
    // count.
    QString Toast() const {
        return _canvas->ToastMessage()->IsActiveSelf() ? _canvas->ToastMessage()->Text() : QString();
    }
    std::unique_ptr<SettingListPanel> _menu;
};

TEST_F(GuideEntries, MenuOpensAFreshGuideAtOnceWithItsGroupDialog) {
    const ChannelModel first = ServiceChannels().front();
    StoreGuide({Programme(first, DateUtils::GetCurrentUnixTime() - 600, DateUtils::GetCurrentUnixTime() + 600, "Now")});
    // Marks the guide as updated just now, so the menu has nothing to download; the request count
    // of 0 confirms it.
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
    _menu->OnTvGuideClick();
    EXPECT_EQ(_navigation->CurrentArrangement(), "Guide");
    EXPECT_TRUE(_guide->IsGroupDialogVisible());
    EXPECT_EQ(_standin->RequestCount("epgall"), 0);
}

// An update time of 0 makes the guide stale. The click must block the menu at once, and the guide
// opens after the download has filled the database.
TEST_F(GuideEntries, MenuDownloadsAStaleGuideFirst) {
    ChannelPrefs::SetEpgUpdate(0);
    _menu->OnTvGuideClick();
    EXPECT_FALSE(_menu->IsInteractable()) << "the menu waits";
    ASSERT_TRUE(WaitUntil([&] { return _navigation->CurrentArrangement() == "Guide"; }, 10000));
    EXPECT_TRUE(_guide->IsGroupDialogVisible());
    EXPECT_EQ(_standin->RequestCount("epgall"), 1);
    EXPECT_GT(DbHelper::GetInstance().GetEpgCount(), 0);
    // The new time must lie within the last 60 seconds, counted in ticks, which shows that the
    // download replaced the 0.
    EXPECT_GT(ChannelPrefs::GetEpgUpdate(), DateUtils::GetCurrentLocalTicks() - 60 * DateUtils::TICKS_PER_SECOND);
}

// An HTTP 500 and a good answer with an empty list must end alike: the guide stays closed, a toast
// says why and the menu can be used again.
TEST_F(GuideEntries, MenuStaysWhenTheDownloadFailsOrBringsNoGuide) {
    const struct {
        const char* what;
        quib_standin::Fault fault;
        QString toast;  // empty: the service's own message
    } cases[] = {
        {"server error", quib_standin::Fault::Status(500, -1), {}},
        {"no schedules", quib_standin::Fault::WithBody(quib_standin::Fault::Body::Custom, -1),
         "Tv Guide is not available"},
    };
    // Takes a copy of the case, because the custom body is filled in below.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault.body == quib_standin::Fault::Body::Custom)
            c.fault.customBody = R"({"code":200,"message":"OK","response":{"data":[]}})";
        _standin->ClearFaults();
        _standin->InjectFault("epgall", c.fault);
        ChannelPrefs::SetEpgUpdate(0);
        // Gives every case a usable menu to start from. The wait further down looks for the menu
        // becoming usable again, so it depends on the click having blocked it before returning.
        _menu->SetInteractable(true);
        _menu->OnTvGuideClick();
        ASSERT_TRUE(WaitUntil([&] { return _menu->IsInteractable(); }, 10000));
        EXPECT_NE(_navigation->CurrentArrangement(), "Guide");
        EXPECT_FALSE(Toast().isEmpty());
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(Toast(), c.toast);
        }
    }
}

// Presses the same key twice, with a stored programme as the difference. Without one the player
// stays and a toast appears; with one the guide opens.
TEST_F(GuideEntries, PlayerMenuKeyOpensTheGuideOnlyWithGuideData) {
    ChannelPrefs::SetActiveChannelId(ServiceChannels().front().Id);
    _navigation->OpenTvPlayerPanel();
    Frames(3);
    Key(Qt::Key_Menu);
    EXPECT_EQ(_navigation->CurrentArrangement(), "Player");
    EXPECT_EQ(Toast(), "Tv Guide is not available");
    const ChannelModel first = ServiceChannels().front();
    StoreGuide({Programme(first, DateUtils::GetCurrentUnixTime() - 600, DateUtils::GetCurrentUnixTime() + 600, "Now")});
    Key(Qt::Key_Menu);
    EXPECT_EQ(_navigation->CurrentArrangement(), "Guide");
    EXPECT_FALSE(_guide->IsGroupDialogVisible()) << "from the player: no group dialog";
    Frames(1);
    // Position 0 is the channel made active at the start. Its programme runs from ten minutes ago
    // to ten minutes ahead, so it is the current one.
    EXPECT_EQ(_guide->SelectedChannelPosition(), 0);
    EXPECT_EQ(_guide->ProgrammeTitle(), "Now");
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
