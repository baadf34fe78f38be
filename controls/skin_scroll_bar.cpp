/*
 * Implements a scroll bar window that draws itself from one state image. Nothing is cached: the
 * arrow, thumb and page rectangles are recomputed on each call from the client size, the part size
 * and the stored SCROLLINFO. A press on an arrow or page area sends one step to the parent at
 * once, then again every 100 ms once a 500 ms delay has passed. A press on the thumb starts a drag
 * that tracks dragPos_, sends SB_THUMBTRACK as it moves and SB_THUMBPOSITION on release. Notices
 * go to the parent as WM_HSCROLL or WM_VSCROLL, with the bar's handle in lParam.
 */
#include "controls/skin_scroll_bar.h"

#include <QPainter>
#include <algorithm>

namespace qm {
namespace {

QPoint PointOf(LPARAM lParam) {
  return QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

}  // namespace

bool CSkinScrollBar::Create(bool horizontal, const QRect& rect, Window* parent, int id) {
  horizontal_ = horizontal;
  if (!Window::Create(u"", WS_CHILD | WS_VISIBLE, 0, rect, parent)) return false;
  SetDlgCtrlID(id);
  return true;
}

void CSkinScrollBar::SetBitmap(const QImage& image) {
  image_ = image;
  Invalidate();
}

void CSkinScrollBar::SetScrollInfo(const SCROLLINFO& info) {
  // Identical info is ignored. During a drag no repaint is requested, and the thumb is drawn from
  // dragPos_ anyway.
  if (info == info_) return;
  info_ = info;
  if (!dragging_) Invalidate();
}

int CSkinScrollBar::PartSize() const {
  // An image 144 pixels wide gives 16. Without an image, or with one narrower than 9 pixels, the
  // bar's thickness is used.
  if (!image_.isNull() && image_.width() >= 9) return image_.width() / 9;
  const QRect client = GetClientRect();
  return horizontal_ ? client.height() : client.width();
}

int CSkinScrollBar::Length() const {
  const QRect client = GetClientRect();
  return horizontal_ ? client.width() : client.height();
}

int CSkinScrollBar::ArrowLength() const {
  const int part = PartSize();
  // Two full arrows that do not fit share the bar: a length of 20 with part 16 gives arrows of 10
  // each and no track.
  return Length() < 2 * part ? Length() / 2 : part;
}

int CSkinScrollBar::ThumbLength() const {
  const int track = Length() - 2 * ArrowLength();
  // A track shorter than kMinThumb has no thumb. Otherwise the thumb is proportional to nPage over
  // nMax - nMin + 1: a track of 200 with range 0..99 and nPage 10 gives 20. The result is clamped
  // to at least 12 and at most the track.
  if (track < kMinThumb) return 0;
  const long long range = static_cast<long long>(info_.nMax) - info_.nMin;
  long long length = range >= 0 ? track * static_cast<long long>(info_.nPage) / (range + 1) : 0;
  length = std::clamp<long long>(length, kMinThumb, track);
  return static_cast<int>(length);
}

int CSkinScrollBar::LastPosition() const {
  // An nPage of 0 counts as 1. With nMax 99 and nPage 10 the thumb stops at 90, never below nMin.
  return std::max(info_.nMin, info_.nMax - std::max(info_.nPage, 1) + 1);
}

int CSkinScrollBar::ThumbStart() const {
  const int arrow = ArrowLength();
  const int free = Length() - 2 * arrow - ThumbLength();
  const int span = LastPosition() - info_.nMin;
  const int pos = dragging_ ? dragPos_ : info_.nPos;
  // With no span or no free room the thumb sits at the track's start. Otherwise, for example, free
  // 180, span 90 and pos 45 give offset 90.
  if (span <= 0 || free <= 0) return arrow;
  const long long offset = static_cast<long long>(free) *
                           (std::clamp(pos, info_.nMin, LastPosition()) - info_.nMin) / span;
  return arrow + static_cast<int>(offset);
}

QRect CSkinScrollBar::Along(int start, int length) const {
  const QRect client = GetClientRect();
  // A non-positive length yields an empty rectangle, which is neither drawn nor hit.
  if (length <= 0) return QRect();
  return horizontal_ ? QRect(start, 0, length, client.height())
                     : QRect(0, start, client.width(), length);
}

QRect CSkinScrollBar::PartRect(Part part) const {
  const int arrow = ArrowLength();
  const int length = Length();
  // A disabled bar has no thumb: PageBefore is empty and PageAfter covers the whole track.
  const int thumb = IsWindowEnabled() ? ThumbLength() : 0;
  const int thumbStart = thumb > 0 ? ThumbStart() : arrow;
  switch (part) {
    case Part::FirstArrow:
      return Along(0, arrow);
    case Part::LastArrow:
      return Along(length - arrow, arrow);
    case Part::Thumb:
      return Along(thumbStart, thumb);
    case Part::PageBefore:
      return Along(arrow, thumbStart - arrow);
    case Part::PageAfter:
      return Along(thumbStart + thumb, length - arrow - thumbStart - thumb);
    case Part::None:
      break;
  }
  return QRect();
}

CSkinScrollBar::Part CSkinScrollBar::PartAt(QPoint point) const {
  for (Part part :
       {Part::FirstArrow, Part::LastArrow, Part::Thumb, Part::PageBefore, Part::PageAfter}) {
    // The first rectangle in this order that contains the point wins.
    if (PartRect(part).contains(point)) return part;
  }
  return Part::None;
}

void CSkinScrollBar::DrawPart(QPainter& painter, Part part, int column) const {
  const QRect target = PartRect(part);
  if (target.isEmpty()) return;
  int row = 0;
  // The pressed row shows only while the cursor stays on the pressed part, or during a drag. A
  // disabled bar always uses the normal row.
  if (part == pressed_ && (cursorOnPressed_ || dragging_)) {
    row = 2;
  } else if (part == hover_) {
    row = 1;
  }
  if (!IsWindowEnabled()) row = 0;
  if (!image_.isNull()) {
    const int part_size = image_.width() / 9;
    const int state_height = image_.height() / 3;
    // For example, a horizontal thumb (column 6) in hover with part size 16 and state height 16 is
    // cut at (96, 16, 16, 16).
    const QRect source(column * part_size, row * state_height, part_size, state_height);
    painter.drawImage(target, image_, source);
    return;
  }
  // Without an image the bar is drawn flat, so it still works.
  static const QColor kFlat[4][3] = {
      {QColor(90, 90, 90), QColor(120, 120, 120), QColor(150, 150, 150)},
      {QColor(90, 90, 90), QColor(120, 120, 120), QColor(150, 150, 150)},
      {QColor(160, 160, 160), QColor(190, 190, 190), QColor(220, 220, 220)},
      {QColor(40, 40, 40), QColor(50, 50, 50), QColor(60, 60, 60)}};
  // column % 4 gives columns 0..3 and 4..7 the same flat colours per part kind.
  painter.fillRect(target, kFlat[column % 4][row]);
}

void CSkinScrollBar::Paint() {
  QPainter* p = painter();
  if (p == nullptr) return;
  // Horizontal bars use image columns 4 to 7 and vertical bars 0 to 3.
  const int base = horizontal_ ? 4 : 0;
  DrawPart(*p, Part::PageBefore, base + 3);
  DrawPart(*p, Part::PageAfter, base + 3);
  DrawPart(*p, Part::FirstArrow, base + 0);
  DrawPart(*p, Part::LastArrow, base + 1);
  DrawPart(*p, Part::Thumb, base + 2);
}

std::uint16_t CSkinScrollBar::CodeFor(Part part) {
  switch (part) {
    case Part::FirstArrow:
      return SB_LINEUP;
    case Part::LastArrow:
      return SB_LINEDOWN;
    case Part::PageBefore:
      return SB_PAGEUP;
    case Part::PageAfter:
      return SB_PAGEDOWN;
    default:
      return SB_ENDSCROLL;
  }
}

void CSkinScrollBar::SendScroll(std::uint16_t code, int position) {
  Window* parent = GetParent();
  if (parent == nullptr) return;
  // The position travels in the high word, truncated to 16 bits: 70000 arrives as 4464.
  parent->SendMessage(horizontal_ ? WM_HSCROLL : WM_VSCROLL,
                      MAKEWPARAM(code, static_cast<std::uint16_t>(position)),
                      HandleToLParam(handle()));
}

bool CSkinScrollBar::AtEndFor(Part part) const {
  const bool up = part == Part::FirstArrow || part == Part::PageBefore;
  // Checked by the repeat timer, so holding an arrow at its end sends nothing further.
  return up ? info_.nPos <= info_.nMin : info_.nPos >= LastPosition();
}

void CSkinScrollBar::OnLeftDown(QPoint point) {
  const Part part = PartAt(point);
  lastPoint_ = point;
  if (part == Part::None) return;
  const bool page = part == Part::PageBefore || part == Part::PageAfter;
  // Page areas of horizontal bars ignore presses; only their arrows and thumb respond.
  if (horizontal_ && page) return;
  SetCapture();
  pressed_ = part;
  cursorOnPressed_ = true;
  if (part == Part::Thumb) {
    dragging_ = true;
    dragPos_ = info_.nPos;
    // Keeping the cursor's distance from the thumb start stops the thumb from jumping to the
    // cursor when the drag begins.
    dragOffset_ = (horizontal_ ? point.x() : point.y()) - ThumbStart();
    Invalidate();
    return;
  }
  Invalidate();
  // The first step is sent at once. The position is 0 because line and page codes do not use it.
  SendScroll(CodeFor(part), 0);
  SetTimer(kDelayTimer, 500);
}

void CSkinScrollBar::OnMouseMove(QPoint point) {
  lastPoint_ = point;
  const Part under = PartAt(point);
  if (under != hover_) {
    hover_ = under;
    Invalidate();
  }
  if (pressed_ == Part::None) return;
  if (!dragging_) {
    // Outside a drag only whether the cursor is still on the pressed part is tracked; this gates
    // both the repeat and the pressed look.
    cursorOnPressed_ = PartAt(point) == pressed_;
    return;
  }
  const int arrow = ArrowLength();
  const int free = Length() - 2 * arrow - ThumbLength();
  const int span = LastPosition() - info_.nMin;
  const int start = (horizontal_ ? point.x() : point.y()) - dragOffset_ - arrow;
  int pos = info_.nMin;
  // This inverts ThumbStart: free 180, span 90 and a start of 90 give position 45, which is then
  // clamped to the reachable range.
  if (free > 0) pos = info_.nMin + static_cast<int>(static_cast<long long>(start) * span / free);
  pos = std::clamp(pos, info_.nMin, LastPosition());
  if (pos != dragPos_) {
    dragPos_ = pos;
    // nTrackPos is updated so GetScrollInfo reports the drag position.
    info_.nTrackPos = pos;
    Invalidate();
    SendScroll(SB_THUMBTRACK, pos);
  }
}

void CSkinScrollBar::OnLeftUp() {
  if (pressed_ == Part::None) return;
  KillTimer(kDelayTimer);
  KillTimer(kRepeatTimer);
  const bool wasDragging = dragging_;
  dragging_ = false;
  pressed_ = Part::None;
  ReleaseCapture();
  Invalidate();
  // Only a drag ends with SB_THUMBPOSITION, carrying the last dragged position.
  if (wasDragging) SendScroll(SB_THUMBPOSITION, dragPos_);
}

void CSkinScrollBar::OnTimer(std::uint64_t id) {
  if (id == kDelayTimer) {
    KillTimer(kDelayTimer);
    // The delay timer fires once and hands over to the 100 ms repeat timer.
    SetTimer(kRepeatTimer, 100);
    return;
  }
  if (id != kRepeatTimer || pressed_ == Part::None || dragging_) return;
  // A page area shrinks as the thumb comes nearer: look again where the cursor is.
  cursorOnPressed_ = PartAt(lastPoint_) == pressed_;
  // Nothing is sent while the cursor is off the pressed part or the position is at that end.
  if (!cursorOnPressed_ || AtEndFor(pressed_)) return;
  SendScroll(CodeFor(pressed_), 0);
}

LRESULT CSkinScrollBar::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as a second press, so quick clicks each step.
    case WM_LBUTTONDBLCLK:
      OnLeftDown(PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLeftUp();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_MOUSELEAVE:
      if (hover_ != Part::None) {
        hover_ = Part::None;
        Invalidate();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing capture to another window ends the press as if the button had been released.
      if (pressed_ != Part::None && GetCapture() != handle()) OnLeftUp();
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      Invalidate();
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
