/*
 * Draws one list row as a button. The row shows its face image and an optional left icon that
 * pushes the caption right. Up to two flag icons are packed against the right edge, and the
 * caption carries a two-digit row number in front of it. Wheel turns are passed to the parent as
 * scroll lines, and double clicks are swallowed.
 */
#include "controls/bitmap_list_btn.h"

#include <QPainter>
#include <cstdio>

namespace qm {
namespace {

constexpr int kIconGap = 2;

}  // namespace

void CBitmapListBtn::SetRowNumber(int number) {
  rowNumber_ = number;
  Invalidate();
}

void CBitmapListBtn::SetFlagIcons(const QImage& first, const QImage& second) {
  flagIcons_[0] = first;
  flagIcons_[1] = second;
  Invalidate();
}

void CBitmapListBtn::SetFlags(unsigned flags) {
  flags_ = flags;
  Invalidate();
}

void CBitmapListBtn::SetIcon(const QImage& icon, QPoint offset) {
  icon_ = icon;
  iconOffset_ = offset;
  Invalidate();
}

std::u16string CBitmapListBtn::ShownText() const {
  if (rowNumber_ < 0) return GetCaption();
  char number[16];
  // Row 7 becomes "07." and row 123 becomes "123."; the ASCII bytes are then widened one by one
  // into the UTF-16 text.
  std::snprintf(number, sizeof number, "%02d.", rowNumber_);
  std::u16string text(number, number + std::char_traits<char>::length(number));
  return text + GetCaption();
}

void CBitmapListBtn::DrawButton(QPainter& painter, const Look& look) {
  const QImage& face = FaceImage(look.face);
  if (!face.isNull()) painter.drawImage(QPoint(0, 0), face);
  QRect area = CaptionArea();
  if (!icon_.isNull()) {
    painter.drawImage(iconOffset_, icon_);
    area.setLeft(std::max(area.left(), iconOffset_.x() + icon_.width() + kIconGap));
  }
  const QRect client = GetClientRect();
  int right = client.right() + 1;
  // The second icon is placed first, at the far right. Its slot is reserved even when its flag bit
  // is clear, so the first icon never moves. A client width of 100 with two 10-pixel icons puts
  // them at x 88 and x 76.
  for (int i = 1; i >= 0; --i) {
    const QImage& icon = flagIcons_[i];
    if (icon.isNull()) continue;
    right -= icon.width() + kIconGap;
    if ((flags_ >> i) & 1u) {
      painter.drawImage(QPoint(right, (client.height() - icon.height()) / 2), icon);
    }
  }
  const std::u16string text = ShownText();
  if (!text.empty()) DrawCaption(painter, text, look.textColor, area);
}

LRESULT CBitmapListBtn::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEWHEEL:
      if (Window* parent = GetParent()) {
        const auto delta = static_cast<std::int16_t>(HIWORD(wParam));
        parent->SendMessage(WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      return 0;
    default:
      return CBitmapBtn::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
