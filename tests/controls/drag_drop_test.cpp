/*
 * Tests dropping text values on a bitmap button and dragging one button onto another. DragAndDrop
 * sends enter, move and drop straight to the target's widget, stopping if enter is refused. The
 * owner records what the target posts about it. DroppedValue is tested on its own for parsing, and
 * BuildDragImage for scaling and labelling. A full drag goes through a drag runner hook that
 * delivers the data to the target without a real drag loop.
 */
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <memory>

#include "controls/bitmap_btn.h"
#include "controls/control_messages.h"
#include "controls/ole_drop.h"
#include "controls_test_support.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

class DropTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(target.Create(QRect(10, 10, 50, 50), &owner));
    // The target's drag value 77 is the lParam of its hover and drop notices.
    target.EnableDrag(77, "", u"");  // the target's own drag value travels with its notices
  }
  void TearDown() override {
    target.DestroyWindow();
    ControlsTest::TearDown();
  }
  // Drags text over the target and drops it there; true when it was taken.
  bool DragAndDrop(const QString& text, bool hasText = true) {
    QMimeData data;
    if (hasText) {
      data.setText(text);
    } else {
      // The data holds "5" under a non-text format, so only the missing text format can make the
      // drop fail.
      data.setData("application/octet-stream", "5");
    }
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.widget(), &enter);
    // A refused enter gets no move or drop, as with a real drag.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.widget(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.widget(), &drop);
    // Lets the posted notices reach the owner before the test reads the recording.
    ProcessPending();
    return drop.isAccepted();
  }

  CBitmapBtn target;
};

TEST_F(DropTest, ValueInsideTheRangeIsAnnouncedAndPosted) {
  target.EnableDrop(0, 10);
  EXPECT_TRUE(DragAndDrop("5"));
  // The hovered value 5 goes in the high word of wParam. The notice comes once for the enter and
  // once for the move.
  const Received over{UM_DRAG_HOVER, MAKEWPARAM(0, 5), 77};
  EXPECT_EQ(owner.Of(UM_DRAG_HOVER), (std::vector<Received>{over, over}));  // enter and move
  EXPECT_EQ(owner.Of(UM_DROP_VALUE), (std::vector<Received>{{UM_DROP_VALUE, 5, 77}}));
}

TEST_F(DropTest, RefusedDropsSendNothing) {
  target.EnableDrop(1, 4);
  // With range 1..4, both 5 and 0 fall outside, and "3x" is not a whole number. Accepting 4
  // afterwards shows that the upper bound is included.
  EXPECT_FALSE(DragAndDrop("5"));
  EXPECT_FALSE(DragAndDrop("0"));
  EXPECT_FALSE(DragAndDrop("5", false));  // not text
  EXPECT_FALSE(DragAndDrop("3x"));
  EXPECT_TRUE(owner.Of(UM_DRAG_HOVER).empty());
  EXPECT_TRUE(owner.Of(UM_DROP_VALUE).empty());
  EXPECT_TRUE(DragAndDrop("4"));
}

TEST_F(DropTest, LeavingTellsTheParent) {
  target.EnableDrop(0, 10);
  QMimeData data;
  data.setText("3");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target.widget(), &enter);
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(target.widget(), &leave);
  // Leaving posts wParam 1 with the target's value 77.
  EXPECT_EQ(owner.Of(UM_DRAG_HOVER).back(), (Received{UM_DRAG_HOVER, 1, 77}));
}

TEST(DroppedValueTest, ReadsDecimalTextOnly) {
  struct Case {
    QString text;
    std::optional<int> value;
  };
  // Surrounding spaces and a minus sign are accepted, while hex, empty text and fractions give no
  // value.
  for (const Case& c : {Case{"12", 12}, Case{" -3 ", -3}, Case{"0x10", std::nullopt},
                        Case{"", std::nullopt}, Case{"1.5", std::nullopt}}) {
    QMimeData data;
    data.setText(c.text);
    EXPECT_EQ(DroppedValue(&data), c.value) << c.text.toStdString();
  }
  EXPECT_EQ(DroppedValue(nullptr), std::nullopt);
}

