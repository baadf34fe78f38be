/*
 * A horizontal slider drawn from images whose position is set only by its owner. Create cuts both
 * tracks to the window's rectangle and keeps the three thumb images; windowProc tracks hover and
 * dragging, and while dragging each move whose value differs from pos_ posts UM_SLIDER_POS with
 * the value and id to the owner, with one more report on button release. Paint stacks the empty
 * track, the filled track up to the thumb's centre and the thumb image for the current state.
 */
#include "controls/png_slider.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"

namespace qm {

bool CPngHSliderBar::Create(const QRect& rect, int id, Window* owner, const Images& images) {
  id_ = id;
  owner_ = owner;
  // rect is in the owner's coordinates, so the track images must be images of the owner's whole
  // client area.
  empty_ = CutSkinImage(images.emptyTrack, rect);
  filled_ = CutSkinImage(images.filledTrack, rect);
  thumb_ = images.thumbNormal;
  thumbDisabled_ = images.thumbDisabled;
  thumbHover_ = images.thumbHover;
  if (!Window::Create(u"", WS_CHILD | WS_VISIBLE, 0, rect, owner)) return false;
  SetDlgCtrlID(id);
  return true;
}

bool CPngHSliderBar::Create(std::u16string_view rectEntry, int id, Window* owner,
                            const Images& images) {
  const SkinRect r = ParseSkinRect(rectEntry);
  return Create(QRect(r.left, r.top, r.Width(), r.Height()), id, owner, images);
}

void CPngHSliderBar::SetRange(int maximum) {
  // A position beyond the new range is pulled back, e.g. position 50 with SetRange(30) becomes 30;
  // a negative maximum bounds the position at 0 while max_ still takes the negative value.
  const int pos = std::clamp(pos_, 0, std::max(0, maximum));
  if (min_ == 0 && max_ == maximum && pos == pos_) return;
  min_ = 0;
  max_ = maximum;
  pos_ = pos;
  Invalidate();
}

void CPngHSliderBar::SetPos(int position) {
  // No clamping here; ThumbRect clamps when drawing.
  if (position == pos_) return;
  pos_ = position;
  Invalidate();
}

int CPngHSliderBar::TrackLength() const {
  // The span the thumb's left edge can travel.
  return GetClientRect().width() - ThumbWidth();
}

int CPngHSliderBar::ValueAt(int x) const {
  const int half = ThumbWidth() / 2;
  const int e = x - half;
  const int d = TrackLength();
  if (e > d) return max_;
  // With a 10-pixel thumb and a 110-pixel client, d is 100; for range 0..50, x 55 gives e 50 and
  // value 25, x beyond 105 gives 50, and any e below 5 gives 0.
  if (e < half || d <= 0) return min_;
  const long long value = min_ + static_cast<long long>(e) * (max_ - min_) / d;
  return static_cast<int>(std::min<long long>(value, max_));
}

QRect CPngHSliderBar::ThumbRect() const {
  const int span = max_ - min_;
  // An empty or reversed range puts the thumb at 0; otherwise position 25 of 0..50 on a 100-pixel
  // track gives offset 50.
  const int offset = span > 0 ? static_cast<int>(static_cast<long long>(TrackLength()) *
                                                 (std::clamp(pos_, min_, max_) - min_) / span)
                              : 0;
  return QRect(offset, 0, ThumbWidth(), thumb_.height());
}

void CPngHSliderBar::Paint() {
  QPainter* p = painter();
  if (p == nullptr) return;
  // Drawn in memory first so the thumb never flickers over the track.
  QImage memory(GetClientRect().size(), QImage::Format_ARGB32_Premultiplied);
  memory.fill(Qt::transparent);
  {
    QPainter m(&memory);
    if (!empty_.isNull()) m.drawImage(QPoint(0, 0), empty_);
    const QRect thumb = ThumbRect();
    // The filled part reaches the thumb's centre: offset 50 and a 10-pixel thumb fill 55 columns.
    const int filledWidth = thumb.left() + thumb.width() / 2;
    if (!filled_.isNull() && filledWidth > 0) {
      m.drawImage(QPoint(0, 0), filled_, QRect(0, 0, filledWidth, filled_.height()));
    }
    // Disabled takes precedence over hover.
    const QImage* image = &thumb_;
    if (!IsWindowEnabled()) {
      image = &thumbDisabled_;
    } else if (hover_) {
      image = &thumbHover_;
    }
    if (!image->isNull()) m.drawImage(thumb.topLeft(), *image);
  }
  p->drawImage(QPoint(0, 0), memory);
}

void CPngHSliderBar::Report(int value) {
  // Posted, so the owner handles it later; the value goes in wParam and the id in lParam.
  if (owner_ != nullptr) owner_->PostMessage(UM_SLIDER_POS, static_cast<WPARAM>(value), id_);
}

void CPngHSliderBar::OnMouseMove(QPoint point) {
  const bool over = ThumbRect().contains(point);
  if (over != hover_) {
    hover_ = over;
    Invalidate();
  }
  if (dragging_) {
    const int value = ValueAt(point.x());
    if (value != pos_) Report(value);
    return;
  }
  // The capture lets the slider see the cursor leave, to drop the hover look.
  if (!GetClientRect().contains(point)) {
    if (GetCapture() == handle()) ReleaseCapture();
    return;
  }
  // Capture is only taken while the owner's top-level window is active.
  if (owner_ != nullptr && owner_->widget() != nullptr &&
      owner_->widget()->window()->isActiveWindow()) {
    SetCapture();
  }
}

LRESULT CPngHSliderBar::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const QPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
      // A press anywhere starts a drag but reports nothing until a move or the release.
      dragging_ = true;
      SetCapture();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(point);
      return 0;
    case WM_LBUTTONUP:
      // A release without a press on this slider is ignored.
      if (!dragging_) return 0;
      dragging_ = false;
      ReleaseCapture();
      // The release always reports, even when the value equals the current position.
      Report(ValueAt(point.x()));
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window drops the hover look.
      if (GetCapture() != handle() && hover_) {
        hover_ = false;
        Invalidate();
      }
      return 0;
    case WM_MOUSELEAVE:
      if (hover_ && !dragging_) {
        hover_ = false;
        Invalidate();
      }
      return 0;
    case WM_ENABLE:
      Invalidate();
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
