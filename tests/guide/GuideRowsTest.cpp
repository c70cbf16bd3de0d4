// Rows and cells of the guide grid: layout of the cells in the window,
// gaps, channels without a guide, the nearest cell between rows, the rows
// kept in view, and the recycling of row objects.
#include <QAbstractItemModelTester>

#include "GuideFixture.h"
#include "guide/ChannelEpgItem.h"
#include "guide/EpgItem.h"
#include "guide/GuideRowList.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"

namespace com::fendo::quib::tv::test {
namespace {

qint64 At(int h, int mi) { return Local(2026, 5, 4, h, mi); }

class GuideRows : public GuideFixture {
protected:
    void SetUp() override {
        GuideFixture::SetUp();
        SetNow(At(20, 20));  // window 20:00-22:00; the grid's hour is 600 units wide
    }
    ChannelEpgItem* RowAt(int position) const {
        for (ChannelEpgItem* row : _guide->Rows()->Rows())
            if (row->IsBound() && row->Position() == position) return row;
        return nullptr;
    }
    struct Expected {
        bool blank;
        double x, width;
        const char* title;
    };
    static void ExpectCells(const ChannelEpgItem* row, const std::vector<Expected>& expected) {
        ASSERT_EQ(row->Cells().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& cell = row->Cells()[i];
            EXPECT_EQ(cell.item == nullptr, expected[i].blank);
            EXPECT_NEAR(cell.x, expected[i].x, 1e-6);
            EXPECT_NEAR(cell.width, expected[i].width, 1e-6);
            if (cell.item) {
                EXPECT_EQ(cell.item->Title(), expected[i].title);
            }
            // The model tells the view the same.
            const QModelIndex at = row->index(static_cast<int>(i));
            EXPECT_NEAR(row->data(at, ChannelEpgItem::XRole).toDouble(), expected[i].x, 1e-6);
            EXPECT_NEAR(row->data(at, ChannelEpgItem::WidthRole).toDouble(), expected[i].width, 1e-6);
            EXPECT_EQ(row->data(at, ChannelEpgItem::BlankRole).toBool(), expected[i].blank);
        }
    }
};

TEST_F(GuideRows, CellsAreClippedToTheWindowWithBlankCellsInGaps) {
    std::vector<ChannelModel> channels = Numbered(5);
    channels[4].IsHasEpg = false;
    StoreLineUp(channels);
    const auto& c = channels;
    StoreGuide({
        // 1: clipped at both edges, a 10-minute gap, nothing after the last.
        Programme(c[0], At(19, 30), At(20, 15), "Early"),
        Programme(c[0], At(20, 15), At(21, 0), "Middle"),
        Programme(c[0], At(21, 10), At(23, 0), "Late"),
        // 2: a programme that ends at the window start and one that starts at its end stay out.
        Programme(c[1], At(18, 0), At(20, 0), "Before"),
        Programme(c[1], At(20, 30), At(21, 0), "Single"),
        Programme(c[1], At(22, 0), At(23, 0), "After"),
        // 3: one programme over the whole window.
        Programme(c[2], At(19, 0), At(23, 0), "Film"),
        // 4 and 5: nothing in the window.
        Programme(c[3], At(10, 0), At(11, 0), "Morning"),
    });
    QAbstractItemModelTester rowsTester(_guide->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Open(false, 1001);
    ChannelEpgItem* first = RowAt(0);
    ASSERT_TRUE(first);
    QAbstractItemModelTester cellsTester(first, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // 0.25 h, 0.75 h, a blank 10 minutes, 0.833 h (21:10-22:00).
    ExpectCells(
        first,
        {{false, 0, 150, "Early"}, {false, 150, 450, "Middle"}, {true, 600, 100, ""}, {false, 700, 500, "Late"}});
    EXPECT_EQ(first->EpgItems().front()->Begin, At(20, 0));
    EXPECT_EQ(first->EpgItems().front()->Model().Begin, At(19, 30)) << "the cell keeps its programme";
    EXPECT_EQ(first->EpgItems().back()->End, At(22, 0));
    ExpectCells(RowAt(1), {{true, 0, 300, ""}, {false, 300, 300, "Single"}});
    ExpectCells(RowAt(2), {{false, 0, 1200, "Film"}});
    for (int position : {3, 4}) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(RowAt(position)->Cells().empty());
        EXPECT_TRUE(RowAt(position)->IsEmpty());
    }
    EXPECT_EQ(ChannelEpgItem::EmptyText(), "EPG is not available");
    EXPECT_FALSE(first->IsEmpty());

    // The programme on now and those over; the current time at 20 minutes.
    const auto flags = [&](int i, int role) { return first->data(first->index(i), role).toBool(); };
    EXPECT_TRUE(flags(0, ChannelEpgItem::PastRole));
    EXPECT_FALSE(flags(0, ChannelEpgItem::NowRole));
    EXPECT_TRUE(flags(1, ChannelEpgItem::NowRole));
    EXPECT_FALSE(flags(1, ChannelEpgItem::PastRole));
    EXPECT_FALSE(flags(3, ChannelEpgItem::PastRole));
    EXPECT_NEAR(_guide->NowLineX(), 200, 1e-6);
    SetNow(At(21, 5));
    Frames(1);
    EXPECT_TRUE(flags(1, ChannelEpgItem::PastRole)) << "flags follow the clock";
    EXPECT_NEAR(_guide->NowLineX(), 650, 1e-6);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);  // the next window: 22:00, the time is before it
    EXPECT_EQ(_guide->NowLineX(), -1);

    // From a row without programmes Right and Left page the window.
    Key(Qt::Key_Left);
    const qint64 begin = _guide->WindowBeginUnixSeconds();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_EQ(_guide->SelectedChannelPosition(), 3);
    EXPECT_FALSE(_guide->SelectedRow()->SelectNextEpg());
    EXPECT_FALSE(_guide->SelectedRow()->SelectPreviousEpg());
    EXPECT_EQ(_guide->SelectedCell(), nullptr);
    EXPECT_EQ(_guide->ProgrammeTitle(), "");
    Key(Qt::Key_Left);
    EXPECT_EQ(_guide->WindowBeginUnixSeconds(), begin - 7200);
}

// Moving between rows selects the cell whose clipped begin is nearest to the
// begin of the programme selected last; of equally near ones the earlier.
TEST_F(GuideRows, MovingBetweenRowsSelectsTheNearestCell) {
    const auto channels = Numbered(3);
    StoreLineUp(channels);
    StoreGuide({
        // Above: 20:35 is 5 minutes from 20:40.
        Programme(channels[0], At(19, 0), At(20, 35), "B1"),
        Programme(channels[0], At(20, 35), At(20, 50), "B2"),
        Programme(channels[0], At(20, 50), At(22, 0), "B3"),
        Programme(channels[1], At(20, 0), At(20, 40), "A1"),
        Programme(channels[1], At(20, 40), At(22, 0), "A2"),
        // Below: 20:30 and 20:50 are both 10 minutes from 20:40.
        Programme(channels[2], At(20, 0), At(20, 30), "C1"),
        Programme(channels[2], At(20, 30), At(20, 50), "C2"),
        Programme(channels[2], At(20, 50), At(22, 0), "C3"),
    });
    Open(false, 1002);
    ASSERT_EQ(_guide->SelectedCell()->Title(), "A1") << "nothing selected before: the first cell";
    Key(Qt::Key_Right);
    ASSERT_EQ(_guide->SelectedCell()->Title(), "A2");
    EXPECT_EQ(_guide->LastSelectedEpgBegin(), At(20, 40));
    Key(Qt::Key_Up);
    EXPECT_EQ(_guide->SelectedCell()->Title(), "B2");
    Key(Qt::Key_Down);
    EXPECT_EQ(_guide->SelectedCell()->Title(), "A2") << "20:40 is 5 minutes from 20:35";
    Key(Qt::Key_Down);
    EXPECT_EQ(_guide->SelectedCell()->Title(), "C2") << "a tie goes to the earlier cell";
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(_guide->SelectedCell()->Title(), "B1");
    EXPECT_EQ(_guide->LastSelectedEpgBegin(), At(19, 0)) << "the programme's own begin, not the clipped one";
    EXPECT_EQ(_guide->ProgrammeTime(), "19:00 - 20:35");
    // Only one cell is highlighted at a time.
    int highlighted = 0;
    for (ChannelEpgItem* row : _guide->Rows()->Rows())
        for (EpgItem* item : row->EpgItems()) highlighted += item->IsSelected();
    EXPECT_EQ(highlighted, 1);
}

// The selected row keeps two rows from the edges of the list (seven rows in
// view and a spare: eight row objects).
TEST_F(GuideRows, SelectedRowStaysInViewWithAMarginOfTwoRows) {
    StoreLineUp(Numbered(40));
    StoreGuide({Programme(Channel(1001, 1), At(20, 0), At(21, 0), "x")});
    Open(false, 1001);
    ASSERT_EQ(_guide->VisibleItemsCount(), 8);
    ASSERT_EQ(_guide->SelectedCellPosition(), 0);
    const struct {
        int position;
        bool changes;
        int first;
    } steps[] = {
        {5, false, 0},   // low = 5 + 2 - 8 + 1 = 0
        {6, true, 1},    // low = 1
        {8, true, 3},    // low = 3
        {4, true, 2},    // high = 2
        {38, true, 33},  // low = 33
        {39, false, 33}, {0, true, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.position);
        EXPECT_EQ(_guide->FindCellPositionForChannel(s.position), s.changes);
        EXPECT_EQ(_guide->SelectedCellPosition(), s.first);
    }
}

TEST_F(GuideRows, ListScrollsUnlessEveryChannelFitsInView) {
    // Seven channels fit in the seven rows in view: never a scroll. With
    // eight, as many as row objects, the eighth sits under the bottom edge
    // and the list scrolls to show it.
    for (int count : {7, 8}) {
        SCOPED_TRACE(count);
        StoreLineUp(Numbered(count));
        _navigation->OpenHomePanel();
        Frames(1);
        Open(false, 1001);
        for (int i = 1; i < count; ++i) {
            Key(Qt::Key_Down);
        }
        Run(1);
        EXPECT_EQ(_guide->SelectedChannelPosition(), count - 1);
        EXPECT_EQ(_guide->SelectedCellPosition(), count == 7 ? 0 : 1);
        EXPECT_DOUBLE_EQ(_guide->Rows()->ContentY(), count == 7 ? 0 : 100);
    }
}

// Holding Down through a long list: row objects are reused, each bound to
// an index that is in view, the selected one always among them.
TEST_F(GuideRows, HeldDownRecyclesRowObjects) {
    auto channels = Numbered(60);
    StoreLineUp(channels);
    std::vector<EpgModel> guide;
    for (const auto& c : channels) guide.push_back(Programme(c, At(20, 0), At(21, 0), c.Name));
    StoreGuide(guide);
    QAbstractItemModelTester tester(_guide->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Open(false, 1001);
    const std::vector<ChannelEpgItem*> objects = _guide->Rows()->Rows();
    // Down held: the input layer repeats it until the last channel.
    _input->Key(Qt::Key_Down, true);
    for (int frame = 0; frame < 60 * 20 && _guide->SelectedChannelPosition() < 59; ++frame) {
        Frames(1);
        ChannelEpgItem* selected = _guide->SelectedRow();
        ASSERT_TRUE(selected) << frame;
        ASSERT_EQ(selected->Position(), _guide->SelectedChannelPosition());
        ASSERT_TRUE(selected->IsChannelSelected());
        const int first = static_cast<int>(_guide->Rows()->ContentY() / 100);
        std::vector<bool> seen(objects.size(), false);
        for (ChannelEpgItem* row : _guide->Rows()->Rows()) {
            if (!row->IsBound()) continue;
            const int slot = row->Position() - first;
            ASSERT_TRUE(slot >= 0 && slot < 8) << "row of " << row->Position() << " held while first is " << first;
            ASSERT_FALSE(seen[static_cast<size_t>(slot)]);
            seen[static_cast<size_t>(slot)] = true;
            ASSERT_EQ(row->Channel().Position, row->Position() + 1);
            ASSERT_EQ(row->EpgItems().size(), 1u);
            ASSERT_EQ(row->EpgItems().front()->Title(), row->Channel().Name);
        }
    }
    _input->Key(Qt::Key_Down, false);
    Run(1);
    EXPECT_EQ(_guide->SelectedChannelPosition(), 59);
    EXPECT_EQ(_guide->Rows()->Rows(), objects) << "the same row objects throughout";
    EXPECT_EQ(_guide->SelectedCellPosition(), 53);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 1060);
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
