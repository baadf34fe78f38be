/*
 * Tests CBitmapBtn on an owner window using real mouse and key input. It covers the state images
 * cut from full-window pictures, the face and caption colour chosen under each drawing rule,
 * tinting, and the WM_COMMAND notices sent to the owner. It also covers mouse capture while
 * hovered and the outline region read from a mask file. ButtonTest's SetUp creates the button at
 * kButtonRect inside owner and gives it state images whose button part is one solid colour, so
 * Shown() can name the face from a single pixel. TintTest checks TintImage on its own.
 */
#include "controls/bitmap_btn.h"

#include <QDir>
#include <QMimeData>
#include <QPainter>

#include "controls/control_messages.h"
#include "controls/error_box.h"
#include "controls/tint.h"
#include "controls_test_support.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

const QColor kNormal(200, 0, 0);
const QColor kHover(0, 200, 0);
const QColor kPressed(0, 0, 200);
const QColor kDisabled(90, 90, 90);
// The button's rectangle in the owner: left 20, top 30, 60 by 40.
const QRect kButtonRect(20, 30, 60, 40);
// A point in the button's own coordinates, inside its 60 by 40 area.
const QPoint kInside(30, 20);

// A full-window state image: the button's part in its state colour, the rest
// of the window black, so a wrong cut shows.
QImage StateImage(QColor color) {
  // The rest of the window is black, so a cut taken at the wrong offset or size shows black
  // instead of the state colour.
  QImage image = Solid(QSize(400, 300), Qt::black);
  // The temporary QPainter ends at the end of this statement, so the painting is finished before
  // the image is returned.
  QPainter(&image).fillRect(kButtonRect, color);
  return image;
}

class ButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(button.Create(kButtonRect, &owner));
    // Each full-window image is cut at kButtonRect, leaving a 60 by 40 image in the state's
    // colour.
    button.SetStateImages(kButtonRect, StateImage(kNormal), StateImage(kHover),
                          StateImage(kPressed), StateImage(kDisabled));
    // Queued events run before the test starts.
    ProcessPending();
  }
  void TearDown() override {
    button.DestroyWindow();
    ControlsTest::TearDown();
  }
  // The colour of the drawn button at kInside, which identifies the face shown.
  QColor Shown() { return ShownAt(button, kInside); }
  void Press() {
    QTest::mousePress(button.widget(), Qt::LeftButton, {}, kInside);
    ProcessPending();
  }
  void Release(QPoint at = kInside) {
    QTest::mouseRelease(button.widget(), Qt::LeftButton, {}, at);
    ProcessPending();
  }
  HWND Handle() const { return button.handle(); }

  CBitmapBtn button;
};

TEST_F(ButtonTest, StateImagesAreCutAtTheButtonsRectangle) {
  // Pixel (59, 39) is the far corner of the 60 by 40 cut, so the whole cut lies inside the
  // coloured rectangle.
  ASSERT_EQ(button.PlainImage(CBitmapBtn::Face::Normal).size(), kButtonRect.size());
  EXPECT_EQ(button.PlainImage(CBitmapBtn::Face::Normal).pixelColor(0, 0), kNormal);
  EXPECT_EQ(button.PlainImage(CBitmapBtn::Face::Disabled).pixelColor(59, 39), kDisabled);
  EXPECT_EQ(button.TintedImage(CBitmapBtn::Face::Hover).pixelColor(0, 0), kHover);
  EXPECT_EQ(Shown(), kNormal);
}

// Each drawing rule, driven into each state by real input.
struct RuleCase {
  const char* name;
  bool toggle, reverse;
  // selected is the face shown while the button is checked.
  QColor normal, hovered, pressed, selected, disabled;
};

