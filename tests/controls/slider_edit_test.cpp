/*
 * Checks two controls. CPngHSliderBar takes its rectangle from a skin entry, turns clicks and
 * drags into values, and reports them to the owner as UM_SLIDER_POS with its id, but moves its
 * thumb only when the owner calls SetPos. CClrEdit wraps a QLineEdit, filters typed characters by
 * style, and reports every key release as UM_EDIT_KEYUP. SliderTest creates the slider at 50,40
 * sized 100x20 with range 0..4 and 20-pixel thumb images. EditTest's Make adds the given styles,
 * focuses the edit and flushes events so typed keys reach the inner line edit.
 */
#include <QLineEdit>
#include <QPainter>

#include "controls/clr_edit.h"
#include "controls/control_messages.h"
#include "controls/png_slider.h"
#include "controls_test_support.h"

namespace qm::test {
namespace {

const QRect kSliderRect(50, 40, 100, 20);

class SliderTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    CPngHSliderBar::Images images;
    images.emptyTrack = Solid(QSize(400, 300), Qt::darkGray);
    images.filledTrack = Solid(QSize(400, 300), Qt::green);
    images.thumbNormal = Solid(QSize(20, 20), Qt::white);
    images.thumbDisabled = Solid(QSize(20, 20), Qt::gray);
    images.thumbHover = Solid(QSize(20, 20), Qt::yellow);
    // The entry is read as name, x, y, width and height, which gives kSliderRect.
    ASSERT_TRUE(slider.Create(u"SLIDER,50,40,100,20,,", 10001, &owner, images));
    // SetRange takes only the top value, and the minimum stays 0.
    slider.SetRange(4);
    ProcessPending();
  }
  void TearDown() override {
    slider.DestroyWindow();
    ControlsTest::TearDown();
  }
  std::vector<Received> Reports() { return owner.Of(UM_SLIDER_POS); }
  static Received Report(int value) { return {UM_SLIDER_POS, static_cast<WPARAM>(value), 10001}; }

  CPngHSliderBar slider;
};

TEST_F(SliderTest, TakesItsRectangleFromTheEntry) {
  EXPECT_EQ(slider.widget()->geometry(), kSliderRect);
  EXPECT_EQ(slider.GetDlgCtrlID(), 10001);
}

TEST_F(SliderTest, ValueRuleAtTheEdgesAndInBetween) {
  // Track length 80, thumb 20: e = x - 10.
  struct Case {
    int x, value;
  };
  // A value step is 80/4 = 20 pixels of e, counted down and held at 0..4. So x 29 gives e 19 and
  // value 0, x 30 gives 20 and value 1, x 89 gives 79 and value 3, and x 90 gives 80 and value 4.
  for (const Case& c : {Case{0, 0}, Case{19, 0}, Case{20, 0}, Case{29, 0}, Case{30, 1}, Case{50, 2},
                        Case{89, 3}, Case{90, 4}, Case{99, 4}, Case{300, 4}}) {
    EXPECT_EQ(slider.ValueAt(c.x), c.value) << c.x;
  }
}

TEST_F(SliderTest, PressAtEitherEdgeReportsTheEndsWhateverThePosition) {
  slider.SetPos(2);
  QTest::mouseClick(slider.widget(), Qt::LeftButton, {}, QPoint(0, 10));
  QTest::mouseClick(slider.widget(), Qt::LeftButton, {}, QPoint(99, 10));
  // Reports arrive as posted messages, so the test waits until both are logged.
  ASSERT_TRUE(RunUntil([&] { return Reports().size() == 2; }));
  EXPECT_EQ(Reports(), (std::vector<Received>{Report(0), Report(4)}));
}

// From position 2, x 55 gives e 45, still 2, so nothing is sent. Then x 75 gives 3 and x 250 is
// held at 4, and the release reports 4 again even though it did not change.
TEST_F(SliderTest, DraggingReportsOnlyChangesAndAlwaysTheRelease) {
  slider.SetPos(2);
  QTest::mousePress(slider.widget(), Qt::LeftButton, {}, QPoint(50, 10));
  QTest::mouseMove(slider.widget(), QPoint(55, 10));  // still 2
  ProcessPending();
  EXPECT_TRUE(Reports().empty());
  QTest::mouseMove(slider.widget(), QPoint(75, 10));   // 3
  QTest::mouseMove(slider.widget(), QPoint(250, 10));  // beyond the end: 4
  QTest::mouseRelease(slider.widget(), Qt::LeftButton, {}, QPoint(250, 10));
  ProcessPending();
  EXPECT_EQ(Reports(), (std::vector<Received>{Report(3), Report(4), Report(4)}));
  EXPECT_EQ(slider.GetPos(), 2);  // the owner moves the thumb, not the slider
}

