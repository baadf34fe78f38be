/*
 * Tests CListBoxEx, a list created with ID 4114 in the owner, and the CSkinScrollWnd frame that
 * can wrap it with skinned bars. Fill adds "Event i" items with data 1000+i. The tests read
 * highlight colours, tooltips and the messages the list sends to the owner or to a notify window.
 * When a frame is attached, they check its layout and how the bar and list track each other's
 * scrolling, size and visibility.
 */
#include <QWheelEvent>

#include "controls/control_messages.h"
#include "controls/list_box_ex.h"
#include "controls/skin_scroll_wnd.h"
#include "controls_test_support.h"

namespace qm::test {
namespace {

constexpr COLORREF kHighlight = 0x0B01C6;
// 90 pixels hold five rows of 18.
const QRect kListRect(20, 20, 150, 90);  // 5 rows of 18

class ListTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(list.Create(kListRect, &owner, 4114));
    list.SetColors(0x000000, 0xFFFFFF, kHighlight, 0xFFFFFF);
  }
  void TearDown() override {
    // Destroying the frame first hands the list back to the owner before the list itself is
    // destroyed.
    frame.DestroyWindow();
    list.DestroyWindow();
    ControlsTest::TearDown();
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      list.AddString(u"Event " + QString::number(i).toStdU16String(), 1000 + i);
    }
    ProcessPending();
  }
  // Points at the middle of a row: row 2 gives (40, 45).
  QPoint RowPoint(int row) { return QPoint(40, row * 18 + 9); }

  CListBoxEx list;
  CSkinScrollWnd frame;
};

TEST_F(ListTest, HoveredAndSelectedRowsAreHighlighted) {
  Fill(4);
  list.SetCurSel(2);
  MoveTo(list, RowPoint(0));
  EXPECT_EQ(list.HoverItem(), 0);
  EXPECT_EQ(list.widget()->toolTip(), QStringLiteral("Event 0"));
  const QImage shown = list.widget()->grab().toImage();
  // The hovered row 0 and the selected row 2 both show the highlight colour, while row 1 stays
  // black.
  EXPECT_EQ(shown.pixelColor(2, 9), ToQColor(kHighlight));
  EXPECT_EQ(shown.pixelColor(2, 27), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(2, 45), ToQColor(kHighlight));
  // y 80 is in row 4, past the four items, so it is not highlighted.
  EXPECT_EQ(shown.pixelColor(2, 80), QColor(Qt::black));  // no item there
  MoveTo(list, QPoint(300, 250));
  EXPECT_EQ(list.HoverItem(), -1);
}

TEST_F(ListTest, RightReleasePostsIndexAndDataOnlyToANotifyWindow) {
  Fill(4);
  QTest::mouseClick(list.widget(), Qt::RightButton, {}, RowPoint(1));
  ProcessPending();
  EXPECT_EQ(list.GetCurSel(), 1);
  // A right click selects the row. The owner gets the index with lParam 0, where a notify window
  // gets the item's data.
  EXPECT_EQ(owner.Of(UM_LIST_RBUTTONUP), (std::vector<Received>{{UM_LIST_RBUTTONUP, 1, 0}}));

  RecordingWindow other;
  ASSERT_TRUE(other.Create(u"Other", 0, 0, QRect(0, 0, 10, 10), nullptr));
  list.SetNotifyWindow(&other);
  QTest::mouseClick(list.widget(), Qt::RightButton, {}, RowPoint(3));
  QTest::mouseClick(list.widget(), Qt::RightButton, {}, QPoint(40, 85));  // below the items
  ProcessPending();
  EXPECT_EQ(other.Of(UM_LIST_RBUTTONUP), (std::vector<Received>{{UM_LIST_RBUTTONUP, 3, 1003}}));
  // Once a notify window is set, the owner gets nothing more. A click below the last item posts
  // nothing at all.
  EXPECT_EQ(owner.Of(UM_LIST_RBUTTONUP).size(), 1u);
}

TEST_F(ListTest, DoubleClickSendsTheSelectionAndThePoint) {
  Fill(4);
  QTest::mouseDClick(list.widget(), Qt::LeftButton, {}, RowPoint(2));
  ProcessPending();
  EXPECT_EQ(owner.Of(UM_LIST_DBLCLK),
            (std::vector<Received>{{UM_LIST_DBLCLK, 2, PointToLParam(40, 45)}}));
  EXPECT_FALSE(owner.Of(WM_COMMAND).empty());  // the first click changed the selection
  EXPECT_EQ(owner.Of(WM_COMMAND)[0].wParam, MAKEWPARAM(4114, LBN_SELCHANGE));
}

TEST_F(ListTest, KeysAreSwallowedUnlessEnabled) {
  Fill(4);
  list.SetCurSel(0);
  list.SetFocus();
  QTest::keyClick(list.widget(), Qt::Key_Down);
  EXPECT_EQ(list.GetCurSel(), 0);
  list.EnableKeys(true);
  QTest::keyClick(list.widget(), Qt::Key_Down);
  EXPECT_EQ(list.GetCurSel(), 1);
}

