// Building the lighting panel from section "LIGHTING" of the skin pack.
#include <string>
#include <tuple>

#include "controls/error_box.h"
#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/lighting/lighting_dlg.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"
#include "storage/text.h"

namespace qm {
namespace {

// Section of the skin documents that every key in this file is looked up in. The key buttons are
// the exception: CreateKeyButtons reads section "KEYBOARD".
constexpr std::u16string_view kSection = u"LIGHTING";
// Section of the string document that holds the captions of the text buttons: BRIGHTNESS, SPEED,
// COLOR, APPLY and CANCEL.
constexpr std::u16string_view kTexts = u"LIGHT_STRING";
// The one text colour of the panel. It goes to both arguments of SetTextColors and is the caption
// colour passed to CreateSkinButton for every LIGHTING button.
constexpr COLORREF kTextColour = 0xC8C8C8;

// The Assign and Delete captions lie below the buttons' pictures.
const QRect kToolTextRect(0, 33, 46, 13);
// The area at the button's top-left in which allKeyRect_ and singleRect_ paint their colour
// swatch.
const QRect kSwatchRect(0, 0, 30, 30);

// Built anew on each call. The library folder is joined without adding a separator, as every other
// path in this file is.
std::string SkinFolder() {
  return LibraryResources().LibraryFolder() + "Skins/";
}

// Gives a button its caption, font height and alignment. Both colours handed to SetTextColors are
// kTextColour.
void StyleText(CBitmapBtn& button, std::u16string_view text, int height, int alignment) {
  button.SetCaption(text);
  button.SetTextColors(kTextColour, kTextColour);
  button.SetFontHeight(height);
  button.SetAlignment(alignment);
}

}  // namespace

// Reads the file name stored under key in section LIGHTING of the Skins document and loads it from
// folder. When the key has no value, no load is tried and the default-constructed image is
// returned.
QImage CLightingDlg::SkinImage(std::u16string_view key, const std::string& folder) {
  QImage image;
  const std::u16string name = SkinValue(LibraryResources().Skins(), kSection, key);
  if (!name.empty()) LoadSkinImage(folder + WideToUtf8(name), image);
  return image;
}

// The order matters. EnsureStrings comes first because CreatePanelButtons and CreateEdits read the
// string document. LoadPanelImages must come before CreatePanelButtons and CreateKeyButtons, which
// build their buttons from normal_, over_ and down_. The language code is read once and passed to
// the two steps that use it.
void CLightingDlg::LoadSkin() {
  PageResources& resources = LibraryResources();
  resources.EnsureStrings();
  const std::u16string language = resources.LanguageCode();
  CreateCustomiseButtons(language);
  LoadOutline();
  LoadPanelImages(language);
  CreatePanelButtons();
  CreateEdits();
  CreateKeyButtons();
  CreateColourButtons();
  CreateSliders();
}

void CLightingDlg::CreateCustomiseButtons(std::u16string_view language) {
  const QImage normal = SkinImage(u"CUSTOMIZE_NORMAL", SkinFolder());
  const QImage over = SkinImage(u"CUSTOMIZE_OVER", SkinFolder());
  // The panel buttons use the set {normal, over, down, normal}. Here the third slot reuses the
  // over picture, so a pressed button shows its hover look.
  const StateImageSet images{normal, over, over, normal};
  const SkinDocuments documents = LibraryResources().ButtonDocuments();
  // Tool captions are 14 pixels high for language code "CS" and 12 for every other language.
  const int toolTextHeight = language == u"CS" ? 14 : 12;
  for (auto [button, key, text] : {std::tuple{&assign_, u"BUTTON_CUS_ASSIGN", u"Assign"},
                                   std::tuple{&delete_, u"BUTTON_CUS_DELETE", u"Delete"}}) {
    CreateSkinButton(*button, images, documents, kSection, key, this, false,
                     CBitmapBtn::kAlignCenter, kTextColour, -1);
    StyleText(*button, text, toolTextHeight, CBitmapBtn::kAlignCenter);
    button->SetTextRect(kToolTextRect);
    button->ShowWindow(false);
  }
  // Only Assign is checked; Delete starts unchecked.
  assign_.SetCheck(true);
  for (auto [button, key] : {std::pair{&allKey_, u"BUTTON_CUS_ALLKEY"},
                             std::pair{&singleKey_, u"BUTTON_CUS_SINGLEKEY"}}) {
    CreateSkinButton(*button, images, documents, kSection, key, this, false,
                     CBitmapBtn::kAlignCenter, kTextColour, -1);
    button->ShowWindow(false);
  }
  for (auto [button, key] : {std::pair{&allKeyRect_, u"BUTTON_ALLKEYRECT"},
                             std::pair{&singleRect_, u"BUTTON_SINGLERECT"}}) {
    // Both swatch buttons start with kFirstPaintColour, disabled and hidden.
    CreateSkinButton(*button, images, documents, kSection, key, this, true,
                     CBitmapBtn::kAlignCenter, kTextColour, -1);
    button->SetSwatch(kFirstPaintColour, kSwatchRect);
    button->EnableWindow(false);
    button->ShowWindow(false);
  }
  // Unlike the four buttons above, rectColour_ is disabled but not hidden.
  CreateSkinButton(rectColour_, images, documents, kSection, u"RECT_COLOR", this, true,
                   CBitmapBtn::kAlignCenter, kTextColour, -1);
  rectColour_.EnableWindow(false);
}

// Shapes the window from a mask bitmap that lies in the common Skins/ folder for every language.
// If no region can be made, an error box is shown and the window keeps its shape. LoadSkin goes on
// either way.
void CLightingDlg::LoadOutline() {
  QImage mask;
  LoadSkinImage(SkinFolder() + "Lighting_Custom_mask.bmp", mask);
  const std::optional<QRegion> outline = MaskRegion(mask);
  if (!outline) {
    ShowErrorBox();
    return;
  }
  SetWindowRgn(*outline);
}

// Only the panel pictures depend on the language. For kImageLanguageUK they come from
// Skins/Languages/UK/, and for every other code from Skins/. The customise and slider pictures
// always come from Skins/.
void CLightingDlg::LoadPanelImages(std::u16string_view language) {
  const std::string folder = language == kImageLanguageUK
                                 ? LibraryResources().LibraryFolder() + "Skins/Languages/UK/"
                                 : SkinFolder();
  base_ = SkinImage(u"MAIN_BASE", folder);
  normal_ = SkinImage(u"MAIN_NORMAL", folder);
  over_ = SkinImage(u"MAIN_OVER", folder);
  down_ = SkinImage(u"MAIN_DOWN", folder);
  // The window takes the size of the base picture. A missing MAIN_BASE value gives a null image
  // and so a zero-sized window.
  MoveWindow(QRect(QPoint(0, 0), base_.size()));
}

void CLightingDlg::CreatePanelButtons() {
  // Built from the members filled by LoadPanelImages, so this must run after it.
  const StateImageSet images{normal_, over_, down_, normal_};
  const SkinDocuments documents = LibraryResources().ButtonDocuments();
  XmlDocument& strings = LibraryResources().Strings();
  const auto make = [&](CBitmapBtn& button, std::u16string_view key) {
    CreateSkinButton(button, images, documents, kSection, key, this, false,
                     CBitmapBtn::kAlignCenter, kTextColour, -1);
  };
  make(menu_, u"BUTTON_MENU");
  // The menu button gets an empty, left-aligned caption 14 pixels high.
  StyleText(menu_, u"", 14, CBitmapBtn::kAlignLeft);
  make(textBright_, u"TEXT_BRIGHT");
  StyleText(textBright_, SkinValue(strings, kTexts, u"BRIGHTNESS"), 16, CBitmapBtn::kAlignCenter);
  make(textSpeed_, u"TEXT_SPEED");
  StyleText(textSpeed_, SkinValue(strings, kTexts, u"SPEED"), 16, CBitmapBtn::kAlignCenter);
  make(textColour_, u"TEXT_COLOR");
  StyleText(textColour_, SkinValue(strings, kTexts, u"COLOR"), 16, CBitmapBtn::kAlignCenter);
  make(apply_, u"BUTTON_APPLY");
  StyleText(apply_, SkinValue(strings, kTexts, u"APPLY"), 16, CBitmapBtn::kAlignCenter);
  make(cancel_, u"BUTTON_CANCEL");
  StyleText(cancel_, SkinValue(strings, kTexts, u"CANCEL"), 16, CBitmapBtn::kAlignCenter);
}

void CLightingDlg::CreateEdits() {
  PageResources& resources = LibraryResources();
  const std::u16string face = GlobalFontFace(resources.Strings());
  // The font height falls back to 13 when the string document gives no global size.
  const int height = GlobalFontSize(resources.Strings()).value_or(13);
  // The entries are matched to edits_ by index: edits_[0] is R, [1] is G, [2] is B. The loop runs
  // edits_.size() times, so edits_ must hold no more than these three.
  const std::pair<std::u16string_view, int> entries[] = {
      {u"EDIT_R", kEditR}, {u"EDIT_G", kEditG}, {u"EDIT_B", kEditB}};
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    // The skin rect is read as left, top, width and height for Create.
    const SkinRect r = ParseSkinRect(SkinValue(resources.Rects(), kSection, entries[i].first));
    CClrEdit& edit = edits_[i];
    edit.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER,
                QRect(r.left, r.top, r.Width(), r.Height()), this, entries[i].second);
    edit.SetTextColor(0x000000);
    edit.SetBackColor(0xFFFFFF);
    // Together with ES_NUMBER, this allows 0 to 999 to be typed.
    edit.SetLimitText(3);
    edit.SetFont(face.empty() ? u"Arial" : face, height);
  }
}

