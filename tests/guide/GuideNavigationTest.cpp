// The guide screen with keys and touch: the preview, OK and Back, numeric
// entry, the group dialog, and coming back to the guide.
#include "GuideFixture.h"
#include "guide/ChannelEpgItem.h"
#include "guide/EpgItem.h"
#include "guide/GuideRowList.h"
#include "guide/TvGuideGroupDialog.h"
#include "guide/TvGuideGroupItem.h"
#include "guide/TvGuideSearch.h"
#include "player/InputChannelPosition.h"
#include "storage/AppConstants.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"
#include "ui/Localization.h"

namespace com::fendo::quib::tv::test {
namespace {

// The result depends on the zone set at the time of the call, so stored programmes and expected
// times have to be worked out under the same zone.
qint64 At(int h, int mi) { return Local(2026, 5, 4, h, mi); }

// The tests here share six channels in two groups, a third group without channels, and two
// programmes for each channel. Moves, taps and typed numbers are checked through the selected
// position, the stored active channel and the addresses given to the recording player.
class GuideNavigation : public GuideFixture {
protected:
    void SetUp() override {
        GuideFixture::SetUp();
        // At 20:20 the two-hour window opens at 20:00, so both programmes stored below are in
        // view: the news from 20:00 to 21:00 is on now, and the film is cut at 22:00.
        SetNow(At(20, 20));
        _channels = ServiceChannels();
        // A logo kept from an earlier test could be shown without a request, and the group dialog
        // test counts exactly one.
        ImageLoader::DeleteAllLogos();
        AppPrefs::SetMediaServer(QString::fromStdString(_standin->MediaServer(false)));
        const QString newsLogo = QStringLiteral("/logos/group1.png");
        // News alone has a logo path, which ties the number of logo requests to one group. No
        // channel belongs to group 3, so choosing it gives an empty grid.
        StoreLineUp(_channels,
                    {GroupModel{1, 1, QStringLiteral("News"), newsLogo}, GroupModel{2, 2, QStringLiteral("Sport"), {}},
                     GroupModel{3, 3, QStringLiteral("Empty"), {}}});
        std::vector<EpgModel> guide;
        // Each title carries its channel's name, so a single title check proves both the row and
        // the cell that is selected.
        for (const auto& c : _channels) {
            guide.push_back(Programme(c, At(20, 0), At(21, 0), c.Name + " news"));
            guide.push_back(Programme(c, At(21, 0), At(23, 0), c.Name + " film"));
        }
        StoreGuide(guide);
    }
    // Channel numbers start at 1 and list positions at 0: number 3 is at position 2. A number
    // outside 1..6 makes at() throw.
    int IdOf(int number) const { return _channels.at(static_cast<size_t>(number - 1)).Id; }
    // Gives null for a name that is not listed. The tests dereference the result directly, so the
    // name has to be among the dialog's entries at that moment.
    TvGuideGroupItem* Entry(const QString& name) const {
        for (TvGuideGroupItem* entry : _guide->GroupDialog()->Entries())
            if (entry->Name() == name) return entry;
        return nullptr;
    }
    bool WaitForOpened(int count) {
        return WaitUntil([&] { return _player->opened.size() >= count; }, 5000);
    }
    QString Arrangement() const { return _navigation->CurrentArrangement(); }

