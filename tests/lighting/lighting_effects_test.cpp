// The panel's build, its effects and menu, sliders, colour buttons, texts,
// APPLY and CANCEL.
#include "lighting_test_support.h"
#include "platform/window/quillmark_messages.h"

namespace qm::test {
namespace {

// Builds a second panel on the same page, so the state the skin gives a new panel is checked
// without the fixture's Open having set a profile or shown it.
TEST_F(LightingTest, IsBuiltHiddenFromTheSkinAsAChildOfThePage) {
  CLightingDlg fresh;
  ASSERT_TRUE(fresh.Create(&page));
  EXPECT_FALSE(fresh.IsWindowVisible());
  EXPECT_EQ(fresh.GetWindowText(), u"Quillmark_Lighting_Dlg");
  EXPECT_EQ(fresh.GetParent(), &page);
  // The panel covers the page's whole client size, but its window region excludes points such as
  // (30,100), leaving that part of the page uncovered.
  EXPECT_EQ(fresh.GetClientRect(), QRect(0, 0, 1340, 600));
  EXPECT_FALSE(fresh.GetWindowRgn().isEmpty());
  EXPECT_FALSE(fresh.GetWindowRgn().contains(QPoint(30, 100)));  // the page's column stays free
  // The fixture's error box handler counts each box raised, so zero means the skin loaded without
  // raising one.
  EXPECT_EQ(g_errorBoxes, 0);
  EXPECT_EQ(fresh.ApplyButton().GetCaption(), u"Apply");
  EXPECT_EQ(fresh.BrightLabel().GetCaption(), u"Brightness");
  EXPECT_EQ(fresh.MenuButton().GetFontHeight(), 14);
  EXPECT_EQ(fresh.AssignButton().GetCaption(), u"Assign");
  EXPECT_TRUE(fresh.AssignButton().GetCheck());
  // The colour slider is built but hidden, with a range ending at 7; the brightness slider's range
  // ends at 4.
  EXPECT_FALSE(fresh.Slider(CLightingDlg::kColourSlider).IsWindowVisible());
  EXPECT_EQ(fresh.Slider(CLightingDlg::kColourSlider).GetRangeMax(), 7);
  EXPECT_EQ(fresh.Slider(CLightingDlg::kBrightSlider).GetRangeMax(), 4);
  EXPECT_FALSE(fresh.StripFrame().IsWindowEnabled());
  EXPECT_EQ(fresh.KeyButton(0).GetCaption(), u"Esc");
}

TEST_F(LightingTest, EachEffectShowsItsControls) {
  // Each case groups effects that share one layout: whether the eight colour buttons, the speed
  // slider and the custom key controls show, and what the speed label reads.
  struct Case {
    std::vector<int> effects;
    bool colours;
    bool speed;
    std::u16string speedText;
    bool custom;
  };
  // Effect 19 is the only custom case: it hides the speed slider and colour buttons, shows the
  // keys, strip and swatch, and its speed label reads Colour.
  const Case cases[] = {
      {{0, 3, 4, 5, 6, 8, 9, 18, 20}, false, true, u"Speed", false},
      {{1, 2, 7, 10, 11, 12, 13, 14, 15, 16, 17}, true, true, u"Speed", false},
      {{19}, false, false, u"Colour", true},
  };
  for (const Case& c : cases) {
    for (int effect : c.effects) {
      // SelectEffect is called directly rather than through the menu, so only the resulting layout
      // and stored effect are tested here.
      dlg.SelectEffect(effect);
      EXPECT_EQ(profile.lighting.byLightEffect, effect);
      for (int n = 0; n < 8; ++n) EXPECT_EQ(dlg.ColourButton(n).IsWindowVisible(), c.colours);
      EXPECT_EQ(dlg.ColourLabel().IsWindowVisible(), c.colours) << effect;
      EXPECT_EQ(dlg.Slider(CLightingDlg::kSpeedSlider).IsWindowVisible(), c.speed) << effect;
      // Brightness shows for every effect, while the colour slider stays hidden in all of them.
      EXPECT_TRUE(dlg.Slider(CLightingDlg::kBrightSlider).IsWindowVisible());
      EXPECT_FALSE(dlg.Slider(CLightingDlg::kColourSlider).IsWindowVisible());
      EXPECT_EQ(dlg.SpeedLabel().GetCaption(), c.speedText) << effect;
      EXPECT_EQ(dlg.KeyButton(50).IsWindowVisible(), c.custom) << effect;
      // The colour edits also show in effect 16, although that effect has none of the other custom
      // controls.
      EXPECT_EQ(dlg.Edit(1).IsWindowVisible(), c.custom || effect == 16) << effect;
      EXPECT_EQ(dlg.StripFrame().IsWindowVisible(), c.custom) << effect;
      EXPECT_EQ(dlg.SingleKeySwatch().IsWindowVisible(), c.custom) << effect;
      EXPECT_EQ(dlg.AssignButton().IsWindowVisible(), c.custom) << effect;
    }
  }
}

TEST_F(LightingTest, EffectMenuChoosesByClickAndShowsTheEffectName) {
  // The profile's colour is set before the menu opens, so choosing effect 16 can be seen to copy
  // its three channels into the edits.
  profile.lighting.byLightColor = RGB(10, 200, 30);
  Click(dlg.MenuButton());
  CBtnMenu* menu = dlg.EffectMenu();
  ASSERT_NE(menu, nullptr);
  // The open menu is also published through g_libraryMenu, which must be cleared again once an
  // effect is chosen.
  EXPECT_EQ(g_libraryMenu, menu);
  EXPECT_EQ(menu->Items().size(), 20u);
  EXPECT_EQ(menu->VisibleRows(), 5);
  EXPECT_EQ(menu->GetWindowRect().topLeft(),
            dlg.MenuButton().GetWindowRect().bottomLeft() + QPoint(0, 1));
  Click(dlg.MenuButton());  // a second click only closes it
  EXPECT_EQ(dlg.EffectMenu(), nullptr);

  // ChooseEffect opens the menu again and scrolls it down until row 16 can be clicked.
  ChooseEffect(16);
  EXPECT_EQ(dlg.EffectMenu(), nullptr);
  EXPECT_EQ(g_libraryMenu, nullptr);
  EXPECT_EQ(profile.lighting.byLightEffect, 16);
  EXPECT_EQ(dlg.MenuButton().GetCaption(), u"Single colour");
  EXPECT_EQ(EditText(0), u"10");
  EXPECT_EQ(EditText(1), u"200");
  EXPECT_EQ(EditText(2), u"30");
}

TEST_F(LightingTest, ACommandWhileTheMenuIsOpenOnlyClosesIt) {
  Click(dlg.MenuButton());
  ASSERT_NE(dlg.EffectMenu(), nullptr);
  // While the menu is open, this click is used up closing it, so no UM_APPLY_LIGHTING reaches the
  // page.
  Click(dlg.ApplyButton());
  EXPECT_EQ(dlg.EffectMenu(), nullptr);
  EXPECT_TRUE(page.Of(UM_APPLY_LIGHTING).empty());
  // A click on the panel closes it too.
  Click(dlg.MenuButton());
  ClickAt(QPoint(140, 520));
  EXPECT_EQ(dlg.EffectMenu(), nullptr);
}

TEST_F(LightingTest, MenuChoicesOutsideTheEffectsAndUnknownSlidersAreIgnored) {
  // A known effect is set first, so the test can see that the first menu choice and the slider
  // message with an unknown id leave it unchanged, while choice 0x140000 selects effect 20.
  dlg.SelectEffect(4);
  dlg.SendMessage(UM_MENU_CHOICE, 0, 0x150000);
  dlg.SendMessage(UM_SLIDER_POS, 1, 10004);
  EXPECT_EQ(profile.lighting.byLightEffect, 4);
  dlg.SendMessage(UM_MENU_CHOICE, 0, 0x140000);
  EXPECT_EQ(profile.lighting.byLightEffect, 20);
}

TEST_F(LightingTest, SlidersAndColourButtonsStoreWhatTheUserChose) {
  // Effect 1 is one of the effects that show both the colour buttons and the speed slider.
  dlg.SelectEffect(1);
  CPngHSliderBar& bright = dlg.Slider(CLightingDlg::kBrightSlider);
  const QRect track = bright.GetWindowRect();
  // A click just inside the right end of the brightness track moves it to its maximum, 4, and the
  // profile follows.
  ClickAt(page.ScreenToClient(QPoint(track.right() - 1, track.center().y())));
  EXPECT_EQ(profile.lighting.byLightBright, 4);
  EXPECT_EQ(bright.GetPos(), 4);
  CPngHSliderBar& speed = dlg.Slider(CLightingDlg::kSpeedSlider);
  // The y coordinate is the brightness track's centre plus 24, which the test uses as the speed
  // slider's row; a click at its left end stores 0.
  ClickAt(page.ScreenToClient(QPoint(speed.GetWindowRect().left() + 1, track.center().y() + 24)));
  EXPECT_EQ(profile.lighting.byLightSpeed, 0);

  Click(dlg.ColourButton(4));
  EXPECT_EQ(profile.lighting.byLightColorType, 4);
  // The colour buttons act as a radio group: after the click only button 4 is checked.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(dlg.ColourButton(n).GetCheck(), n == 4) << n;
  Click(dlg.ColourButton(0));
  EXPECT_EQ(profile.lighting.byLightColorType, 0);
  EXPECT_FALSE(dlg.ColourButton(4).GetCheck());
}

// The profile is changed behind the panel's back, and one RefreshFromProfile call must bring every
// control into line with it.
TEST_F(LightingTest, RefreshShowsTheProfile) {
  profile.lighting.byLightEffect = 19;
  profile.lighting.byLightBright = 1;
  profile.lighting.byLightSpeed = 0;
  profile.lighting.byLightColorType = 6;
  profile.lighting.byLightColor = RGB(1, 2, 3);
  profile.lighting.bySingleKeyColor = RGB(200, 100, 50);
  KeyColours()[5] = RGB(0, 0, 255);
  dlg.RefreshFromProfile();
  EXPECT_EQ(dlg.Slider(CLightingDlg::kBrightSlider).GetPos(), 1);
  EXPECT_EQ(dlg.Slider(CLightingDlg::kSpeedSlider).GetPos(), 0);
  // Colour type 6 shows both as the hidden colour slider's position and as the checked colour
  // button.
  EXPECT_EQ(dlg.Slider(CLightingDlg::kColourSlider).GetPos(), 6);
  EXPECT_TRUE(dlg.ColourButton(6).GetCheck());
  EXPECT_FALSE(dlg.ColourButton(2).GetCheck());
  // Key 5 has a non-zero colour in the active colour set, so it shows checked and tinted; key 6 is
  // expected to be unset and shows neither.
  EXPECT_TRUE(dlg.KeyButton(5).GetCheck());
  EXPECT_TRUE(dlg.KeyButton(5).IsTinted());
  EXPECT_FALSE(dlg.KeyButton(6).GetCheck());
  EXPECT_FALSE(dlg.KeyButton(6).IsTinted());
  // In effect 19 the edits show the single key colour's channels, 200 and 50, not those of the
  // profile's light colour.
  EXPECT_EQ(EditText(0), u"200");
  EXPECT_EQ(EditText(2), u"50");
  // The colour a click paints is the one the swatch and the edits show.
  EXPECT_EQ(dlg.PaintColour(), RGB(200, 100, 50));
  // Outside the custom effect the paint colour is the profile's colour.
  profile.lighting.byLightEffect = 3;
  dlg.RefreshFromProfile();
  EXPECT_EQ(dlg.PaintColour(), RGB(1, 2, 3));
}

TEST_F(LightingTest, ApplyAsksThePageAndCancelHidesThePanel) {
  // The busy flag is raised first so the test can check that Cancel lowers it to 0.
  g_pageBusy = 1;
  dlg.SelectEffect(7);
  Click(dlg.ApplyButton());
  // The apply request reaches the page only after the event loop runs, hence the wait; it carries
  // zero in both parameters.
  EXPECT_TRUE(RunUntil([&] { return !page.Of(UM_APPLY_LIGHTING).empty(); }));
  EXPECT_EQ(page.Of(UM_APPLY_LIGHTING), (std::vector<Received>{{UM_APPLY_LIGHTING, 0, 0}}));
  EXPECT_TRUE(dlg.IsWindowVisible());
  // Cancel only hides the panel: the chosen effect stays in the profile and no second apply
  // request is sent.
  Click(dlg.CancelButton());
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(g_pageBusy, 0);
  EXPECT_EQ(profile.lighting.byLightEffect, 7);  // not undone
  EXPECT_EQ(page.Of(UM_APPLY_LIGHTING).size(), 1u);
}

TEST_F(LightingTest, EscapeAndEnterDoNotClose) {
  // Effect 19 makes the colour edits visible, so both keys can be sent to the panel and to an
  // edit; none of them may close the panel or the page.
  dlg.SelectEffect(19);
  dlg.SetFocus();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    QTest::keyClick(dlg.widget(), key);
    QTest::keyClick(dlg.Edit(0).lineEdit(), key);
    ProcessPending();
  }
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(page.IsWindowVisible());
  EXPECT_TRUE(page.Of(WM_CLOSE).empty());
}

TEST_F(LightingTest, TextsFollowTheLanguage) {
  dlg.SelectEffect(19);
  // After the library switches to language 106, ReloadTexts must be called for the panel to take
  // the new captions.
  ASSERT_TRUE(LibraryResources().SelectLanguage(106));
  dlg.ReloadTexts();
  EXPECT_EQ(dlg.ApplyButton().GetCaption(), u"应用");
  EXPECT_EQ(dlg.CancelButton().GetCaption(), u"取消");
  EXPECT_EQ(dlg.MenuButton().GetCaption(), u"自定义按键");
  EXPECT_EQ(dlg.BrightLabel().GetCaption(), u"亮度");
  EXPECT_EQ(dlg.ColourLabel().GetCaption(), u"颜色");
  // In the custom effect the speed caption keeps naming the colour part.
  EXPECT_EQ(dlg.SpeedLabel().GetCaption(), u"颜色");
  // The speed label's caption depends on the effect, so after effect 2 is chosen the texts are
  // reloaded again to pick up the speed caption.
  dlg.SelectEffect(2);
  dlg.ReloadTexts();
  EXPECT_EQ(dlg.SpeedLabel().GetCaption(), u"速度");
}

}  // namespace
}  // namespace qm::test