void CLightingDlg::CreateKeyButtons() {
  PageResources& resources = LibraryResources();
  // One key picture for every language, beside the library.
  XmlDocument keyboard;
  // Loaded from the library folder, not from Skins/. It replaces the rectangle document, so each
  // key's picture and place come from it.
  keyboard.LoadFile(resources.LibraryFolder() + "KeyboardButtons.xml");
  // All four states use normal_, so a key shows the same picture in every state.
  StateImageSet images{normal_, normal_, normal_, normal_};
  // keyboard is a local that is destroyed when this function returns. The pointer may only be used
  // during the CreateSkinButton calls below.
  images.rects = &keyboard;
  const SkinDocuments documents = resources.ButtonDocuments();
  for (int k = 0; k < kKeyCount; ++k) {
    CBitmapBtn& key = keys_[static_cast<std::size_t>(k)];
    // Names are 1-based: k = 0 gives BUTTON_1, and the last key gives BUTTON_<kKeyCount>.
    const std::u16string name = u"BUTTON_" + Utf8ToWide(std::to_string(k + 1));
    CreateSkinButton(key, images, documents, u"KEYBOARD", name, this, true,
                     CBitmapBtn::kAlignCenter, KeyCaptionColour(0), -1);
    key.ShowWindow(false);
  }
  // The Enter key is not a rectangle.
  keys_[70].SetOutline(SkinFolder() + "EnterMask.bmp");
}

