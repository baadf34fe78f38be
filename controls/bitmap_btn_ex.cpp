/*
 * Extends the skinned bitmap button with an icon drawn over its face, extra face images cut from a
 * full-window skin image, and an optional one-pixel frame. Each setter stores its value and
 * invalidates the button so the next paint uses it. DrawButton then draws one of three things: the
 * base drawing plus the icon, the icon alone with its caption, or nothing.
 */
#include "controls/bitmap_btn_ex.h"

#include <QPainter>

#include "controls/skin/skin_image.h"

namespace qm {

void CBitmapBtnEx::SetIcons(const QImage& icon, const QImage& selectedIcon) {
  icon_ = icon;
  selectedIcon_ = selectedIcon;
  Invalidate();
}

void CBitmapBtnEx::SetIconOnly(bool on) {
  iconOnly_ = on;
  Invalidate();
}

void CBitmapBtnEx::AddFaceImage(const QImage& fullWindow, const QRect& rect) {
  faces_.push_back(CutSkinImage(fullWindow, rect));
  Invalidate();
}

void CBitmapBtnEx::SetFaceIndex(int index) {
  if (faceIndex_ == index) return;
  faceIndex_ = index;
  Invalidate();
}

void CBitmapBtnEx::SetBorder(bool on) {
  border_ = on;
  Invalidate();
}

void CBitmapBtnEx::SetDraw(bool on) {
  draw_ = on;
  Invalidate();
}

// An extra face replaces only the normal, untinted face, and only while faceIndex_ names an
// existing entry; every other face and state falls back to the base class.
const QImage& CBitmapBtnEx::FaceImage(Face face) const {
  if (face == Face::Normal && !IsTinted() && faceIndex_ >= 0 &&
      faceIndex_ < static_cast<int>(faces_.size())) {
    return faces_[static_cast<std::size_t>(faceIndex_)];
  }
  return CBitmapBtn::FaceImage(face);
}

void CBitmapBtnEx::DrawIcon(QPainter& painter) const {
  const QImage& icon = GetCheck() && !selectedIcon_.isNull() ? selectedIcon_ : icon_;
  if (icon.isNull()) return;
  const QRect client = GetClientRect();
  // An icon of exactly the client size is drawn 1:1 at the origin; any other size is scaled into
  // the client rect shrunk by one pixel on every side.
  if (icon.size() == client.size()) {
    painter.drawImage(QPoint(0, 0), icon);
  } else {
    painter.drawImage(client.adjusted(1, 1, -1, -1), icon);
  }
}

void CBitmapBtnEx::DrawButton(QPainter& painter, const Look& look) {
  if (!draw_) return;
  if (iconOnly_) {
    DrawIcon(painter);
    if (!GetCaption().empty()) DrawCaption(painter, GetCaption(), look.textColor, CaptionArea());
  } else {
    CBitmapBtn::DrawButton(painter, look);
    DrawIcon(painter);
  }
  if (border_) {
    painter.setPen(ToQColor(IsHovered() ? kBorderHoverColor : kBorderColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(GetClientRect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace qm
