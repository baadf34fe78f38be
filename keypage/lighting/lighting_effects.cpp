// The effect of the lighting panel: which controls an effect shows, the
// effect menu, the sliders, the texts, and showing a whole profile.
#include <QWidget>
#include <algorithm>
#include <string>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "keypage/lighting/lighting_dlg.h"
#include "keypage/page_globals.h"
#include "storage/text.h"

namespace qm {
namespace {

// The strings section that holds every caption of the panel.
constexpr std::u16string_view kTexts = u"LIGHT_STRING";
// The part of the panel that holds the effect controls.
const QRect kEffectArea(20, 246, 242, 254);
// Menu choices at or above this value are not effects.
constexpr LPARAM kLastMenuChoice = 0x150000;

// The strings number effects from 1 while effect values start at 0, so effect 0 reads
// LIGHT_EFFECT_1.
std::u16string EffectText(int number) {
  return SkinValue(LibraryResources().Strings(), kTexts,
                   u"LIGHT_EFFECT_" + Utf8ToWide(std::to_string(number)));
}

QImage MenuImage(const char* name) {
  QImage image;
  LoadSkinImage(LibraryResources().LibraryFolder() + "Skins/" + name, image);
  return image;
}

}  // namespace

bool EffectShowsColourButtons(int effect) {
  // The picked-colour effect 16 is listed, and the custom effect 19 is not.
  constexpr int kWithColours[] = {1, 2, 7, 10, 11, 12, 13, 14, 15, 16, 17};
  return std::find(std::begin(kWithColours), std::end(kWithColours), effect) !=
         std::end(kWithColours);
}

void CLightingDlg::SetMenuText(int effect) {
  menu_.SetCaption(EffectText(effect + 1), 8, true);
}

// Shows or hides the colour strip frame, both swatches and every key button together.
void CLightingDlg::ShowCustomControls(bool show) {
  rectColour_.ShowWindow(show);
  singleRect_.ShowWindow(show);
  allKeyRect_.ShowWindow(show);
  for (CBitmapBtn& key : keys_) key.ShowWindow(show);
}

void CLightingDlg::SelectEffect(int effect) {
  const bool custom = effect == kCustomEffect;
  const bool colours = EffectShowsColourButtons(effect);
  for (CBitmapBtn& button : colourButtons_) button.ShowWindow(colours);
  textColour_.ShowWindow(colours);
  // The colour slider is always hidden here. In the custom effect the speed slider is hidden too,
  // and its caption reads COLOR instead.
  colourSlider_.ShowWindow(false);
  speedSlider_.ShowWindow(!custom);
  textSpeed_.ShowWindow(true);
  textSpeed_.SetCaption(
      SkinValue(LibraryResources().Strings(), kTexts, custom ? u"COLOR" : u"SPEED"));

  LightingInfo& lighting = profile_->lighting;
  ShowCustomControls(custom);
  // The edits also show (and take) the picked colour of the single-colour
  // effect, which would otherwise be chosen blind and could not be typed.
  for (CClrEdit& edit : edits_) edit.ShowWindow(custom || effect == kPickedColourEffect);
  // Assign and delete appear only in the custom effect's single-key mode.
  const bool tools = custom && lighting.bKeyColorType == 0;
  assign_.ShowWindow(tools);
  delete_.ShowWindow(tools);

  // Selecting an effect writes it into the profile at once.
  lighting.byLightEffect = static_cast<std::uint8_t>(effect);
  SetMenuText(effect);

  if (custom) {
    // The custom effect reloads the paint from the stored single-key colour, so the edits and
    // swatch show what a key click will paint.
    paint_ = lighting.bySingleKeyColor;
    edits_[0].SetText(Utf8ToWide(std::to_string(GetRValue(paint_))));
    edits_[1].SetText(Utf8ToWide(std::to_string(GetGValue(paint_))));
    edits_[2].SetText(Utf8ToWide(std::to_string(GetBValue(paint_))));
    singleRect_.SetSwatch(paint_, QRect(0, 0, 30, 30));
    allKeyRect_.SetSwatch(lighting.byAllKeyColor, QRect(0, 0, 30, 30));
    const bool allKeys = lighting.bKeyColorType == 1;
    allKey_.SetCheck(allKeys);
    singleKey_.SetCheck(!allKeys);
    allKeyRect_.ShowWindow(allKeys);
    singleRect_.ShowWindow(!allKeys);
    // In all-keys mode every key takes the one colour: single keys are not painted.
    for (CBitmapBtn& key : keys_) key.EnableWindow(!allKeys);
  }
  // Only the effect area is repainted.
  if (widget() != nullptr) widget()->update(kEffectArea);
}

void CLightingDlg::OpenEffectMenu() {
  // Any earlier menu is destroyed first. The items carry ids 0 to 19, matching effect values, and
  // the menu opens one pixel below the button.
  CloseEffectMenu();
  effectMenu_ = std::make_unique<CBtnMenu>();
  CBtnMenu& menu = *effectMenu_;
  menu.SetOwner(this);
  menu.SetItemImages(MenuImage("menu_effect_normal.jpg"), MenuImage("menu_effect_over.jpg"));
  menu.SetScrollBarImage(MenuImage("ScrollBar.bmp"));
  menu.SetFontFace(u"Arial");
  menu.SetItemHeight(16);
  menu.SetVisibleRows(5);
  const QRect button = menu_.GetWindowRect();
  menu.SetPosition(QPoint(button.left(), button.bottom() + 1));
  for (int i = 1; i <= kEffectCount; ++i) {
    menu.AddItem(EffectText(i), static_cast<std::uint32_t>(i - 1), 0, 0);
  }
  // On failure the menu is dropped and g_libraryMenu is left alone.
  if (!menu.CreateAndShow()) {
    effectMenu_.reset();
    return;
  }
  // g_libraryMenu is cleared by CloseEffectMenu only while it still points at this menu.
  g_libraryMenu = &menu;
}

bool CLightingDlg::CloseEffectMenu() {
  if (!effectMenu_) return false;
  // Reports whether the window still existed, yet the menu object is released either way.
  const bool wasOpen = effectMenu_->exists();
  if (g_libraryMenu == effectMenu_.get()) g_libraryMenu = nullptr;
  effectMenu_->DestroyWindow();
  effectMenu_.reset();
  return wasOpen;
}

CBtnMenu* CLightingDlg::EffectMenu() const {
  return effectMenu_ && effectMenu_->exists() ? effectMenu_.get() : nullptr;
}

void CLightingDlg::OnMenuChoice(LPARAM lParam) {
  // The effect is taken from the high word: 0x100000 gives 16, the picked-colour effect. Values of
  // 0x150000 and above are dropped.
  if (lParam < 0 || lParam >= kLastMenuChoice) return;
  const int effect = HIWORD(static_cast<std::uint64_t>(lParam));
  SelectEffect(effect);
  const LightingInfo& lighting = profile_->lighting;
  // After the switch the edits show that effect's colour: the stored picked colour, or the paint
  // of the custom effect.
  if (effect == kPickedColourEffect) {
    ShowColor(GetRValue(lighting.byLightColor), GetGValue(lighting.byLightColor),
              GetBValue(lighting.byLightColor));
  } else if (effect == kCustomEffect) {
    ShowColor(GetRValue(paint_), GetGValue(paint_), GetBValue(paint_));
  }
  CloseEffectMenu();
}

void CLightingDlg::OnSlider(WPARAM position, LPARAM id) {
  LightingInfo& lighting = profile_->lighting;
  CPngHSliderBar* slider = nullptr;
  std::uint8_t* field = nullptr;
  // The slider id chooses both the control and the profile byte it writes; an unknown id is
  // ignored.
  if (id == kBrightSlider) {
    slider = &brightSlider_;
    field = &lighting.byLightBright;
  } else if (id == kSpeedSlider) {
    slider = &speedSlider_;
    field = &lighting.byLightSpeed;
  } else if (id == kColourSlider) {
    slider = &colourSlider_;
    field = &lighting.byLightColorType;
  } else {
    return;
  }
  // Clamped to the slider's range, so a range max of 4 and position 9 store 4.
  const int value = std::clamp(static_cast<int>(position), 0, slider->GetRangeMax());
  slider->SetPos(value);
  *field = static_cast<std::uint8_t>(value);
}

CPngHSliderBar& CLightingDlg::Slider(int id) {
  if (id == kSpeedSlider) return speedSlider_;
  if (id == kColourSlider) return colourSlider_;
  return brightSlider_;
}

void CLightingDlg::RefreshFromProfile() {
  const LightingInfo& lighting = profile_->lighting;
  // SelectEffect runs first. It writes the same effect back and, for the custom effect, reloads
  // paint_, which is why paint_ is only replaced below for other effects.
  SelectEffect(lighting.byLightEffect);
  brightSlider_.SetPos(lighting.byLightBright);
  speedSlider_.SetPos(lighting.byLightSpeed);
  colourSlider_.SetPos(lighting.byLightColorType);
  SelectColourButton(lighting.byLightColorType);
  // Key tints and check states come from the current colour set, where 0 means no colour.
  const std::uint32_t* colours = KeyColours();
  for (int k = 0; k < kKeyCount; ++k) {
    CBitmapBtn& key = keys_[static_cast<std::size_t>(k)];
    const COLORREF colour = colours[k];
    key.SetCheck(colour != 0);
    key.SetTint(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    key.SetTinted(colour != 0);
    key.SetTextColors(KeyCaptionColour(colour), KeyCaptionColour(colour));
  }
  // In the custom effect the paint colour stays the key colour the swatch and
  // the edits show; every other effect paints with its own colour.
  if (lighting.byLightEffect != kCustomEffect) paint_ = lighting.byLightColor;
}

void CLightingDlg::ReloadTexts() {
  XmlDocument& strings = LibraryResources().Strings();
  apply_.SetCaption(SkinValue(strings, kTexts, u"APPLY"));
  cancel_.SetCaption(SkinValue(strings, kTexts, u"CANCEL"));
  const int effect = profile_->lighting.byLightEffect;
  // Only effects below kEffectCount have a menu caption.
  if (effect < kEffectCount) SetMenuText(effect);
  textBright_.SetCaption(SkinValue(strings, kTexts, u"BRIGHTNESS"));
  // In the custom effect the speed caption names the colour part.
  textSpeed_.SetCaption(SkinValue(strings, kTexts, effect == kCustomEffect ? u"COLOR" : u"SPEED"));
  // The colour-buttons caption, and the custom effect's relabelled speed caption, both read COLOR.
  textColour_.SetCaption(SkinValue(strings, kTexts, u"COLOR"));
}

}  // namespace qm
