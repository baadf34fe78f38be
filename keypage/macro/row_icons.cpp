/*
 * Draws each row icon into a new transparent ARGB image with antialiasing. A size is chosen per
 * icon, and the helpers then fill arrows, green for down and orange for up, and stroke the mouse
 * outline and the double arrows in light grey. A row icon for a mouse button puts the mouse
 * picture and its arrow side by side.
 */
#include "keypage/macro/row_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace qm {
namespace {

const QColor kInk(0xE6, 0xE6, 0xE6);
const QColor kDownInk(0x4C, 0xC2, 0x5A);
const QColor kUpInk(0xE0, 0x8A, 0x3C);

// An arrow pointing down (or up) in rect.
void Arrow(QPainter& p, const QRectF& r, bool down, const QColor& color) {
  QPainterPath path;
  const double cx = r.center().x();
  const double tip = down ? r.bottom() : r.top();
  // The base is where the head meets the shaft, 45% of the height away from the tip's side. For
  // the key icon's rect (top 0.5, height 12) pointing down, the tip is at 12.5 and the base at
  // 5.9. The head spans the full width, and the shaft spans 36% of the width around the centre.
  const double base = down ? r.top() + r.height() * 0.45 : r.bottom() - r.height() * 0.45;
  path.moveTo(cx, tip);
  path.lineTo(r.left(), base);
  path.lineTo(cx - r.width() * 0.18, base);
  path.lineTo(cx - r.width() * 0.18, down ? r.top() : r.bottom());
  path.lineTo(cx + r.width() * 0.18, down ? r.top() : r.bottom());
  path.lineTo(cx + r.width() * 0.18, base);
  path.lineTo(r.right(), base);
  path.closeSubpath();
  p.fillPath(path, color);
}

void Mouse(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::NoBrush);
  // A corner radius of width/2.2 nearly rounds the short ends into half circles (about 4.1 for
  // width 9). The two lines split the body at 40% of its height into buttons.
  p.drawRoundedRect(r, r.width() / 2.2, r.width() / 2.2);
  p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.top() + r.height() * 0.4));
  p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.4),
             QPointF(r.right(), r.top() + r.height() * 0.4));
}

void DoubleArrow(QPainter& p, const QSize& size, bool horizontal) {
  p.setPen(QPen(kInk, 1.5));
  // Subtracting 1 keeps the strokes inside the image. For the 13x12 icon, w is 12 and h is 11, so
  // the horizontal line runs from x 1 to 11 at y 5.5, with 3.5-pixel head strokes at each end.
  const double w = size.width() - 1, h = size.height() - 1;
  if (horizontal) {
    p.drawLine(QPointF(1, h / 2), QPointF(w - 1, h / 2));
    p.drawLine(QPointF(1, h / 2), QPointF(4.5, h / 2 - 3.5));
    p.drawLine(QPointF(1, h / 2), QPointF(4.5, h / 2 + 3.5));
    p.drawLine(QPointF(w - 1, h / 2), QPointF(w - 4.5, h / 2 - 3.5));
    p.drawLine(QPointF(w - 1, h / 2), QPointF(w - 4.5, h / 2 + 3.5));
  } else {
    p.drawLine(QPointF(w / 2, 1), QPointF(w / 2, h - 1));
    p.drawLine(QPointF(w / 2, 1), QPointF(w / 2 - 3.5, 4.5));
    p.drawLine(QPointF(w / 2, 1), QPointF(w / 2 + 3.5, 4.5));
    p.drawLine(QPointF(w / 2, h - 1), QPointF(w / 2 - 3.5, h - 4.5));
    p.drawLine(QPointF(w / 2, h - 1), QPointF(w / 2 + 3.5, h - 4.5));
  }
}

}  // namespace

QImage RowIconImage(RowIcon icon) {
  QSize size;
  switch (icon) {
    case RowIcon::kMouseUp:
    case RowIcon::kMouseDown:
      // The mouse icons are wider so the mouse (x 1.5 to 10.5) and its arrow (x 14 to 23) fit side
      // by side.
      size = {25, 13};
      break;
    case RowIcon::kHorizontal:
    case RowIcon::kVertical:
      size = {13, 12};
      break;
    case RowIcon::kKeyDown:
    case RowIcon::kKeyUp:
      size = {13, 13};
      break;
    case RowIcon::kNone:
      // kNone returns a null image before any painter is opened.
      return {};
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (icon) {
    case RowIcon::kMouseDown:
    case RowIcon::kMouseUp: {
      const bool down = icon == RowIcon::kMouseDown;
      Mouse(p, QRectF(1.5, 0.5, 9, 12));
      Arrow(p, QRectF(14, 1, 9, 11), down, down ? kDownInk : kUpInk);
      break;
    }
    case RowIcon::kKeyDown:
      Arrow(p, QRectF(1.5, 0.5, 10, 12), true, kDownInk);
      break;
    case RowIcon::kKeyUp:
      Arrow(p, QRectF(1.5, 0.5, 10, 12), false, kUpInk);
      break;
    case RowIcon::kHorizontal:
      DoubleArrow(p, size, true);
      break;
    case RowIcon::kVertical:
      DoubleArrow(p, size, false);
      break;
    case RowIcon::kNone:
      break;
  }
  return image;
}

}  // namespace qm