class DrawingRuleTest : public ButtonTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(DrawingRuleTest, ShowsTheFaceOfEachState) {
  const RuleCase& c = GetParam();
  button.SetToggleStyle(c.toggle);
  button.SetReverseLook(c.reverse);
  EXPECT_EQ(Shown(), c.normal) << "normal";
  MoveTo(button, kInside);
  ASSERT_TRUE(button.IsHovered());
  EXPECT_EQ(Shown(), c.hovered) << "hovered";
  Press();
  EXPECT_EQ(Shown(), c.pressed) << "pressed";
  // Releasing away from the button leaves it unpressed, so the checked state below is not mixed
  // with a press.
  MoveTo(button, QPoint(200, 20));  // off the button, still held: not pressed-looking
  Release(QPoint(200, 20));
  button.SetCheck(true);
  EXPECT_EQ(Shown(), c.selected) << "selected";
  button.SetCheck(false);
  button.EnableWindow(false);
  EXPECT_EQ(Shown(), c.disabled) << "disabled";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DrawingRuleTest,
    testing::Values(RuleCase{"plain", false, false, kNormal, kHover, kPressed, kPressed, kDisabled},
                    RuleCase{"toggle", true, false, kNormal, kNormal, kNormal, kPressed, kDisabled},
                    RuleCase{"reverse", false, true, kHover, kNormal, kNormal, kNormal, kDisabled}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ButtonTest, CaptionColourFollowsTheRule) {
  // The first colour is used for a checked plain button. The second is used while pressed and for
  // a checked toggle button. Disabled ignores both and uses 0x808080.
  button.SetTextColors(0x0000FF, 0x00FF00);
  using Look = CBitmapBtn::Look;
  using Face = CBitmapBtn::Face;
  MoveTo(button, kInside);
  Press();
  EXPECT_EQ(button.ChooseLook(), (Look{Face::Pressed, 0x00FF00}));
  Release();
  button.SetCheck(true);
  EXPECT_EQ(button.ChooseLook(), (Look{Face::Pressed, 0x0000FF}));
  button.SetToggleStyle(true);
  EXPECT_EQ(button.ChooseLook(), (Look{Face::Pressed, 0x00FF00}));
  button.EnableWindow(false);
  EXPECT_EQ(button.ChooseLook(), (Look{Face::Disabled, 0x808080}));
}

TEST_F(ButtonTest, CaptionIsDrawnInItsColourOverTheImage) {
  // Only the normal image is given, and it is black, so any yellow pixel comes from the caption.
  button.SetImages(Solid(kButtonRect.size(), Qt::black), {}, {}, {});
  button.SetCaption(u"MMMM");
  button.SetTextColors(RGB(255, 255, 0), RGB(255, 255, 0));
  const QImage shown = button.widget()->grab().toImage();
  int yellow = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) yellow += shown.pixelColor(x, y) == QColor(Qt::yellow);
  }
  EXPECT_GT(yellow, 10);
  // The corner pixel stays black, so the caption is not drawn as a filled box.
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::black));
}

TEST_F(ButtonTest, SwatchFillsItsRectangle) {
  button.SetSwatch(RGB(0, 255, 255), QRect(5, 5, 30, 30));
  // (10, 10) lies inside the swatch rectangle (5, 5, 30, 30). (50, 38) lies outside it and shows
  // the normal face.
  EXPECT_EQ(ShownAt(button, QPoint(10, 10)), QColor(0, 255, 255));
  EXPECT_EQ(ShownAt(button, QPoint(50, 38)), kNormal);
}

TEST(TintTest, ScalesTheTintByTheBlueByte) {
  QImage source(2, 1, QImage::Format_ARGB32);
  source.setPixel(0, 0, qRgba(0x80, 0x80, 0x80, 0xFF));
  source.setPixel(1, 0, qRgba(0x40, 0x30, 0x00, 0xFF));
  // The source's blue byte becomes the alpha, and each tint channel is scaled by blue/255 using
  // integer division. For the first pixel blue is 0x80 = 128, so red 255 gives 255*128/255 = 128
  // and green and blue stay 0.
  const QImage tinted = TintImage(source, 255, 0, 0);
  const auto* px = reinterpret_cast<const std::uint32_t*>(tinted.constScanLine(0));
  EXPECT_EQ(px[0], 0x80800000u);  // alpha 0x80, red 128, green 0, blue 0
  // A pixel whose blue byte is 0 is left as it was, alpha included.
  EXPECT_EQ(px[1], 0xFF403000u);  // blue 0: unchanged
  // Traced: 10*128/255 = 5, 100*128/255 = 50 and 200*128/255 = 100, with alpha 0x80.
  const QImage mixed = TintImage(source, 10, 100, 200);
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(mixed.constScanLine(0))[0],
            (0x80u << 24) | (10u * 128 / 255 << 16) | (100u * 128 / 255 << 8) | (200u * 128 / 255));
}

