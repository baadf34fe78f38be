/*
 * Tests the button popup menu CBtnMenu. Build adds numbered items with IDs 100+i and gives item 2
 * a different caption style. It then sets the row images and the number of visible rows, places
 * the menu at the owner's (10,10) and shows it. The tests move the first visible item through the
 * skinned scroll bar, through Scroll codes, through the up and down buttons and through the wheel.
 * They check what the rows show and what the menu posts to the owner.
 */
#include "controls/btn_menu.h"

#include <QWheelEvent>

#include "controls/control_messages.h"
#include "controls_test_support.h"

namespace qm::test {
namespace {

constexpr int kItemHeight = 30;

class MenuTest : public ControlsTest {
 protected:
  void Build(int items, int rows) {
    menu.SetOwner(&owner);
    for (int i = 1; i <= items; ++i) {
      const std::u16string text = u"Item " + QString::number(i).toStdU16String();
      // The last argument is 1 only for item 2, and the caption-colour test shows that row in
      // black while the others are silver.
      menu.AddItem(text, static_cast<std::uint32_t>(100 + i), 0, i == 2 ? 1 : 0);
    }
    // Rows show dark gray at rest and blue while hovered.
    menu.SetItemImages(Solid(QSize(120, kItemHeight), Qt::darkGray),
                       Solid(QSize(120, kItemHeight), Qt::blue));
    menu.SetVisibleRows(rows);
    menu.SetPosition(owner.ClientToScreen(QPoint(10, 10)));
    ASSERT_TRUE(menu.CreateAndShow());
    ProcessPending();
  }
  void TearDown() override {
    menu.DestroyWindow();
    ControlsTest::TearDown();
  }
  // The captions the rows show, from the top.
  std::vector<std::u16string> Shown() {
    std::vector<std::u16string> texts;
    for (int r = 0; r < menu.VisibleRows(); ++r) {
      // Rows are skipped while hidden, so empty items do not appear in the list.
      if (menu.Row(r)->IsWindowVisible()) texts.push_back(menu.Row(r)->GetCaption());
    }
    return texts;
  }
  void Click(Window& window, QPoint at) {
    QTest::mouseClick(window.widget(), Qt::LeftButton, {}, at);
    ProcessPending();
  }

  CBtnMenu menu;
};

TEST_F(MenuTest, PageDownThreeTimesShowsTheLastFiveOfTwenty) {
  Build(20, 5);
  CSkinScrollBar* bar = menu.ScrollBar();
  ASSERT_NE(bar, nullptr);
  const QRect page = bar->PartRect(CSkinScrollBar::Part::PageAfter);
  // x 8 and one pixel above the part's bottom land inside the paging area below the thumb.
  const QPoint nearEnd(8, page.bottom() - 1);
  // With 20 items and 5 rows a page is 5, so the first item goes 0, 5, 10, 15, and 15 is the last
  // start that still fills all five rows.
  for (int i = 0; i < 3; ++i) Click(*bar, nearEnd);
  EXPECT_EQ(menu.FirstVisible(), 15);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Item 16", u"Item 17", u"Item 18", u"Item 19",
                                                  u"Item 20"}));
  EXPECT_EQ(bar->GetScrollInfo().nPos, 15);
}

TEST_F(MenuTest, ScrollCodesMoveTheFirstVisibleItem) {
  Build(20, 5);
  struct Step {
    std::uint16_t code;
    int position;
    int first;   // first visible item afterwards
    int barPos;  // the bar's position afterwards
  };
  // Traced from 0: line down gives 1, then pages give 6, 11 and 15, clamped. A further line down
  // stays at 15, and a page up gives 10. A thumb track to 7 moves both values to 7. A thumb
  // position of 18 clamps the items to 15 while the bar keeps 18. SB_BOTTOM gives items 15 but a
  // bar position of 20. SB_ENDSCROLL changes nothing.
  const Step steps[] = {
      {SB_LINEUP, 0, 0, 0},      {SB_LINEDOWN, 0, 1, 1},   {SB_PAGEDOWN, 0, 6, 6},
      {SB_PAGEDOWN, 0, 11, 11},  {SB_PAGEDOWN, 0, 15, 15}, {SB_LINEDOWN, 0, 15, 15},
      {SB_PAGEUP, 0, 10, 10},    {SB_THUMBTRACK, 7, 7, 7}, {SB_THUMBPOSITION, 18, 15, 18},
      {SB_TOP, 0, 0, 0},         {SB_BOTTOM, 0, 15, 20},   {SB_PAGEUP, 0, 10, 10},
      {SB_ENDSCROLL, 0, 10, 10},
  };
  for (const Step& s : steps) {
    menu.Scroll(s.code, s.position);
    EXPECT_EQ(menu.FirstVisible(), s.first) << "code " << s.code;
    EXPECT_EQ(menu.ScrollBar()->GetScrollInfo().nPos, s.barPos) << "code " << s.code;
  }
}