    std::vector<ChannelModel> _channels;
};

TEST_F(GuideNavigation, CursorChangesTheActiveChannelAndThePreviewPlaysIt) {
    Open(false, IdOf(3));
    EXPECT_EQ(_guide->SelectedChannelPosition(), 2) << "the active channel is selected";
    EXPECT_EQ(_guide->ChannelName(), "Channel 3");
    EXPECT_EQ(_guide->GroupName(), "ALL");
    EXPECT_EQ(_guide->ProgrammeTitle(), "Channel 3 news");
    EXPECT_EQ(_guide->ProgrammeTime(), "20:00 - 21:00");
    EXPECT_EQ(_guide->ProgrammeDescription(), "Channel 3 news (about)");
    // Nothing was open: the preview loads the active channel.
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(_player->opened.last(), QString::fromStdString(_standin->StreamUrl(IdOf(3))));
    // Opening the address is not enough to hide the ring; it stays until the player reports its
    // first frame.
    EXPECT_TRUE(_guide->IsLoadingIconVisible());
    _player->FirstFrame();
    EXPECT_FALSE(_guide->IsLoadingIconVisible());
    EXPECT_TRUE(_player->IsPlaying());

    Key(Qt::Key_Down);
    // Checked without waiting: the active channel and the details follow the key at once, while
    // the preview's address is still being asked for.
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(4));
    EXPECT_EQ(_guide->ChannelName(), "Channel 4");
    EXPECT_EQ(_guide->ProgrammeTitle(), "Channel 4 news");
    ASSERT_TRUE(WaitForOpened(2));
    EXPECT_EQ(_player->opened.last(), QString::fromStdString(_standin->StreamUrl(IdOf(4))));
    // Two quick moves: only the last one's address plays.
    Key(Qt::Key_Up);
    // From channel 4 the two moves pass channel 3 and end on channel 2, so the request for 3 is
    // overtaken before its answer can be used.
    Key(Qt::Key_Up);
    ASSERT_TRUE(WaitUntil([&] { return _player->Address() == QString::fromStdString(_standin->StreamUrl(IdOf(2))); }));
    // Lets an answer already waiting be delivered before the count. The one opening of channel 3
    // that is allowed is the preview from the start of the test.
    QCoreApplication::processEvents();
    EXPECT_EQ(_player->opened.count(QString::fromStdString(_standin->StreamUrl(IdOf(3)))), 1)
        << "the answer for channel 3 came too late to play";

    // A failed address request hides the ring and leaves the guide usable.
    _standin->InjectFault("channel_url", quib_standin::Fault::Status(500, -1));
    // This moves from channel 2 to channel 3, whose address request fails. The next Down then has
    // to reach channel 4, at position 3.
    Key(Qt::Key_Down);
    ASSERT_TRUE(WaitUntil([&] { return !_guide->IsLoadingIconVisible(); }));
    Key(Qt::Key_Down);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 3);
}

TEST_F(GuideNavigation, OkWatchesTheSelectedChannelAndBackGoesHome) {
    Open(false, IdOf(1));
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrangement(), "Player");
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(2)) << "the player shows the guide's channel";
    // Fails only if something plays while the player screen is hidden. Not playing yet is
    // accepted, as the address may still be on its way.
    EXPECT_FALSE(_player->IsPlaying() && !_playerPanel->IsActiveInHierarchy());

    _navigation->OpenTvGuidePanel(false);
    Frames(2);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 1);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(_guide->IsActiveInHierarchy());
    EXPECT_TRUE(_home->IsActiveInHierarchy());
    // A lower bound, because the guide has been hidden twice by now: once for the player and once
    // for the home screen.
    EXPECT_GE(_player->stops, 1) << "the preview stops when the guide is hidden";
}

TEST_F(GuideNavigation, TypedNumberSelectsThatChannelInTheChosenGroup) {
    Open(false, IdOf(1));
    Key(Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(_guide->ChannelPositionInput()->Text(), "5");
    Run(1.0);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 0) << "the entry waits 1.5 s for more digits";
    // Together with the second above this makes 1.6 s, just past the waiting time, so the 5 is now
    // taken as complete and selects position 4.
    Run(0.6);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 4);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(5));
    EXPECT_TRUE(_guide->SelectedRow()->IsChannelSelected());

    // A number outside the chosen group changes nothing.
    _guide->OnGroupSelected(QStringLiteral("News"), 1);
    Run(0.2);
    // News holds channels 1 to 4. Choosing it also moves the selection to its first channel, which
    // is why channel 1, and no longer 5, is expected to stay active after the rejected 6.
    ASSERT_EQ(_guide->ChannelList().size(), 4u);
    Key(Qt::Key_6, QStringLiteral("6"));
    Run(1.6);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 0);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(1));
    Key(Qt::Key_3, QStringLiteral("3"));
    Run(1.6);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 2);
}

