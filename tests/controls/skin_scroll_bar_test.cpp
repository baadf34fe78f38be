/*
 * Checks CSkinScrollBar: the layout of its parts, which image parts it draws, and the scroll
 * messages it sends its owner. The bar image has nine 16-pixel columns and three state rows
 * (normal, hover, pressed), each filled with its own PartColor, so a shown pixel identifies both
 * column and state. Vertical bars use columns 0 to 3 for first arrow, last arrow, thumb and track;
 * horizontal bars use columns from 4 on. Make creates the bar, sets the image and flushes pending
 * events before any query. Scroll builds the message a click is expected to leave in the owner's
 * log.
 */
#include "controls/skin_scroll_bar.h"

#include <QPainter>

#include "controls/control_messages.h"
#include "controls_test_support.h"

namespace qm::test {
namespace {

constexpr int kPart = 16;

// Each column and state row of the bar image in a colour of its own.
QColor PartColor(int column, int row) {
  // Column steps of 25 and row steps of 80 keep every part distinct and all channels below 256 (at
  // most 200 and 160).
  return QColor(column * 25, row * 80, 100);
}

QImage BarImage() {
  QImage image(9 * kPart, 3 * kPart, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (int c = 0; c < 9; ++c) {
    for (int r = 0; r < 3; ++r)
      painter.fillRect(c * kPart, r * kPart, kPart, kPart, PartColor(c, r));
  }
  return image;
}

// nMax is the last position, so Info(0, 9, 5, 0) is ten positions with a page of five.
SCROLLINFO Info(int min, int max, int page, int pos) {
  SCROLLINFO info;
  info.nMin = min;
  info.nMax = max;
  info.nPage = page;
  info.nPos = pos;
  return info;
}

class ScrollBarTest : public ControlsTest {
 protected:
  void Make(bool horizontal, QRect rect) {
    ASSERT_TRUE(bar.Create(horizontal, rect, &owner, 101));
    bar.SetBitmap(BarImage());
    ProcessPending();
  }
  void TearDown() override {
    bar.DestroyWindow();
    ControlsTest::TearDown();
  }
  std::vector<Received> Scrolls() { return owner.Of(bar.IsHorizontal() ? WM_HSCROLL : WM_VSCROLL); }
  // The expected message carries the scroll code in the low word, the position in the high word
  // and the bar's handle as lParam.
  Received Scroll(std::uint16_t code, int pos) {
    return {bar.IsHorizontal() ? WM_HSCROLL : WM_VSCROLL,
            MAKEWPARAM(code, static_cast<std::uint16_t>(pos)), HandleToLParam(bar.handle())};
  }

  CSkinScrollBar bar;
};

TEST_F(ScrollBarTest, ThumbLengthFollowsThePageWithAMinimum) {
  Make(false, QRect(10, 10, kPart, 100));  // track 68
  struct Case {
    SCROLLINFO info;
    int length;
  };
  // Thumb length is track times page over the number of positions, with a minimum of 12. For
  // example, 68*5/10 = 34; 68*10/100 = 6 rises to 12; a page of 4 covering all 4 positions fills
  // the whole 68; and 68*1/17 = 4 rises to 12.
  for (const Case& c : {Case{Info(0, 9, 5, 0), 34}, Case{Info(0, 99, 10, 0), 12},
                        Case{Info(0, 3, 4, 0), 68}, Case{Info(0, 16, 1, 0), 12}}) {
    bar.SetScrollInfo(c.info);
    EXPECT_EQ(bar.ThumbLength(), c.length) << c.info.nMax << "/" << c.info.nPage;
  }
  // 40 minus two 16-pixel arrows leaves 8, less than the 12-pixel minimum, so no thumb is drawn.
  bar.MoveWindow(QRect(10, 10, kPart, 40));  // track 8: no thumb
  EXPECT_EQ(bar.ThumbLength(), 0);
  bar.MoveWindow(QRect(10, 10, kPart, 20));  // shorter than two arrows
  // When the bar is shorter than two full arrows, the height is split evenly: 20 gives two
  // 10-pixel arrows.
  EXPECT_EQ(bar.PartRect(CSkinScrollBar::Part::FirstArrow), QRect(0, 0, kPart, 10));
  EXPECT_EQ(bar.PartRect(CSkinScrollBar::Part::LastArrow), QRect(0, 10, kPart, 10));
}

TEST_F(ScrollBarTest, PartsAreDrawnFromTheirColumnsAndStates) {
  Make(false, QRect(10, 10, kPart, 100));
  bar.SetScrollInfo(Info(0, 9, 5, 0));  // thumb 16..50
  // The thumb starts below the 16-pixel first arrow and is 34 long, so y 30 falls on the thumb and
  // y 70 on the track below it.
  EXPECT_EQ(ShownAt(bar, QPoint(8, 5)), PartColor(0, 0));
  EXPECT_EQ(ShownAt(bar, QPoint(8, 95)), PartColor(1, 0));
  EXPECT_EQ(ShownAt(bar, QPoint(8, 30)), PartColor(2, 0));
  EXPECT_EQ(ShownAt(bar, QPoint(8, 70)), PartColor(3, 0));
  // Hovering switches the part under the pointer to row 1, and pressing switches it to row 2.
  MoveTo(bar, QPoint(8, 95));
  EXPECT_EQ(ShownAt(bar, QPoint(8, 95)), PartColor(1, 1));
  QTest::mousePress(bar.widget(), Qt::LeftButton, {}, QPoint(8, 95));
  EXPECT_EQ(ShownAt(bar, QPoint(8, 95)), PartColor(1, 2));
  QTest::mouseRelease(bar.widget(), Qt::LeftButton, {}, QPoint(8, 95));
}

TEST_F(ScrollBarTest, HorizontalBarsUseTheirOwnColumnsAndOnlyTheirArrows) {
  Make(true, QRect(10, 10, 100, kPart));
  bar.SetScrollInfo(Info(0, 9, 5, 0));
  EXPECT_EQ(ShownAt(bar, QPoint(5, 8)), PartColor(4, 0));
  EXPECT_EQ(ShownAt(bar, QPoint(70, 8)), PartColor(7, 0));
  QTest::mouseClick(bar.widget(), Qt::LeftButton, {}, QPoint(70, 8));  // page area
  QTest::mouseClick(bar.widget(), Qt::LeftButton, {}, QPoint(95, 8));  // last arrow
  // On a horizontal bar the page-area click sends nothing, so only the arrow's SB_LINEDOWN is
  // logged.
  EXPECT_EQ(Scrolls(), (std::vector<Received>{Scroll(SB_LINEDOWN, 0)}));
}

TEST_F(ScrollBarTest, ArrowsAndPagesSendTheirCodes) {
  Make(false, QRect(10, 10, kPart, 100));
  bar.SetScrollInfo(Info(0, 9, 5, 2));  // thumb 29..63
  // The free track of 34 over positions 0..5 puts position 2 at 16 + 2*34/5 = 29. So y 20 is above
  // the thumb (page up) and y 70 is below it (page down).
  for (int y : {5, 95, 20, 70}) QTest::mouseClick(bar.widget(), Qt::LeftButton, {}, QPoint(8, y));
  EXPECT_EQ(Scrolls(), (std::vector<Received>{Scroll(SB_LINEUP, 0), Scroll(SB_LINEDOWN, 0),
                                              Scroll(SB_PAGEUP, 0), Scroll(SB_PAGEDOWN, 0)}));
}

TEST_F(ScrollBarTest, HeldArrowRepeatsUntilTheEndOfTheRange) {
  Make(false, QRect(10, 10, kPart, 100));
  bar.SetScrollInfo(Info(0, 9, 5, 0));
  QTest::mousePress(bar.widget(), Qt::LeftButton, {}, QPoint(8, 95));
  // The press sends one line step and the repeat timer sends more, so waiting for three proves
  // that repetition happens.
  ASSERT_TRUE(RunUntil([&] { return Scrolls().size() >= 3; }));
  EXPECT_EQ(Scrolls()[2], Scroll(SB_LINEDOWN, 0));
  bar.SetScrollInfo(Info(0, 9, 5, 5));  // the owner scrolled to the end
  // Position 5 is nMax 9 minus page 5 plus 1, the last position, so the held arrow must stop
  // sending.
  const std::size_t sent = Scrolls().size();
  QTest::qWait(250);
  EXPECT_EQ(Scrolls().size(), sent);
  QTest::mouseRelease(bar.widget(), Qt::LeftButton, {}, QPoint(8, 95));
  // Releasing the button stops the repeat timer.
  EXPECT_FALSE(bar.HasTimer(CSkinScrollBar::kRepeatTimer));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithThePosition) {
  Make(false, QRect(10, 10, kPart, 100));
  bar.SetScrollInfo(Info(0, 9, 5, 0));  // thumb 16..50, free track 34 over positions 0..5
  QTest::mousePress(bar.widget(), Qt::LeftButton, {}, QPoint(8, 20));
  QTest::mouseMove(bar.widget(), QPoint(8, 34));  // 14 pixels down: position 2
  QTest::mouseMove(bar.widget(), QPoint(8, 99));  // beyond the end: the last position
  QTest::mouseRelease(bar.widget(), Qt::LeftButton, {}, QPoint(8, 99));
  // Moving 14 pixels over the free track of 34 for 5 steps gives 14*5/34 = 2. Past the end the
  // value is held at 5, and the release repeats the last tracked position as SB_THUMBPOSITION.
  EXPECT_EQ(Scrolls(), (std::vector<Received>{Scroll(SB_THUMBTRACK, 2), Scroll(SB_THUMBTRACK, 5),
                                              Scroll(SB_THUMBPOSITION, 5)}));
}

}  // namespace
}  // namespace qm::test