TEST_F(ButtonTest, TintColoursNormalAndDisabledFromNormalAndTheRestFromHover) {
  button.SetImages(Solid(kButtonRect.size(), QColor(255, 255, 255)),
                   Solid(kButtonRect.size(), QColor(51, 51, 51)), {}, {});
  button.SetTint(0, 255, 0);
  using Face = CBitmapBtn::Face;
  // The normal and disabled faces are tinted from the white normal image: blue 255 gives alpha
  // 0xFF and green 255. The hover and pressed faces are tinted from the grey hover image: blue 51
  // = 0x33 gives alpha 0x33 and green 255*51/255 = 0x33.
  EXPECT_EQ(button.TintedImage(Face::Normal).pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(button.TintedImage(Face::Disabled).pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(button.TintedImage(Face::Hover).pixel(0, 0), 0x33003300u);
  EXPECT_EQ(button.TintedImage(Face::Pressed).pixel(0, 0), 0x33003300u);
  // The tinted images are used only after SetTinted(true); until then the plain white face is
  // shown.
  EXPECT_EQ(ShownAt(button, kInside), QColor(255, 255, 255));
  button.SetTinted(true);
  EXPECT_EQ(ShownAt(button, kInside), QColor(0, 255, 0));
}

TEST_F(ButtonTest, TintedGreyShowsTheDarkerColourOpaque) {
  button.SetImages(Solid(kButtonRect.size(), QColor(128, 128, 128)),
                   Solid(kButtonRect.size(), QColor(64, 64, 64)), {}, {});
  button.SetTint(255, 0, 0);
  button.SetTinted(true);
  // Grey 128 gives red 128 at alpha 128, yet the screen shows the opaque colour (128, 0, 0).
  // Hovering switches to the tint of the 64 grey.
  EXPECT_EQ(ShownAt(button, kInside), QColor(128, 0, 0));
  MoveTo(button, kInside);
  EXPECT_EQ(ShownAt(button, kInside), QColor(64, 0, 0));
  // The kept bytes stay those of the tint: alpha follows the grey.
  EXPECT_EQ(qAlpha(button.TintedImage(CBitmapBtn::Face::Normal).pixel(0, 0)), 128);
}

TEST_F(ButtonTest, ClickTellsTheParentWithTheButtonsHandle) {
  MoveTo(button, kInside);
  Press();
  EXPECT_TRUE(button.IsPressed());
  Release();
  EXPECT_EQ(
      owner.Of(WM_COMMAND),
      (std::vector<Received>{{WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), HandleToLParam(Handle())}}));
  // Besides the click, a press sends UM_DRAG_PRESS to the owner with both parameters 0.
  EXPECT_EQ(owner.Of(UM_DRAG_PRESS), (std::vector<Received>{{UM_DRAG_PRESS, 0, 0}}));
  // A press released off the button is no click.
  Press();
  MoveTo(button, QPoint(150, 20));
  Release(QPoint(150, 20));
  // A release away from the button sends no second WM_COMMAND.
  EXPECT_EQ(owner.Of(WM_COMMAND).size(), 1u);
}

TEST_F(ButtonTest, ToggleStyleTogglesAndSendsTwentyThreeOnEachClick) {
  button.SetToggleStyle(true);
  for (bool expected : {true, false, true}) {
    Press();
    Release();
    EXPECT_EQ(button.GetCheck(), expected);
  }
  // A toggle button sends kToggleNotice in place of BN_CLICKED on every click.
  const Received toggled{WM_COMMAND, kToggleNotice, HandleToLParam(Handle())};
  EXPECT_EQ(owner.Of(WM_COMMAND), (std::vector<Received>(3, toggled)));
  // The release of a press toggles wherever the cursor has gone.
  Press();
  MoveTo(button, QPoint(150, 20));
  Release(QPoint(150, 20));
  // A toggle button toggles on release even off the button, unlike a plain button's click.
  EXPECT_FALSE(button.GetCheck());
  EXPECT_EQ(owner.Of(WM_COMMAND), (std::vector<Received>(4, toggled)));
}

TEST_F(ButtonTest, HeldRepeatButtonPostsOneTwentyTwoUntilReleased) {
  // Repeats every 20 ms while held; the first WM_COMMAND is already a repeat notice.
  button.SetRepeat(true, 20);
  Press();
  ASSERT_TRUE(RunUntil([&] { return owner.Of(WM_COMMAND).size() >= 3; }));
  EXPECT_EQ(owner.Of(WM_COMMAND)[0],
            (Received{WM_COMMAND, kRepeatNotice, HandleToLParam(Handle())}));
  Release();
  // The last WM_COMMAND is the release's BN_CLICKED, so it is not counted among the repeats.
  const std::size_t repeats = owner.Of(WM_COMMAND).size() - 1;  // the release's click
  EXPECT_FALSE(button.HasTimer(kRepeatTimer));
  QTest::qWait(80);
  // After the release, 80 ms, about four repeat periods, pass with no further notice, so the timer
  // is stopped.
  EXPECT_EQ(owner.Of(WM_COMMAND).size(), repeats + 1);
  EXPECT_EQ(owner.Of(WM_COMMAND).back().wParam, MAKEWPARAM(0, BN_CLICKED));
}

TEST_F(ButtonTest, RightPressSendsTheRightButtonNotice) {
  QTest::mousePress(button.widget(), Qt::RightButton, {}, kInside);
  ProcessPending();
  // A right press notifies the owner at once, on the press and not on the release.
  EXPECT_EQ(owner.Of(WM_COMMAND),
            (std::vector<Received>{{WM_COMMAND, MAKEWPARAM(0, 0xFF), HandleToLParam(Handle())}}));
  QTest::mouseRelease(button.widget(), Qt::RightButton, {}, kInside);
}

TEST_F(ButtonTest, HoverCapturesTheMouseUntilItLeaves) {
  MoveTo(button, kInside);
  EXPECT_TRUE(button.IsHovered());
  EXPECT_EQ(Window::GetCapture(), Handle());
  const QPoint screen = button.ClientToScreen(kInside);
  ASSERT_FALSE(owner.Of(WM_MOUSEMOVE).empty());
  // While it holds the capture, the button passes moves on to the owner with the point in screen
  // coordinates.
  EXPECT_EQ(owner.Of(WM_MOUSEMOVE).back().lParam, PointToLParam(screen.x(), screen.y()));
  MoveTo(button, QPoint(-10, 5));
  EXPECT_FALSE(button.IsHovered());
  EXPECT_EQ(Window::GetCapture(), kNoWindow);
  // Leaving the button releases the capture and brings back the normal face.
  EXPECT_EQ(Shown(), kNormal);
}

// A click that opens a window over the cursor ends the hover without a
// move; the owner's next clicks must reach the owner again.
TEST_F(ButtonTest, HoverEndedWithoutAMoveLetsTheMouseGo) {
  // A leave message and a lost focus each end the hover and release the capture, even though no
  // move took the pointer away.
  for (UINT end : {WM_MOUSELEAVE, WM_KILLFOCUS}) {
    MoveTo(button, kInside);
    ASSERT_EQ(Window::GetCapture(), Handle());
    button.SendMessage(end, 0, 0);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(Window::GetCapture(), kNoWindow) << end;
    // Moving over the owner resets the hover before the next round enters the button again.
    MoveTo(owner, QPoint(399, 299));
  }
}

// A window of the program that opens (over the cursor, say) ends a hover
// that no move, leave or lost focus has ended: the new window's first click
// is its own. A press in progress keeps the mouse and still clicks.
TEST_F(ButtonTest, AWindowThatAppearsEndsTheHoverHoldButNotAPress) {
  MoveTo(button, kInside);
  ASSERT_EQ(Window::GetCapture(), Handle());
  RecordingWindow dialog;
  // A popup appearing over the button must by itself end the hover and its capture, so the popup's
  // first click goes to the popup.
  ASSERT_TRUE(dialog.Create(u"Dialog", WS_POPUP | WS_VISIBLE, 0, button.GetWindowRect(), &owner));
  ProcessPending();
  EXPECT_FALSE(button.IsHovered());
  EXPECT_EQ(Window::GetCapture(), kNoWindow);
  QTest::mouseClick(dialog.widget(), Qt::LeftButton, {}, QPoint(10, 10));
  ProcessPending();
  EXPECT_EQ(dialog.Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(dialog.Of(WM_LBUTTONUP).size(), 1u);
  dialog.DestroyWindow();

  MoveTo(button, kInside);
  Press();
  RecordingWindow other;
  ASSERT_TRUE(other.Create(u"Other", WS_POPUP | WS_VISIBLE, 0, QRect(0, 0, 20, 20), &owner));
  ProcessPending();
  // During a press, a new window does not take the mouse away, and the release below still sends
  // exactly one click.
  EXPECT_EQ(Window::GetCapture(), Handle());
  Release();
  EXPECT_EQ(
      owner.Of(WM_COMMAND),
      (std::vector<Received>{{WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), HandleToLParam(Handle())}}));
}

TEST_F(ButtonTest, KeysDoNothing) {
  button.SetFocus();
  QTest::keyClick(button.widget(), Qt::Key_Space);
  QTest::keyClick(button.widget(), Qt::Key_Return);
  ProcessPending();
  // Space and Return on a focused button send no notice; only mouse input clicks it.
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());
}