TEST_F(MenuTest, ClickOnARowPostsIndexAndValueInTheHighWords) {
  Build(20, 5);
  // After one page the first visible item is index 5, so row 2 is index 7, whose ID is 100+8=108.
  menu.Scroll(SB_PAGEDOWN);
  Click(*menu.Row(2), QPoint(10, 10));
  ASSERT_TRUE(RunUntil([&] { return !owner.Of(UM_MENU_CHOICE).empty(); }));
  EXPECT_EQ(owner.Of(UM_MENU_CHOICE),
            (std::vector<Received>{{UM_MENU_CHOICE, MAKEWPARAM(0, 7), MAKELPARAM(0, 108)}}));
}

TEST_F(MenuTest, ScrollButtonsMoveOneRowAndTellTheOwner) {
  Build(20, 5);
  Click(*menu.DownButton(), QPoint(5, 5));
  Click(*menu.DownButton(), QPoint(5, 5));
  Click(*menu.UpButton(), QPoint(5, 5));
  EXPECT_EQ(menu.FirstVisible(), 1);
  RunUntil([&] { return owner.Of(UM_MENU_SCROLL).size() == 3; });
  // Down, down, up leaves the first item at 1. Each notice has 1 in the high word for a down press
  // and 0 for the up press.
  EXPECT_EQ(owner.Of(UM_MENU_SCROLL),
            (std::vector<Received>{{UM_MENU_SCROLL, MAKEWPARAM(0, 1), 0},
                                   {UM_MENU_SCROLL, MAKEWPARAM(0, 1), 0},
                                   {UM_MENU_SCROLL, MAKEWPARAM(0, 0), 0}}));
  EXPECT_TRUE(owner.Of(UM_MENU_CHOICE).empty());
}

TEST_F(MenuTest, WheelOverARowScrollsByOneRow) {
  Build(20, 5);
  QWidget* row = menu.Row(1)->widget();
  const QPointF at(10, 10);
  QWheelEvent down(at, row->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(row, &down);
  QCoreApplication::sendEvent(row, &down);
  // Each 120-unit wheel step moves one row: two down steps give 2 and one up step gives back 1.
  EXPECT_EQ(menu.FirstVisible(), 2);
  QWheelEvent up(at, row->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(row, &up);
  EXPECT_EQ(menu.FirstVisible(), 1);
}

TEST_F(MenuTest, FewItemsShowAllWithoutScrollingAndTheirCaptionColours) {
  // With 3 items and 8 requested rows the row count drops to 3 and no bar is made. The client area
  // takes the 120-pixel image width and 3 rows of 30.
  Build(3, 8);
  EXPECT_EQ(menu.VisibleRows(), 3);
  EXPECT_EQ(menu.ScrollBar(), nullptr);
  EXPECT_EQ(menu.GetClientRect().size(), QSize(120, 3 * kItemHeight));
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Item 1", u"Item 2", u"Item 3"}));
  EXPECT_EQ(menu.Row(0)->ChooseLook().textColor, CBtnMenu::kSilverCaption);
  EXPECT_EQ(menu.Row(1)->ChooseLook().textColor, CBtnMenu::kBlackCaption);
  // Hovering a row shows the hover image.
  MoveTo(*menu.Row(0), QPoint(60, 15));
  EXPECT_EQ(ShownAt(*menu.Row(0), QPoint(2, 2)), QColor(Qt::blue));
  EXPECT_EQ(ShownAt(*menu.Row(1), QPoint(2, 2)), QColor(Qt::darkGray));
}

TEST_F(MenuTest, RowsOfEmptyItemsAreHidden) {
  menu.SetOwner(&owner);
  menu.AddItem(u"One", 1);
  menu.AddItem(u"", 2);
  // With -1 there is a row for every item. With no images set, each row is 18 high.
  menu.SetVisibleRows(-1);
  ASSERT_TRUE(menu.CreateAndShow());
  EXPECT_EQ(menu.VisibleRows(), 2);
  EXPECT_TRUE(menu.Row(0)->IsWindowVisible());
  EXPECT_FALSE(menu.Row(1)->IsWindowVisible());
  EXPECT_EQ(menu.ItemHeight(), 18);
}

}  // namespace
}  // namespace qm::test