void CLightingDlg::CreateColourButtons() {
  const QImage normal = SkinImage(u"BREATHING_NORMAL", SkinFolder());
  const QImage down = SkinImage(u"BREATHING_DOWN", SkinFolder());
  const StateImageSet images{normal, normal, down, normal};
  const SkinDocuments documents = LibraryResources().ButtonDocuments();
  // Creates eight buttons, RECT_COLORSLIDER_1 to RECT_COLORSLIDER_8, so colourButtons_ must hold
  // at least eight.
  for (int n = 0; n < 8; ++n) {
    const std::u16string key = u"RECT_COLORSLIDER_" + Utf8ToWide(std::to_string(n + 1));
    CreateSkinButton(colourButtons_[static_cast<std::size_t>(n)], images, documents, kSection, key,
                     this, true, CBitmapBtn::kAlignCenter, kTextColour, -1);
  }
}

void CLightingDlg::CreateSliders() {
  QImage thumb;
  const std::u16string thumbName =
      SkinValue(LibraryResources().Skins(), kSection, u"SLIDER_NORMAL_JPG");
  // An empty SLIDER_NORMAL_JPG value leaves thumb null, and the sliders are then built with a null
  // thumb in all three slots.
  if (!thumbName.empty()) LoadSkinImage(SkinFolder() + WideToUtf8(thumbName), thumb);
  // The track pictures are the same BREATHING pictures that the colour buttons use.
  const CPngHSliderBar::Images images{SkinImage(u"BREATHING_NORMAL", SkinFolder()),
                                      SkinImage(u"BREATHING_DOWN", SkinFolder()), thumb, thumb,
                                      thumb};
  XmlDocument& rects = LibraryResources().Rects();
  // Brightness and speed range up to 4 and colour up to 7. All three start at position 3.
  const std::tuple<CPngHSliderBar*, std::u16string_view, int, int> sliders[] = {
      {&brightSlider_, u"SLIDER_BRIGHT", kBrightSlider, 4},
      {&speedSlider_, u"SLIDER_SPEED", kSpeedSlider, 4},
      {&colourSlider_, u"SLIDER_COLOR", kColourSlider, 7}};
  for (const auto& [slider, key, id, maximum] : sliders) {
    // The rect value is passed as raw text, not parsed with ParseSkinRect as the edits' rects are.
    slider->Create(SkinValue(rects, kSection, key), id, this, images);
    slider->SetRange(maximum);
    slider->SetPos(3);
  }
}

}  // namespace qm