TEST_F(GuideNavigation, GroupDialogListsAllChannelsAndEveryGroup) {
    Open(true, IdOf(5));  // from the settings menu: with the dialog
    TvGuideGroupDialog* dialog = _guide->GroupDialog();
    ASSERT_TRUE(_guide->IsGroupDialogVisible());
    QStringList names;
    for (TvGuideGroupItem* entry : dialog->Entries()) names << entry->Name();
    // The two fixed entries come first, then the stored groups in order. A group without channels
    // is listed as well.
    EXPECT_EQ(names, QStringList({"All channels", "Favorites", "News", "Sport", "Empty"}));
    EXPECT_EQ(dialog->Entries().front()->GroupId(), AppConstants::ALL_GROUP_ID);
    EXPECT_EQ(dialog->LastFocusRequest(), TvGuideGroupDialog::FIRST_ENTRY);
    // The favourites picture is built in; no request for it.
    EXPECT_TRUE(Entry("Favorites")->Logo()->HasImage());
    ASSERT_TRUE(WaitUntil([&] { return Entry("News")->Logo()->HasImage(); }));
    EXPECT_EQ(_standin->RequestCount("logo"), 1) << "only the News logo is fetched";
    // Keys other than Back are the dialog's: the grid does not move.
    Key(Qt::Key_Down);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 4);

    Entry("Sport")->OnClick();
    EXPECT_EQ(_guide->GroupName(), "Sport");
    ASSERT_EQ(_guide->ChannelList().size(), 2u);
    // Channel 5 was active before the click too, so the position is what shows the change: 4 among
    // all channels, 0 within Sport.
    EXPECT_EQ(_guide->SelectedChannelPosition(), 0);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(5)) << "the group's first channel";
    EXPECT_TRUE(_guide->IsGroupDialogVisible()) << "hides 0.1 s later";
    Run(0.15);
    EXPECT_FALSE(_guide->IsGroupDialogVisible());
    EXPECT_EQ(_guide->LastFocusRequest(), TvGuidePanel::GRID);
    EXPECT_FALSE(Entry("News")->Logo()->HasImage()) << "logos are released while the dialog is hidden";

    // Menu opens it again; an empty group leaves nothing selected and the arrows idle.
    Key(Qt::Key_Menu);
    ASSERT_TRUE(_guide->IsGroupDialogVisible());
    Entry("Empty")->OnClick();
    Run(0.15);
    EXPECT_FALSE(_guide->HasChannels());
    EXPECT_EQ(_guide->SelectedRow(), nullptr);
    EXPECT_EQ(_guide->ProgrammeTitle(), "");
    EXPECT_EQ(_guide->ChannelName(), "");
    // The row objects outlive the list they showed, so each has to be unbound or it would go on
    // showing a channel of Sport.
    for (ChannelEpgItem* row : _guide->Rows()->Rows()) EXPECT_FALSE(row->IsBound());
    // With no channels there is no row to move from or to. The stored active channel has to stay
    // at 5, since nothing can take its place.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) Key(key);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(5));

    // "All channels" lists every channel again.
    Key(Qt::Key_Menu);
    Entry("All channels")->OnClick();
    Run(0.15);
    EXPECT_EQ(_guide->ChannelList().size(), 6u);
    // A group chosen in the dialog shows the entry's own text, whereas a guide that has just been
    // opened shows ALL for the same list.
    EXPECT_EQ(_guide->GroupName(), "All channels");
    // Choosing an entry selects the first channel of its list, even though channel 5 was still
    // stored as active and is in that list.
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(1));
}

