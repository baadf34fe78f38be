// Building the page from the skin: its outline, background, buttons and the
// keyboard picture, and the texts and marks shown on them.
#include <QFont>
#include <QPainter>
#include <QWidget>

#include "controls/error_box.h"
#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/page/page_info_dlg.h"
#include "keypage/page_globals.h"
#include "storage/text.h"

namespace qm {
namespace {

// All three channels are FF, so this value is white in either channel order.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kCaptionHeight = 14;

// Describes one button's skin. The key names its rect and images in the MAIN section, while
// caption and tooltip are keys into the MAIN strings read through MainText.
struct ButtonSkin {
  std::u16string_view key;
  std::u16string_view caption;  // MAIN text; empty: none
  int alignment;
  bool white14;                 // white captions of height 14
  std::u16string_view tooltip;  // MAIN text instead of the rectangle's tip
};

// In the order of PageButton.
constexpr ButtonSkin kButtonSkins[] = {
    {u"BUTTON_SETTING", u"BUTTON_SETTING", CBitmapBtn::kAlignCenter, false, {}},
    {u"BUTTON_MIN", u"BUTTON_MIN", CBitmapBtn::kAlignCenter, false, {}},
    {u"BUTTON_CLOSE", u"BUTTON_CLOSE", CBitmapBtn::kAlignCenter, false, {}},
    {u"BUTTON_OK", u"OK", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_APPLY", u"APPLY", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_CANCEL", u"CANCEL", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_FUNC_TEXT", {}, CBitmapBtn::kAlignLeft, true, {}},
    {u"BUTTON_KEY_TEXT", {}, CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_PROFILE_0", u"PCMODE", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_PROFILE_1", u"PROFILE", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_PROFILE_2", u"PROFILE", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_PROFILE_3", u"PROFILE", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_MACRO", u"MACRO", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_LAUNCH", u"LAUNCH", CBitmapBtn::kAlignCenter, true, {}},
    {u"BUTTON_BACKLIGHT", {}, CBitmapBtn::kAlignCenter, false, {}},
    {u"BUTTON_RESET", u"RESETPROFILE", CBitmapBtn::kAlignCenter, true, u"DEFAULT"},
    {u"BUTTON_EXPORT", u"EXPORT", CBitmapBtn::kAlignCenter, true, u"EXPORT"},
    {u"BUTTON_IMPORT", u"IMPORT", CBitmapBtn::kAlignCenter, true, u"IMPORT"},
};
// The array is indexed by button position, so it needs one entry per PageButton in enum order;
// this assertion catches a wrong count, not a wrong order.
static_assert(std::size(kButtonSkins) == static_cast<std::size_t>(PageButton::Count));

// Every caption and tooltip goes through this lookup, so ReloadPageTexts can set them all again at
// any time.
std::u16string MainText(std::u16string_view key) {
  return SkinValue(LibraryResources().Strings(), u"MAIN", key);
}

// Callers test the result with isNull, as Paint does for the background.
QImage LoadImage(const std::string& path) {
  QImage image;
  LoadSkinImage(path, image);
  return image;
}

}  // namespace

// Order matters. The mask sets the window's outline and size first, then the shared state images
// are loaded, then the page buttons are created, then the key buttons, and finally the keys listed
// in kHiddenKeys are hidden.
void CPageInfoDlg::BuildPage() {
  PageResources& res = LibraryResources();
  const std::string skins = res.LibraryFolder() + "Skins/";
  QImage mask;
  int width = 0;
  int height = 0;
  // Besides the image, the mask load reports its size into width and height.
  LoadSkinImage(skins + WideToUtf8(SkinValue(res.Skins(), u"MAIN", u"MAIN_MASK")), mask, &width,
                &height);
  const std::optional<QRegion> outline = MaskRegion(mask);
  // When the mask gives no region, or an empty one, no window region is set and the error box is
  // shown instead.
  if (outline && !outline->isEmpty()) {
    SetWindowRgn(*outline);
  } else {
    ShowErrorBox();
  }

  const std::string states = res.StateImageFolder();
  auto state = [&](std::u16string_view key) {
    return LoadImage(states + WideToUtf8(SkinValue(res.Skins(), u"MAIN", key)));
  };
  StateImageSet images{state(u"MAIN_NORMAL"), state(u"MAIN_OVER"), state(u"MAIN_DOWN"),
                       state(u"MAIN_DISABLE")};
  const QImage set = state(u"MAIN_SET");
  background_ = LoadImage(res.BackgroundImagePath());
  // A mask without a size falls back to the background's size: a 0x0 mask with a 640x480
  // background gives a 640x480 window.
  if (width <= 0 || height <= 0) {
    width = background_.width();
    height = background_.height();
  }
  MoveWindow(QRect(0, 0, width, height));

  CreatePageButtons(images);
  const SkinRect area = ParseSkinRect(SkinValue(res.Rects(), u"MAIN", u"PROFILE_ICON"));
  profileIconArea_ = QRect(area.left, area.top, area.Width(), area.Height());
  // The disabled image and the MAIN_SET image become extra faces of every key, and RefreshKeyMarks
  // picks among them.
  CreateKeyButtons(images, images.disabled, set);
  // Hidden keys are still created like the others, so KeyButton works for every number from 1 to
  // kKeyCount.
  for (int n : kHiddenKeys) KeyButton(n).ShowWindow(false);
}

void CPageInfoDlg::CreatePageButtons(const StateImageSet& images) {
  SkinDocuments documents = LibraryResources().ButtonDocuments();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const ButtonSkin& skin = kButtonSkins[i];
    CBitmapBtn& button = buttons_[i];
    // Only entries whose caption key equals their rect key (the settings, minimize and close
    // buttons) draw their own caption; ReloadPageTexts sets the others.
    const bool ownCaption = skin.caption == skin.key;
    CreateSkinButton(button, images, documents, u"MAIN", skin.key, this, ownCaption, skin.alignment,
                     kWhite, skin.white14 ? kCaptionHeight : -1);
    if (skin.white14) button.SetTextColors(kWhite, kWhite);
    if (!skin.tooltip.empty()) button.AddTooltip(MainText(skin.tooltip));
  }
  // Captions are set once all buttons exist, because ReloadPageTexts reaches every button through
  // its PageButton.
  ReloadPageTexts();
}

void CPageInfoDlg::CreateKeyButtons(const StateImageSet& images, const QImage& disabled,
                                    const QImage& set) {
  PageResources& res = LibraryResources();
  // The member is reset before loading, so no rects remain from an earlier build; the copied key
  // images point at this member.
  keyboardRects_ = XmlDocument();
  keyboardRects_.LoadFile(res.KeyboardButtonsPath());
  StateImageSet keyImages = images;
  keyImages.rects = &keyboardRects_;
  SkinDocuments documents = res.ButtonDocuments();
  for (int n = 1; n <= kKeyCount; ++n) {
    // Skin keys are named BUTTON_1 up to BUTTON_<kKeyCount>, while keys_, MarkOf and
    // RefreshKeyMarks count keys from 0.
    const std::u16string key = u"BUTTON_" + DecimalText(n);
    CBitmapBtnEx& button = KeyButton(n);
    CreateSkinButton(button, keyImages, documents, u"KEYBOARD", key, this, true,
                     CBitmapBtn::kAlignCenter, kWhite, -1);
    // Only key 71 gets a non-rectangular outline, taken from the skin's EnterMask.bmp.
    if (n == 71) button.SetOutline(res.LibraryFolder() + "Skins/EnterMask.bmp");
    const SkinRect entry = ParseSkinRect(SkinValue(keyboardRects_, u"KEYBOARD", key));
    const QRect rect(entry.left, entry.top, entry.Width(), entry.Height());
    // Both faces are cut at the key's own rect in the KEYBOARD section, so the face images line up
    // with the key's place on the keyboard picture.
    button.AddFaceImage(disabled, rect);
    button.AddFaceImage(set, rect);
  }
}

// Draws the background stretched to the client rect, then the LIGHTING label at a fixed spot, (55,
// 260), in white 16-pixel Arial.
void CPageInfoDlg::Paint() {
  QPainter* p = painter();
  if (p == nullptr) return;
  if (!background_.isNull()) p->drawImage(GetClientRect(), background_);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  p->setFont(font);
  p->setPen(QColor(255, 255, 255));
  const std::u16string text = MainText(u"LIGHTING");
  p->drawText(QRect(55, 260, 200, 18), Qt::AlignLeft | Qt::AlignTop,
              QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void CPageInfoDlg::ReloadPageTexts() {
  Button(PageButton::Ok).SetCaption(MainText(u"OK"));
  Button(PageButton::Cancel).SetCaption(MainText(u"CANCEL"));
  Button(PageButton::Apply).SetCaption(MainText(u"APPLY"));
  Button(PageButton::Macro).SetCaption(MainText(u"MACRO"));
  Button(PageButton::Launch).SetCaption(MainText(u"LAUNCH"));
  Button(PageButton::Reset).SetCaption(MainText(u"RESETPROFILE"));
  Button(PageButton::Import).SetCaption(MainText(u"IMPORT"));
  Button(PageButton::Export).SetCaption(MainText(u"EXPORT"));
  Button(PageButton::Profile0).SetCaption(MainText(u"PCMODE"));
  // Profile0 keeps its PCMODE caption. Later profiles get the PROFILE text plus their number, so
  // with kProfileCount 4 the suffixes are "1" to "3". This relies on the profile buttons being
  // consecutive in PageButton.
  for (int i = 1; i < kProfileCount; ++i) {
    Button(static_cast<PageButton>(static_cast<int>(PageButton::Profile0) + i))
        .SetCaption(MainText(u"PROFILE") + DecimalText(i));
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i].Invalidate();
  Invalidate();
}

// The mark returned here is compared with, and stored as, the key button's face index in
// RefreshKeyMarks.
int CPageInfoDlg::MarkOf(int key) const {
  const std::uint8_t function = working_.profile.buttons[key].bySelFunc;
  if (function == 0) return kMarkDefault;
  if (function == 0x51) return kMarkDisabled;
  return kMarkReassigned;
}

void CPageInfoDlg::RefreshKeyMarks() {
  for (int k = 0; k < kKeyCount; ++k) {
    CBitmapBtnEx& button = keys_[static_cast<std::size_t>(k)];
    const int mark = MarkOf(k);
    // Only keys whose mark has changed are repainted.
    if (button.GetFaceIndex() != mark) {
      button.SetFaceIndex(mark);
      button.Invalidate();
    }
  }
  // Repaints the fixed 197x13 strip at (4, 172) as well; before the widget exists, that repaint is
  // skipped.
  if (widget() != nullptr) widget()->update(QRect(4, 172, 197, 13));
}

void CPageInfoDlg::EnableKeys(bool enable) {
  for (CBitmapBtnEx& key : keys_) key.EnableWindow(enable);
  // The selected key is unchecked but selectedKey_ itself is kept, and both text buttons are
  // cleared whether keys are being enabled or disabled.
  if (selectedKey_ >= 0) keys_[static_cast<std::size_t>(selectedKey_)].SetCheck(false);
  Button(PageButton::FuncText).SetCaption(u"");
  Button(PageButton::KeyText).SetCaption(u"");
}

}  // namespace qm
