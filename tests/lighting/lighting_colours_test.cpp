// Colours of the panel: the colour strip, the typed colour, painting keys
// and the two key colour modes of the custom effect.
#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "lighting_test_support.h"
#include "storage/text.h"

namespace qm::test {
namespace {

// The pixel of the panel's background where nothing covers the colour strip.
COLORREF BackgroundAt(QPoint point) {
  const std::u16string name = SkinValue(LibraryResources().Skins(), u"LIGHTING", u"MAIN_BASE");
  QImage base;
  EXPECT_TRUE(LoadSkinImage(kDeviceFolder + "Skins/Languages/UK/" + WideToUtf8(name), base));
  const QColor c = base.pixelColor(point);
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}

const QPoint kRedEnd(27, 403);

TEST_F(LightingTest, StripPickSetsThePickedColourOnlyInTheSingleColourEffect) {
  ChooseEffect(16);
  const COLORREF before = profile.lighting.byLightColor;
  ClickAt(kRedEnd);
  const COLORREF red = BackgroundAt(kRedEnd);
  EXPECT_GT(GetRValue(red), 200);
  EXPECT_LT(GetGValue(red), 80);
  EXPECT_EQ(profile.lighting.byLightColor, red);
  EXPECT_NE(profile.lighting.byLightColor, before);
  EXPECT_EQ(dlg.PaintColour(), red);
  EXPECT_EQ(EditText(0), Utf8ToWide(std::to_string(GetRValue(red))));

  ChooseEffect(3);
  const QPoint middle(141, 405);
  ClickAt(middle);
  EXPECT_EQ(profile.lighting.byLightColor, red);  // untouched outside effect 16
  EXPECT_EQ(dlg.PaintColour(), BackgroundAt(middle));
  EXPECT_EQ(EditText(1), Utf8ToWide(std::to_string(GetGValue(BackgroundAt(middle)))));
  // Just outside the strip nothing is picked.
  ClickAt(QPoint(24, 405));
  ClickAt(QPoint(141, 433));
  EXPECT_EQ(dlg.PaintColour(), BackgroundAt(middle));
}

TEST_F(LightingTest, ClickingAKeyPaintsItAndClickingAgainClearsIt) {
  ChooseEffect(19);
  ClickAt(kRedEnd);  // through the strip's frame, onto the strip
  // The frame's picture of the strip, not the background's, is what is seen.
  const COLORREF red = ShownAt(kRedEnd);
  EXPECT_GT(GetRValue(red), 200);
  EXPECT_LT(GetGValue(red), 80);
  ASSERT_EQ(dlg.PaintColour(), red);
  EXPECT_EQ(profile.lighting.bySingleKeyColor, red);
  CBitmapBtn& key = dlg.KeyButton(30);
  Click(key);
  EXPECT_EQ(KeyColours()[30], red);
  EXPECT_TRUE(key.IsTinted());
  EXPECT_EQ(key.GetTextColor(), 0xFFFFFFu);  // readable on the dark red key
  Click(key);
  EXPECT_EQ(KeyColours()[30], 0u);
  EXPECT_FALSE(key.IsTinted());
  EXPECT_EQ(key.GetTextColor(), 0x202020u);  // and on the plain grey one
  Click(key);
  EXPECT_EQ(KeyColours()[30], red);
  // The Enter key is painted through its own outline.
  Click(dlg.KeyButton(70));
  EXPECT_EQ(KeyColours()[70], red);
  // The Delete tool only moves the selection of the pair.
  Click(dlg.DeleteButton());
  EXPECT_TRUE(dlg.DeleteButton().GetCheck());
  EXPECT_FALSE(dlg.AssignButton().GetCheck());
  Click(dlg.KeyButton(31));
  EXPECT_EQ(KeyColours()[31], red);
}

TEST_F(LightingTest, WithPaintColourZeroEveryKeyClickClears) {
  KeyColours()[12] = RGB(9, 9, 9);
  profile.lighting.bySingleKeyColor = 0;
  profile.lighting.byLightEffect = 19;
  dlg.RefreshFromProfile();
  ASSERT_EQ(dlg.PaintColour(), 0u);
  Click(dlg.KeyButton(12));
  Click(dlg.KeyButton(13));
  EXPECT_EQ(KeyColours()[12], 0u);
  EXPECT_EQ(KeyColours()[13], 0u);
}

TEST_F(LightingTest, TypedColourIsLimitedAndAppliedOnEnter) {
  ChooseEffect(19);
  Type(dlg.Edit(0), "300");
  Type(dlg.Edit(1), "0");
  Type(dlg.Edit(2), "x7");  // letters are refused
  EXPECT_EQ(EditText(2), u"7");
  QTest::keyClick(dlg.Edit(2).lineEdit(), Qt::Key_Return);
  ProcessPending();
  EXPECT_EQ(EditText(0), u"255");
  EXPECT_EQ(dlg.PaintColour(), RGB(255, 0, 7));
  EXPECT_EQ(profile.lighting.bySingleKeyColor, RGB(255, 0, 7));
  Click(dlg.KeyButton(2));
  EXPECT_EQ(KeyColours()[2], RGB(255, 0, 7));
}

TEST_F(LightingTest, TypedDigitsApplyAfterTheLastKeyReleaseNotEarlier) {
  ChooseEffect(16);
  Type(dlg.Edit(0), "12");
  Type(dlg.Edit(1), "34");
  Type(dlg.Edit(2), "56");
  EXPECT_TRUE(dlg.HasTimer(CLightingDlg::kTypedColourTimer));
  EXPECT_NE(profile.lighting.byLightColor, RGB(12, 34, 56));
  EXPECT_TRUE(RunUntil([&] { return profile.lighting.byLightColor == RGB(12, 34, 56); }));
  EXPECT_FALSE(dlg.HasTimer(CLightingDlg::kTypedColourTimer));
  EXPECT_EQ(dlg.PaintColour(), RGB(12, 34, 56));
}

TEST_F(LightingTest, AllKeysModeErasesDisablesAndFillsEveryKey) {
  ChooseEffect(19);
  Click(dlg.KeyButton(3));
  ASSERT_NE(KeyColours()[3], 0u);
  dlg.SendMessage(WM_COMMAND, BN_CLICKED, HandleToLParam(dlg.AllKeyButton().handle()));
  EXPECT_EQ(profile.lighting.bKeyColorType, 1);
  EXPECT_TRUE(dlg.AllKeysMode());
  EXPECT_EQ(KeyColours()[3], 0u);
  EXPECT_FALSE(dlg.KeyButton(3).IsWindowEnabled());
  EXPECT_TRUE(dlg.AllKeySwatch().IsWindowVisible());
  EXPECT_FALSE(dlg.SingleKeySwatch().IsWindowVisible());
  EXPECT_FALSE(dlg.AssignButton().IsWindowVisible());

  Type(dlg.Edit(0), "0");
  Type(dlg.Edit(1), "128");
  Type(dlg.Edit(2), "0");
  QTest::keyClick(dlg.Edit(2).lineEdit(), Qt::Key_Return);
  ProcessPending();
  for (int k : {0, 55, 110}) EXPECT_EQ(KeyColours()[k], RGB(0, 128, 0)) << k;
  EXPECT_EQ(profile.lighting.byAllKeyColor, RGB(0, 128, 0));
  EXPECT_TRUE(dlg.KeyButton(55).IsTinted());
  // A colour picked from the strip becomes every key's colour too.
  ClickAt(kRedEnd);
  const COLORREF red = ShownAt(kRedEnd);
  EXPECT_EQ(profile.lighting.byAllKeyColor, red);
  for (int k : {0, 55, 110}) EXPECT_EQ(KeyColours()[k], red) << k;

  dlg.SendMessage(WM_COMMAND, BN_CLICKED, HandleToLParam(dlg.SingleKeyButton().handle()));
  EXPECT_EQ(profile.lighting.bKeyColorType, 0);
  EXPECT_EQ(KeyColours()[55], 0u);
  EXPECT_TRUE(dlg.KeyButton(55).IsWindowEnabled());
  EXPECT_FALSE(dlg.KeyButton(55).IsTinted());
  EXPECT_TRUE(dlg.AssignButton().IsWindowVisible());
  // Clicking the mode that is already selected changes nothing.
  Click(dlg.KeyButton(8));
  dlg.SendMessage(WM_COMMAND, BN_CLICKED, HandleToLParam(dlg.SingleKeyButton().handle()));
  EXPECT_NE(KeyColours()[8], 0u);
}

TEST_F(LightingTest, LeavingTheCustomEffectKeepsTheKeyColours) {
  ChooseEffect(19);
  Click(dlg.KeyButton(40));
  const COLORREF painted = KeyColours()[40];
  ASSERT_NE(painted, 0u);
  ChooseEffect(0);
  EXPECT_FALSE(dlg.KeyButton(40).IsWindowVisible());
  EXPECT_FALSE(dlg.Edit(0).IsWindowVisible());
  EXPECT_FALSE(dlg.AllKeySwatch().IsWindowVisible());
  EXPECT_FALSE(dlg.SingleKeySwatch().IsWindowVisible());
  EXPECT_EQ(KeyColours()[40], painted);
  ChooseEffect(19);
  EXPECT_TRUE(dlg.KeyButton(40).IsWindowVisible());
  EXPECT_TRUE(dlg.KeyButton(40).IsTinted());
}

}  // namespace
}  // namespace qm::test
