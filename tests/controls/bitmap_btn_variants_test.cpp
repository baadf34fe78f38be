/*
 * Tests two bitmap-button variants, each created inside the recording owner window from
 * ControlsTest. The key button gets four full-window state images. Each test then layers on face
 * images, icons, a border or the draw flag, and reads back the colours the widget shows. The list
 * row tests cover how it builds its caption, which flag icons it shows, and which messages it
 * sends the owner for wheel turns and double clicks.
 */
#include <QPainter>

#include "controls/bitmap_btn_ex.h"
#include "controls/bitmap_list_btn.h"
#include "controls/control_messages.h"
#include "controls_test_support.h"

namespace qm::test {
namespace {

const QRect kRect(10, 10, 40, 30);

// The window image is black except for kRect. A button that draws the kRect part of its state
// image reads as one colour, and a pixel taken from anywhere else would read black.
QImage Window(QColor color) {
  QImage image = Solid(QSize(400, 300), Qt::black);
  QPainter(&image).fillRect(kRect, color);
  return image;
}

class KeyButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(key.Create(kRect, &owner));
    // The tests read red at rest and green while the cursor is over the button.
    key.SetStateImages(kRect, Window(Qt::red), Window(Qt::green), Window(Qt::blue),
                       Window(Qt::gray));
  }
  void TearDown() override {
    key.DestroyWindow();
    ControlsTest::TearDown();
  }
  CBitmapBtnEx key;
};

TEST_F(KeyButtonTest, FaceIndexChoosesTheExtraNormalImage) {
  key.AddFaceImage(Window(Qt::yellow), kRect);  // index 0
  key.AddFaceImage(Window(Qt::cyan), kRect);    // index 1
  // The two added faces have indexes 0 and 1. Indexes -1 and 2 fall outside them and leave the
  // normal red image, while 0 and 1 give yellow and cyan.
  for (auto [index, color] : {std::pair{-1, QColor(Qt::red)}, std::pair{0, QColor(Qt::yellow)},
                              std::pair{1, QColor(Qt::cyan)}, std::pair{2, QColor(Qt::red)}}) {
    key.SetFaceIndex(index);
    EXPECT_EQ(ShownAt(key, QPoint(20, 15)), color) << index;
  }
  key.SetFaceIndex(1);
  // Hovering still shows green, so the face index replaces only the normal image.
  MoveTo(key, QPoint(20, 15));  // other states keep their images
  EXPECT_EQ(ShownAt(key, QPoint(20, 15)), QColor(Qt::green));
}

TEST_F(KeyButtonTest, IconIsStretchedIntoTheInsetAndReplacesTheFaceInIconMode) {
  // The 8x8 icon stretches to fill pixels 1..38 by 1..28, one pixel inside the 40x30 button. The
  // checked icon is 40x30 and covers the corner too.
  key.SetIcons(Solid(QSize(8, 8), Qt::white), Solid(QSize(40, 30), Qt::magenta));
  EXPECT_EQ(ShownAt(key, QPoint(0, 0)), QColor(Qt::red));  // the inset shows the face
  EXPECT_EQ(ShownAt(key, QPoint(1, 1)), QColor(Qt::white));
  EXPECT_EQ(ShownAt(key, QPoint(38, 28)), QColor(Qt::white));
  key.SetCheck(true);
  EXPECT_EQ(ShownAt(key, QPoint(0, 0)), QColor(Qt::magenta));  // same size: drawn as it is
  key.SetCheck(false);
  // In icon-only mode a fully transparent icon leaves the centre transparent, so the face is not
  // drawn under it.
  key.SetIcons(Solid(QSize(40, 30), QColor(0, 0, 0, 0)), QImage());
  key.SetIconOnly(true);
  EXPECT_EQ(DrawnByItself(key).pixelColor(20, 15).alpha(), 0);
}

TEST_F(KeyButtonTest, BorderTurnsOrangeWhileHoveredAndDrawFlagHidesAll) {
  // With the border on, pixel 0 of row 10 is white while pixel 5 is still the red face.
  key.SetBorder(true);
  EXPECT_EQ(ShownAt(key, QPoint(0, 10)), QColor(Qt::white));
  EXPECT_EQ(ShownAt(key, QPoint(5, 10)), QColor(Qt::red));
  MoveTo(key, QPoint(20, 15));
  // Column 39 is the far edge of the 40-pixel button, where the border shows orange while hovered.
  EXPECT_EQ(ShownAt(key, QPoint(39, 10)), QColor(0xEC, 0x6C, 0x00));
  key.SetDraw(false);
  EXPECT_EQ(DrawnByItself(key).pixelColor(20, 15).alpha(), 0);
}

class ListRowTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(row.Create(QRect(10, 10, 200, 20), &owner));
  }
  void TearDown() override {
    row.DestroyWindow();
    ControlsTest::TearDown();
  }
  CBitmapListBtn row;
};

// Row numbers are padded to two digits and joined to the caption by a dot: 3 gives "03.Macro". A
// three-digit number such as 120 is not cut.
TEST_F(ListRowTest, RowNumberComesBeforeTheCaption) {
  row.SetCaption(u"Macro");
  EXPECT_EQ(row.ShownText(), u"Macro");
  row.SetRowNumber(3);
  EXPECT_EQ(row.ShownText(), u"03.Macro");
  row.SetRowNumber(120);
  EXPECT_EQ(row.ShownText(), u"120.Macro");
}

TEST_F(ListRowTest, FlagBitsChooseTheSmallIcons) {
  // On the 200-wide row the first icon starts at x 180 and the second at 190. Adding 4 samples the
  // middle of each 8-pixel icon.
  row.SetFlagIcons(Solid(QSize(8, 8), Qt::yellow), Solid(QSize(8, 8), Qt::cyan));
  // From the right edge: the second icon, then the first, 2 pixels apart.
  const QPoint first(200 - 20 + 4, 10), second(200 - 10 + 4, 10);
  // Bit 0 shows the yellow first icon and bit 1 the cyan second one, checked for all four
  // combinations.
  for (unsigned flags : {0u, 1u, 2u, 3u}) {
    row.SetFlags(flags);
    EXPECT_EQ(ShownAt(row, first) == QColor(Qt::yellow), (flags & 1u) != 0) << flags;
    EXPECT_EQ(ShownAt(row, second) == QColor(Qt::cyan), (flags & 2u) != 0) << flags;
  }
}

TEST_F(ListRowTest, WheelScrollsTheParentAndDoubleClicksAreIgnored) {
  QWidget* w = row.widget();
  const QPointF at(5, 5);
  QWheelEvent up(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                 Qt::NoScrollPhase, false);
  QWheelEvent down(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &up);
  QCoreApplication::sendEvent(w, &down);
  // A +120 wheel step becomes SB_LINEUP and a -120 step becomes SB_LINEDOWN. Each is sent to the
  // owner as WM_VSCROLL with lParam 0.
  EXPECT_EQ(owner.Of(WM_VSCROLL),
            (std::vector<Received>{{WM_VSCROLL, SB_LINEUP, 0}, {WM_VSCROLL, SB_LINEDOWN, 0}}));
  QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  ProcessPending();
  EXPECT_EQ(owner.Of(WM_COMMAND).size(), 1u);  // the first click only
}

}  // namespace
}  // namespace qm::test