TEST_F(GuideNavigation, BackClosesTheDialogFirstAndReturningShowsAllChannels) {
    Open(false, IdOf(2));
    Key(Qt::Key_Menu);
    Entry("Sport")->OnClick();
    Run(0.15);
    Key(Qt::Key_Menu);
    ASSERT_TRUE(_guide->IsGroupDialogVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(_guide->IsGroupDialogVisible());
    EXPECT_TRUE(_guide->IsActiveInHierarchy()) << "the first Back closes only the dialog";
    Key(Qt::Key_Escape);
    EXPECT_TRUE(_home->IsActiveInHierarchy());

    // From the player later: all channels, the active one selected.
    ChannelPrefs::SetActiveChannelId(IdOf(3));
    // Sport was the last group chosen and does not contain channel 3. If that choice outlived the
    // hiding of the guide, the list would have two channels and the active one could not be
    // selected.
    _navigation->OpenTvGuidePanel(false);
    Frames(2);
    EXPECT_FALSE(_guide->IsGroupDialogVisible());
    EXPECT_EQ(_guide->GroupName(), "ALL");
    EXPECT_EQ(_guide->ChannelList().size(), 6u);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 2);
}

TEST_F(GuideNavigation, TouchTapsSelectAndWatchAndSwipesPage) {
    AppInputWrapper::SetTouchSupported(true);
    Open(false, IdOf(1));
    EXPECT_TRUE(_guide->IsCategoryButtonVisible());
    EXPECT_FALSE(_guide->IsCloseCategoryButtonVisible());
    ChannelEpgItem* third = nullptr;
    // Row objects are recycled while scrolling, so their order in the list says nothing about the
    // channel shown; the row is found by its position.
    for (ChannelEpgItem* row : _guide->Rows()->Rows())
        if (row->Position() == 2) third = row;
    ASSERT_TRUE(third);
    third->OnChannelItemClick();
    EXPECT_EQ(_guide->SelectedChannelPosition(), 2);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(3));
    EXPECT_EQ(_guide->SelectedCell(), nullptr) << "no cell until one is tapped";
    EXPECT_EQ(_guide->ProgrammeTitle(), "");
    // Cell 1 is the second programme, the film from 21:00. The tap on the channel before it
    // selected only the row.
    third->OnEpgClick(1);
    EXPECT_EQ(_guide->ProgrammeTitle(), "Channel 3 film");

    const qint64 begin = _guide->WindowBeginUnixSeconds();
    _guide->OnLeftSwipe();
    // A left swipe goes forward by one whole window of 7200 s, from 20:00 to 22:00. That page
    // exists because the films run until 23:00.
    EXPECT_EQ(_guide->WindowBeginUnixSeconds(), begin + 7200);
    _guide->OnRightSwipe();
    EXPECT_EQ(_guide->WindowBeginUnixSeconds(), begin);

    _guide->OnCategoryButtonClick();
    EXPECT_TRUE(_guide->IsCloseCategoryButtonVisible());
    EXPECT_FALSE(_guide->IsHomeButtonVisible());
    _guide->OnHomeButtonClick();  // ignored while the dialog shows
    // Paging is blocked by the dialog as well; without that the window would move to 22:00, as it
    // did above.
    _guide->OnLeftSwipe();
    EXPECT_EQ(_guide->WindowBeginUnixSeconds(), begin);
    EXPECT_TRUE(_guide->IsActiveInHierarchy());
    _guide->OnCloseCategoryButtonClick();
    EXPECT_TRUE(_guide->IsHomeButtonVisible());

    third->OnChannelItemClick();  // the second tap on the selected row watches it
    EXPECT_EQ(Arrangement(), "Player");
    // The setting is static and outlives the fixture's objects, so it is put back for the tests
    // that follow.
    AppInputWrapper::SetTouchSupported(false);
}

}  // namespace
}  // namespace com::fendo::quib::tv::test