TEST_F(ListTest, SkinnedBarTakesThePlaceOfTheListsOwn) {
  // A 108x30 image gives parts 12 wide and states 10 high.
  QImage image = Solid(QSize(9 * 12, 3 * 10), Qt::gray);
  ASSERT_TRUE(frame.Attach(list, image));
  EXPECT_EQ(frame.GetWindowText(), u"SkinScrollBarFrame");
  EXPECT_EQ(frame.GetDlgCtrlID(), 4114);
  EXPECT_EQ(frame.ClipWindow().GetWindowText(), u"LIMIT");
  EXPECT_EQ(frame.ClipWindow().GetDlgCtrlID(), 200);
  EXPECT_EQ(frame.PartSize(), 12);
  EXPECT_EQ(frame.StateHeight(), 10);
  EXPECT_EQ(frame.widget()->geometry(), kListRect);
  // The frame takes the list's rect and ID. Its 12-wide bar sits at the right edge, x 138, and the
  // list shrinks to the remaining 138.
  EXPECT_EQ(frame.VerticalBar().widget()->geometry(), QRect(138, 0, 12, 90));
  EXPECT_EQ(list.widget()->size(), QSize(138, 90));
  EXPECT_FALSE(frame.HorizontalBar().IsWindowVisible());
  EXPECT_EQ(list.GetParent(), &owner);  // the list still tells the dialog
}

TEST_F(ListTest, BarIsDisabledWhileTheItemsFitAPage) {
  ASSERT_TRUE(frame.Attach(list, QImage()));
  // Five items fill the five visible rows exactly, so the bar stays disabled until a sixth is
  // added.
  Fill(5);
  EXPECT_FALSE(frame.VerticalBar().IsWindowEnabled());
  list.AddString(u"Event 5", 1005);
  EXPECT_TRUE(frame.VerticalBar().IsWindowEnabled());
  EXPECT_EQ(frame.VerticalBar().GetScrollInfo(), (SCROLLINFO{0, 5, 5, 0, 0}));
  list.DeleteString(0);
  EXPECT_FALSE(frame.VerticalBar().IsWindowEnabled());
}

TEST_F(ListTest, BarScrollsTheListAndFollowsIt) {
  ASSERT_TRUE(frame.Attach(list, QImage()));
  Fill(20);
  CSkinScrollBar& bar = frame.VerticalBar();
  // With no image the bar is 16 wide, so x 8 is its middle and y 85 lies on the lower arrow.
  QTest::mouseClick(bar.widget(), Qt::LeftButton, {}, QPoint(8, 85));  // last arrow
  ProcessPending();
  EXPECT_EQ(list.GetTopIndex(), 1);
  EXPECT_EQ(bar.GetScrollInfo().nPos, 1);
  const QRect page = bar.PartRect(CSkinScrollBar::Part::PageAfter);
  QTest::mouseClick(bar.widget(), Qt::LeftButton, {}, QPoint(8, page.bottom()));
  // A click in the page area moves a page of 5, from row 1 to row 6.
  EXPECT_EQ(list.GetTopIndex(), 6);
  QTest::mouseClick(list.widget(), Qt::LeftButton, {}, QPoint(40, 9));
  // y 9 is the first visible row, which is now item 6.
  EXPECT_EQ(list.GetCurSel(), 6);
  // The wheel over the list moves the bar too.
  const QPointF at(20, 20);
  QWheelEvent wheel(at, list.widget()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list.widget(), &wheel);
  // One wheel step moves the bar from 6 to 9, three rows.
  EXPECT_EQ(bar.GetScrollInfo().nPos, 9);
}

TEST_F(ListTest, MovingTheListMovesTheFrame) {
  ASSERT_TRUE(frame.Attach(list, QImage()));
  list.MoveWindow(QRect(30, 40, 200, 120));
  EXPECT_EQ(frame.widget()->geometry(), QRect(30, 40, 200, 120));
  // The frame takes the new rect, the default bar keeps 16 pixels and the list fills the remaining
  // 184.
  EXPECT_EQ(list.widget()->geometry(), QRect(0, 0, 184, 120));
  EXPECT_EQ(frame.VerticalBar().widget()->geometry(), QRect(184, 0, 16, 120));
}

TEST_F(ListTest, HidingTheListHidesTheFrameAndTheFrameGivesTheListBack) {
  ASSERT_TRUE(frame.Attach(list, QImage()));
  list.ShowWindow(false);
  EXPECT_FALSE(frame.IsWindowVisible());
  list.ShowWindow(true);
  EXPECT_TRUE(frame.IsWindowVisible());
  frame.DestroyWindow();
  EXPECT_EQ(list.widget()->parentWidget(), owner.widget());
  // Destroying the frame puts the list back in the owner at its first place.
  EXPECT_EQ(list.widget()->geometry().topLeft(), kListRect.topLeft());
  Fill(1);  // no frame is told any more
}

}  // namespace
}  // namespace qm::test