TEST(DragImageTest, PictureIsScaledToSixtyWithTheLabelAfterIt) {
  TempDir dir;
  const std::string big = dir.folder() + "big.png";
  const std::string small = dir.folder() + "small.png";
  Solid(QSize(120, 80), Qt::red).save(QString::fromStdString(big));
  Solid(QSize(30, 20), Qt::red).save(QString::fromStdString(small));

  const QPixmap scaled = COleDropSourceEx::BuildDragImage(big, u"");
  // A 120x80 picture shrinks to 60x40, keeping its shape with the longer side at 60. The 30x20
  // picture keeps its size, so small pictures are not enlarged.
  EXPECT_EQ(scaled.size(), QSize(60, 40));
  EXPECT_EQ(COleDropSourceEx::BuildDragImage(small, u"").size(), QSize(30, 20));

  QFont font("Liberation Sans");
  font.setPixelSize(12);
  const int labelWidth = QFontMetrics(font).horizontalAdvance("Macro 1");
  const QPixmap labelled = COleDropSourceEx::BuildDragImage(big, u"Macro 1", font);
  // The label follows a 5-pixel gap after the picture. With a 12-pixel font the height stays the
  // picture's 40.
  EXPECT_EQ(labelled.width(), 60 + 5 + labelWidth);
  EXPECT_EQ(labelled.height(), 40);
  const QImage image = labelled.toImage();
  EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
  // x 62 lies in the gap between x 60 and 64, which is left transparent.
  EXPECT_EQ(image.pixelColor(62, 20).alpha(), 0);  // the gap
  EXPECT_TRUE(COleDropSourceEx::BuildDragImage(dir.folder() + "none.png", u"").isNull());
}

// The drag of a test: the data goes over the current target and is dropped
// there, as a user's drag would end.
CBitmapBtn* dragTarget = nullptr;
// Filled in by DropOnTarget so the test can check the pixmap the drag used.
QSize draggedImageSize;

// Runs in place of a drag loop, with no context of its own, so it finds its target through the
// global dragTarget. It delivers an enter and then a drop, and returns whether the drop was taken.
bool DropOnTarget(QWidget*, const QMimeData& data, const QPixmap& image) {
  draggedImageSize = image.size();
  QWidget* target = dragTarget->widget();
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

TEST_F(DropTest, DragFromOneButtonOntoAnother) {
  TempDir dir;
  const std::string picture = dir.folder() + "f1.png";
  Solid(QSize(90, 90), Qt::blue).save(QString::fromStdString(picture));
  CBitmapBtn source;
  ASSERT_TRUE(source.Create(QRect(100, 10, 50, 50), &owner));
  source.EnableDrag(9, picture, u"");
  target.EnableDrop(0, 10);
  dragTarget = &target;
  // The drag runs inside the press, so the runner can be cleared right after it.
  SetDragRunner(&DropOnTarget);
  MoveTo(source, QPoint(5, 5));
  QTest::mousePress(source.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  SetDragRunner(nullptr);
  ProcessPending();
  // The 90x90 picture is scaled down to 60x60 for the drag image.
  EXPECT_EQ(draggedImageSize, QSize(60, 60));
  // The drop carries the source's value 9 and the target's value 77.
  EXPECT_EQ(owner.Of(UM_DROP_VALUE), (std::vector<Received>{{UM_DROP_VALUE, 9, 77}}));
  EXPECT_EQ(owner.Of(UM_DRAG_PRESS),
            (std::vector<Received>{{UM_DRAG_PRESS, 0, HandleToLParam(source.handle())}}));
  // Hover and press state are cleared once the drag ends, and no click is reported.
  EXPECT_FALSE(source.IsHovered());
  EXPECT_FALSE(source.IsPressed());
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());
}

TEST_F(DropTest, PressOnADragSourceEndsWithTheDragsOutcome) {
  // The offscreen platform ends every drag at once without a drop.
  CBitmapBtn source;
  ASSERT_TRUE(source.Create(QRect(100, 10, 50, 50), &owner));
  source.EnableDrag(9, "", u"Key");
  QTest::mousePress(source.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  ProcessPending();
  EXPECT_EQ(owner.Of(UM_DRAG_PRESS), (std::vector<Received>{{UM_DRAG_PRESS, 0, 0}}));
  EXPECT_FALSE(source.IsPressed());
  QTest::mouseRelease(source.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  ProcessPending();
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());  // a drag is no click
}

}  // namespace
}  // namespace qm::test