namespace com::fendo::quib::tv::test {
namespace {

TEST_F(GuideNavigation, SearchFindsProgrammesAndOkShowsOneInTheGrid) {
    // A programme the next morning on channel 6 (in "Sport", not in "News").
    StoreGuide([&] {
        // This guide has to replace the one from SetUp, whose films from 21:00 to 23:00 would also
        // match the search. The early films ended at 20:00, before the current 20:20, and are
        // there to be left out.
        std::vector<EpgModel> guide;
        for (const auto& c : _channels) {
            guide.push_back(Programme(c, At(19, 0), At(20, 0), c.Name + " early film"));
            guide.push_back(Programme(c, At(20, 0), At(21, 0), c.Name + " news"));
        }
        guide.push_back(Programme(_channels[5], Local(2026, 5, 5, 10, 40), Local(2026, 5, 5, 12, 0), "Morning Film"));
        return guide;
    }());
    Open(false, IdOf(1));
    Key(Qt::Key_Menu);
    Entry("News")->OnClick();
    Run(0.15);
    // The group is narrowed to News first, so that the result chosen later lies outside the list
    // on show.
    ASSERT_EQ(_guide->ChannelList().size(), 4u);

    Key(Qt::Key_Menu);
    _guide->ShowSearch();
    TvGuideSearch* search = _guide->Search();
    EXPECT_TRUE(_guide->IsSearchVisible());
    EXPECT_FALSE(_guide->IsGroupDialogVisible());
    Frames(1);
    EXPECT_EQ(search->LastFocusRequest(), TvGuideSearch::FIELD);
    search->SetQuery("f");
    EXPECT_EQ(search->ResultCount(), 0) << "one letter finds nothing yet";
    EXPECT_FALSE(search->IsNothingFound());
    search->SetQuery("film");
    ASSERT_EQ(search->ResultCount(), 1) << "programmes over (the early films) are not listed";
    // The results are read through the model's roles, as a view would: the second after UserRole
    // is the channel's number and name, the third the day and time.
    const QModelIndex first = search->findChild<QAbstractItemModel*>()->index(0, 0);
    EXPECT_EQ(first.data(Qt::UserRole + 2).toString(), "6  Channel 6");
    search->SetQuery("nothing like it");
    EXPECT_TRUE(search->IsNothingFound());
    // The query may end within a word and ignores case: it has to match "Morning Film".
    search->SetQuery("morning fi");
    ASSERT_EQ(search->ResultCount(), 1);
    // The day in the viewer's language.
    const QModelIndex found = search->findChild<QAbstractItemModel*>()->index(0, 0);
    // The same index is read again after each change of language, so the text must be made when
    // asked for and not kept from the search. English comes last and stays set for the rest of the
    // test.
    for (const auto& [language, day] :
         {std::pair{"de", "Di. 05.05  10:40"}, {"fr", "mar. 05.05  10:40"}, {"en", "Tue 05.05  10:40"}}) {
        Localization::Instance().SetCurrentLanguage(QString::fromLatin1(language));
        EXPECT_TRUE(found.data(Qt::UserRole + 3).toString().startsWith(QString::fromUtf8(day)))
            << language << ": " << found.data(Qt::UserRole + 3).toString().toStdString();
    }
    // Keys go to the search while it shows: Down does not move the grid.
    Key(Qt::Key_Down);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 0);

    search->OnResultClick(0);
    Key(Qt::Key_Return);  // the OK that chose the result reaches the next frame too
    // If the grid had acted on that OK, the player would be showing now, as it does when OK is
    // pressed on a selected channel.
    EXPECT_EQ(Arrangement(), "Guide");
    EXPECT_FALSE(_guide->IsSearchVisible());
    EXPECT_EQ(_guide->GroupName(), "ALL") << "channel 6 is not in News: all channels";
    EXPECT_EQ(_guide->ChannelName(), "Channel 6");
    EXPECT_EQ(_guide->ChannelLabel(), QStringLiteral("ALL  \u00b7  6  CHANNEL 6"));
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), IdOf(6));
    // The window starts at the half hour at or before the programme: 10:40 gives 10:30. The ten
    // minutes before it have no programme, yet the programme itself must be the selected cell.
    EXPECT_EQ(_guide->WindowBeginUnixSeconds(), Local(2026, 5, 5, 10, 30));
    ASSERT_TRUE(_guide->SelectedCell());
    EXPECT_EQ(_guide->SelectedCell()->Title(), "Morning Film");
    EXPECT_EQ(_guide->ProgrammeTime(), "10:40 - 12:00");
    EXPECT_TRUE(_guide->SelectedRow()->IsChannelSelected());

    // Back closes only the search.
    _guide->ShowSearch();
    Frames(1);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(_guide->IsSearchVisible());
    EXPECT_TRUE(_guide->IsActiveInHierarchy());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(_home->IsActiveInHierarchy());
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
