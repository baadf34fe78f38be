/*
 * The marker is a child window that paints itself from state set by its owner. CreateMarker keeps
 * the two images cut to the marker's rectangle; SetRange and SetPos fix the position, and SetPos
 * repaints at once. Render composes the empty image, the left part of the full image up to
 * FillWidth, and the centred text into a fresh image on each WM_PAINT. A left press starts a drag
 * with mouse capture, and each move and the release go through DragTo, which turns the mouse x
 * into a position and calls SetPos.
 */
#include "agent/dmarker.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

#include "controls/skin/skin_image.h"

namespace qm {
namespace {

// Where the text sits on the bar and how it looks.
const QRect kTextRect(QPoint(175, 60), QPoint(574, 104));  // (175, 60) - (575, 105)
constexpr QRgb kTextColour = 0xD2D2D2;
constexpr int kTextHeight = 38;

}  // namespace

bool CDMarker::CreateMarker(Window* owner, const QRect& rect, const QImage& emptySource,
                            const QImage& fullSource) {
  owner_ = owner;
  rect_ = rect;
  if (!Create(u"", WS_CHILD | WS_VISIBLE, 0, rect, owner)) return false;
  empty_ = CutSkinImage(emptySource, rect);
  full_ = CutSkinImage(fullSource, rect);
  return true;
}

void CDMarker::SetRange(int low, int high) {
  low_ = low;
  high_ = high;
}

void CDMarker::SetPos(int position) {
  position_ = position;
  Invalidate();
  UpdateWindow();
}

// Equal bounds give no fill, which also avoids a division by zero.
int CDMarker::FillWidth() const {
  if (high_ == low_) return 0;
  // Example: low 0, high 100, width 400, position 50 gives 50 x 400 / 100 = 200 pixels. A position
  // past either end is clamped to 0 or the full width.
  const long long fill = static_cast<long long>(position_ - low_) * rect_.width() / (high_ - low_);
  return static_cast<int>(std::clamp<long long>(fill, 0, rect_.width()));
}

QImage CDMarker::Render() const {
  QImage bar(rect_.size(), QImage::Format_ARGB32_Premultiplied);
  bar.fill(Qt::transparent);
  // An empty rectangle gives a null image, which is returned unpainted because QPainter cannot
  // paint on it.
  if (bar.isNull()) return bar;
  QPainter painter(&bar);
  if (!empty_.isNull()) painter.drawImage(QPoint(0, 0), empty_);
  const int fill = FillWidth();
  if (!full_.isNull() && fill > 0) {
    painter.drawImage(QPoint(0, 0), full_, QRect(0, 0, fill, full_.height()));
  }
  if (!text_.empty()) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kTextHeight);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(kTextColour));
    const QString text = QString::fromUtf16(text_.data(), static_cast<qsizetype>(text_.size()));
    // Text wider than the 400-pixel text rectangle is cut with an ellipsis at the right, then
    // centred in that rectangle.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, kTextRect.width(),
                                                           Qt::TextSingleLine);
    painter.drawText(kTextRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
  }
  return bar;
}

LRESULT CDMarker::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (QPainter* painter = this->painter()) painter->drawImage(QPoint(0, 0), Render());
      return 0;
    case WM_LBUTTONDOWN:
      // When dragging is off, the click goes on to the default handling.
      if (!draggable_) break;
      SetCapture();
      dragging_ = true;
      dragStart_ = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) DragTo(lParam);
      return 0;
    case WM_LBUTTONUP:
      if (!dragging_) break;
      DragTo(lParam);
      EndDrag();
      return 0;
    case WM_CAPTURECHANGED:
      if (dragging_) {
        ReleaseCapture();
        Invalidate();
        UpdateWindow();
      }
      break;
    case WM_KILLFOCUS:
      dragging_ = false;
      Invalidate();
      UpdateWindow();
      break;
    default:
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

// The position under the mouse: x in the owner's client coordinates, from the
// bar's left edge, clamped to the range.
void CDMarker::DragTo(LPARAM lParam) {
  // The mouse x is in the marker's own coordinates, so adding the left edge moves it into the
  // owner's coordinates. A point left of the bar counts as its left edge.
  const int x = std::max(GET_X_LPARAM(lParam) + rect_.left(), rect_.left());
  const int width = rect_.width();
  int position = low_;
  if (width > 0) {
    // Example: low 0, high 10, width 400 and the mouse 100 pixels in gives 10 x 100 / 400 = 2. At
    // 500 pixels the result is 12, and SetPos receives 10 after the clamp.
    position =
        static_cast<int>(low_ + static_cast<long long>(high_ - low_) * (x - rect_.left()) / width);
  }
  SetPos(std::clamp(position, std::min(low_, high_), std::max(low_, high_)));
}

void CDMarker::EndDrag() {
  dragging_ = false;
  ReleaseCapture();
}

}  // namespace qm