TEST_F(SliderTest, DrawsTracksAndTheThumbOfItsState) {
  slider.SetPos(2);  // thumb 40..59, filled up to 50
  // At position 2 the thumb starts at 2*20 = 40 and is 20 wide; the filled track runs to its
  // middle at 50.
  EXPECT_EQ(ShownAt(slider, QPoint(30, 10)), QColor(Qt::green));
  EXPECT_EQ(ShownAt(slider, QPoint(70, 10)), QColor(Qt::darkGray));
  EXPECT_EQ(ShownAt(slider, QPoint(45, 10)), QColor(Qt::white));
  MoveTo(slider, QPoint(45, 10));
  EXPECT_TRUE(slider.IsThumbHovered());
  EXPECT_EQ(ShownAt(slider, QPoint(45, 10)), QColor(Qt::yellow));
  // A disabled slider draws the disabled thumb even while it is hovered.
  slider.EnableWindow(false);
  EXPECT_EQ(ShownAt(slider, QPoint(45, 10)), QColor(Qt::gray));
}

TEST_F(SliderTest, NewRangeKeepsThePositionInside) {
  slider.SetPos(4);
  // Shrinking the range pulls the old position of 4 down to the new maximum of 2.
  slider.SetRange(2);
  EXPECT_EQ(slider.GetPos(), 2);
  EXPECT_EQ(slider.GetRangeMin(), 0);
  EXPECT_EQ(slider.GetRangeMax(), 2);
}

class EditTest : public ControlsTest {
 protected:
  void Make(std::uint32_t style) {
    // The given style is added to WS_CHILD and WS_VISIBLE; 20482 is the control id.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, QRect(10, 10, 80, 20), &owner, 20482));
    edit.SetFocus();
    ProcessPending();
  }
  void TearDown() override {
    edit.DestroyWindow();
    ControlsTest::TearDown();
  }
  void Type(const char* keys) {
    QTest::keyClicks(edit.lineEdit(), keys);
    ProcessPending();
  }

  CClrEdit edit;
};

TEST_F(EditTest, RefusesASecondMinusFullStopsAndSlashes) {
  Make(0);
  // Letters pass, but the second minus, the full stop and the slash are dropped, which leaves
  // "-1234a".
  Type("-1-2.3/4a");
  EXPECT_EQ(edit.GetText(), u"-1234a");
}

TEST_F(EditTest, DigitsOnlyVariantIsCentredAndLimited) {
  Make(ES_NUMBER | ES_CENTER);
  edit.SetLimitText(3);
  // ES_NUMBER drops x, minus and space, and the limit of 3 stops the 9 after "125".
  Type("1x-25 9");
  EXPECT_EQ(edit.GetText(), u"125");
  EXPECT_TRUE(edit.lineEdit()->alignment() & Qt::AlignHCenter);
}

TEST_F(EditTest, EveryKeyReleaseTellsTheParentItsVirtualKey) {
  Make(0);
  Type("a.");
  QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
  ProcessPending();
  // Reports carry the virtual key with lParam 0: 'A' for a lower-case a, 0xBE for the full stop
  // and 0x08 for backspace. A refused full stop is still reported, and the backspace then removes
  // the a.
  EXPECT_EQ(owner.Of(UM_EDIT_KEYUP),
            (std::vector<Received>{
                {UM_EDIT_KEYUP, 'A', 0}, {UM_EDIT_KEYUP, 0xBE, 0}, {UM_EDIT_KEYUP, 0x08, 0}}));
  EXPECT_EQ(edit.GetText(), u"");
}

TEST_F(EditTest, ShowsItsColours) {
  Make(0);
  edit.SetTextColor(RGB(0, 0, 0));
  edit.SetBackColor(0xB4B4B4);
  // Point 70,10 lies inside the 80x20 edit, away from any text, so it shows the back colour.
  EXPECT_EQ(ShownAt(edit, QPoint(70, 10)), QColor(0xB4, 0xB4, 0xB4));
  EXPECT_EQ(edit.lineEdit()->palette().color(QPalette::Text), QColor(Qt::black));
}

}  // namespace
}  // namespace qm::test