TEST_F(ButtonTest, TooltipIsRegistered) {
  button.AddTooltip(u"Apply the profile");
  EXPECT_EQ(button.widget()->toolTip(), QStringLiteral("Apply the profile"));
}

// A namespace variable, because the error box handler below is a lambda without captures.
int errorBoxes = 0;

TEST_F(ButtonTest, OutlineComesFromTheMasksNonWhitePixels) {
  TempDir dir;
  QImage mask = Solid(kButtonRect.size(), Qt::white);
  // The mask is white except for its left 20 columns, so the outline is exactly (0, 0, 20, 40);
  // the xor below is empty only if the region matches it.
  QPainter(&mask).fillRect(QRect(0, 0, 20, 40), Qt::black);
  const std::string path = dir.folder() + "mask.bmp";
  ASSERT_TRUE(mask.save(QString::fromStdString(path)));
  errorBoxes = 0;
  SetErrorBoxHandler([] { ++errorBoxes; });
  EXPECT_TRUE(button.SetOutline(path));
  EXPECT_TRUE(button.GetWindowRgn().xored(QRegion(0, 0, 20, 40)).isEmpty());
  EXPECT_EQ(errorBoxes, 0);
  // Clicks outside the outline are not clicks of the button.
  MoveTo(button, QPoint(40, 20));
  EXPECT_FALSE(button.IsHovered());

  // A missing mask file returns false, shows one error box and keeps the previous outline.
  EXPECT_FALSE(button.SetOutline(dir.folder() + "missing.bmp"));
  EXPECT_EQ(errorBoxes, 1);
  EXPECT_TRUE(button.GetWindowRgn().xored(QRegion(0, 0, 20, 40)).isEmpty());
  // The handler is cleared so that later tests do not count their error boxes here.
  SetErrorBoxHandler(nullptr);
}

}  // namespace
}  // namespace qm::test
