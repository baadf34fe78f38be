/*
 * Builds and runs a pop-up menu of CBitmapListBtn rows over a list of BMPMENUINFO items. Items and
 * images are set first. CreateAndShow then sizes the window and makes the fixed set of row
 * buttons; when items outnumber rows it also adds up and down buttons and a scroll bar beside
 * them. first_ is the item shown in the top row: every scroll path clamps it, FillRows copies the
 * items from there into the rows, and a click on a row posts the chosen item to the owner.
 */
#include "controls/btn_menu.h"

#include <QPainter>
#include <algorithm>

namespace qm {
namespace {

constexpr int kDefaultItemHeight = 18;
constexpr int kDefaultWidth = 160;
constexpr int kCaptionMargin = 6;
constexpr COLORREF kArrowColor = 0xE0E0E0;
// Behind the scroll column, which has no skin image of its own.
constexpr COLORREF kColumnColor = 0x2A2A2A;

}  // namespace

CBtnMenu::CBtnMenu() = default;

CBtnMenu::~CBtnMenu() {
  DestroyWindow();
}

void CBtnMenu::AddItem(std::u16string_view text, std::uint32_t value, std::uint32_t icon,
                       std::uint8_t colorFlag) {
  BMPMENUINFO item;
  // Text longer than 259 units is cut. The array starts zeroed, so the copy always stays
  // terminated. Items added here are never sub-menus.
  const std::size_t length = std::min(text.size(), std::size(item.szText) - 1);
  std::copy_n(text.begin(), length, item.szText);
  item.bColor = colorFlag;
  item.dwValue = value;
  item.dwIcon = icon;
  items_.push_back(std::move(item));
}

void CBtnMenu::SetItemImages(const QImage& normal, const QImage& hover) {
  normal_ = normal;
  hover_ = hover;
}

void CBtnMenu::SetIconImage(std::uint32_t number, const QImage& image) {
  icons_.emplace_back(number, image);
}

CBitmapListBtn* CBtnMenu::Row(int row) {
  if (row < 0 || row >= static_cast<int>(rowButtons_.size())) return nullptr;
  return rowButtons_[static_cast<std::size_t>(row)].get();
}

int CBtnMenu::ScrollLimit() const {
  return std::max(0, ItemCount() - rows_);
}

bool CBtnMenu::CreateAndShow() {
  if (exists()) return false;
  // A negative or too large row count shows every item. With 10 items, 4 rows and a 150x18 normal
  // image, the window is 166x72, scrolls, and has a scroll limit of 6.
  if (rows_ < 0 || rows_ > ItemCount()) rows_ = ItemCount();
  if (itemHeight_ <= 0) itemHeight_ = normal_.isNull() ? kDefaultItemHeight : normal_.height();
  const int width = normal_.isNull() ? kDefaultWidth : normal_.width();
  const bool scrolling = ItemCount() > rows_;
  // The height is at least one pixel, so a menu with no rows still asks for a nonzero height.
  const int height = std::max(1, rows_ * itemHeight_);
  const QRect rect(position_, QSize(width + (scrolling ? kScrollColumn : 0), height));
  if (!Create(u"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, rect, owner_)) return false;
  if (!CreateRows(width)) return false;
  if (scrolling) CreateScrollControls(width, height);
  // Scroll can run before the window exists, so first_ is pulled back into range here.
  first_ = std::clamp(first_, 0, ScrollLimit());
  FillRows();
  UpdateScrollBar(first_);
  ShowWindow(true);
  return true;
}

bool CBtnMenu::CreateRows(int width) {
  for (int r = 0; r < rows_; ++r) {
    auto row = std::make_unique<CBitmapListBtn>();
    if (!row->Create(QRect(0, r * itemHeight_, width, itemHeight_), this)) return false;
    row->SetImages(normal_, hover_, hover_, normal_);
    row->SetFontFace(fontFace_);
    row->SetFontHeight(fontHeight_);
    row->SetAlignment(CBitmapBtn::kAlignLeft);
    rowButtons_.push_back(std::move(row));
  }
  return true;
}

void CBtnMenu::CreateScrollControls(int width, int height) {
  // Each arrow button is 16 pixels high, or half the window height when the window is lower. A
  // 72-pixel window leaves a 40-pixel bar; a 20-pixel window leaves none and gets no bar.
  const int button = std::min(kScrollColumn, height / 2);
  up_ = std::make_unique<CBitmapBtn>();
  down_ = std::make_unique<CBitmapBtn>();
  up_->Create(QRect(width, 0, kScrollColumn, button), this);
  down_->Create(QRect(width, height - button, kScrollColumn, button), this);
  for (CBitmapBtn* b : {up_.get(), down_.get()}) {
    b->SetFontHeight(std::max(6, button - 6));
    b->SetTextColors(kArrowColor, 0xFFFFFF);
  }
  up_->SetCaption(u"\u25B2");
  down_->SetCaption(u"\u25BC");
  const int barHeight = height - 2 * button;
  if (barHeight <= 0) return;
  bar_ = std::make_unique<CSkinScrollBar>();
  bar_->Create(false, QRect(width, button, kScrollColumn, barHeight), this, 0);
  bar_->SetBitmap(scrollImage_);
}

void CBtnMenu::FillRows() {
  for (int r = 0; r < static_cast<int>(rowButtons_.size()); ++r) {
    CBitmapListBtn& row = *rowButtons_[static_cast<std::size_t>(r)];
    const int index = first_ + r;
    const BMPMENUINFO* item =
        index < ItemCount() ? &items_[static_cast<std::size_t>(index)] : nullptr;
    // Rows past the last item, and items with empty text, are hidden rather than drawn blank.
    if (item == nullptr || item->szText[0] == 0) {
      row.ShowWindow(false);
      continue;
    }
    row.SetCaption(item->szText, kCaptionMargin, true);
    const COLORREF color = item->bColor == 1 ? kBlackCaption : kSilverCaption;
    row.SetTextColors(color, color);
    QImage icon;
    // The last icon registered under the item's number wins. Icon number 0 never matches, so such
    // a row has no icon.
    for (const auto& [number, image] : icons_) {
      if (item->dwIcon != 0 && number == item->dwIcon) icon = image;
    }
    row.SetIcon(icon, QPoint(2, 2));
    row.SetFlagIcons(QImage(), subMenuMark_);
    // Bit 1 shows the second flag icon, which is the sub-menu mark.
    row.SetFlags(item->bSubMenu != 0 ? 2u : 0u);
    row.ShowWindow(true);
  }
}

void CBtnMenu::UpdateScrollBar(int position) {
  if (!bar_) return;
  SCROLLINFO info;
  info.nMin = 0;
  info.nMax = std::max(0, ItemCount() - 1);
  info.nPage = rows_;
  info.nPos = position;
  info.nTrackPos = position;
  bar_->SetScrollInfo(info);
}

void CBtnMenu::Scroll(std::uint16_t code, int position) {
  int pos = first_;
  switch (code) {
    case SB_LINEUP:
      pos = std::max(0, pos - 1);
      break;
    case SB_LINEDOWN:
      // Line down stops at ItemCount() - rows_, the same bound ScrollLimit gives.
      if (pos < ItemCount() - rows_) ++pos;
      break;
    case SB_PAGEUP:
      pos = std::max(0, pos - rows_);
      break;
    case SB_PAGEDOWN:
      pos = std::min(pos + rows_, ItemCount() - rows_);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      pos = position;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      // This value is past the end; the clamp below turns it into the scroll limit.
      pos = ItemCount();
      break;
    default:
      return;
  }
  // Every code, including an unchecked thumb position, ends in this clamp to 0..ScrollLimit().
  first_ = std::clamp(pos, 0, ScrollLimit());
  FillRows();
  UpdateScrollBar(pos);
}

void CBtnMenu::Choose(int row) {
  const int index = first_ + row;
  if (index < 0 || index >= ItemCount()) return;
  const BMPMENUINFO& item = items_[static_cast<std::size_t>(index)];
  if (item.bSubMenu != 0 || owner_ == nullptr) return;
  // The item index goes in the high word of wParam and the item value in the high word of lParam;
  // both are cut to 16 bits.
  owner_->PostMessage(choiceMessage_, MAKEWPARAM(0, static_cast<std::uint16_t>(index)),
                      MAKELPARAM(0, static_cast<std::uint16_t>(item.dwValue)));
}

void CBtnMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only click notices from control id 0 are handled. The arrow buttons are checked first, then
  // the rows, matched by window handle.
  if (HIWORD(wParam) != BN_CLICKED || LOWORD(wParam) != 0) return;
  const HWND sender = HandleFromLParam(lParam);
  for (const bool down : {false, true}) {
    const CBitmapBtn* button = down ? down_.get() : up_.get();
    if (button == nullptr || button->handle() != sender) continue;
    Scroll(down ? SB_LINEDOWN : SB_LINEUP);
    // The owner learns which arrow was used: 1 in the high word means down, 0 means up.
    if (owner_ != nullptr) owner_->PostMessage(UM_MENU_SCROLL, MAKEWPARAM(0, down ? 1 : 0), 0);
    return;
  }
  for (int r = 0; r < static_cast<int>(rowButtons_.size()); ++r) {
    if (rowButtons_[static_cast<std::size_t>(r)]->handle() == sender) Choose(r);
  }
}

LRESULT CBtnMenu::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case WM_VSCROLL:
      Scroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_PAINT:
      // The background, which shows in the scroll column, is filled with kColumnColor.
      if (painter() != nullptr) painter()->fillRect(GetClientRect(), ToQColor(kColumnColor));
      return 0;
    case WM_MOUSEWHEEL:
      // A positive wheel delta scrolls one line up; any other delta scrolls one line down.
      Scroll(static_cast<std::int16_t>(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
