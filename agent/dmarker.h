// CDMarker: the progress window's bar. Draws the part of the empty image and
// the full image that the position calls for, with a line of text over it,
// and lets the user drag the position while it is draggable.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <string>

#include "platform/window/window.h"

namespace qm {

class CDMarker : public Window {
 public:
  // A visible child of owner at rect (owner's client coordinates), without
  // title. The empty and the full image are cut from the two images at rect.
  bool CreateMarker(Window* owner, const QRect& rect, const QImage& emptySource,
                    const QImage& fullSource);

  void SetRange(int low, int high);
  // Stores the position, then repaints at once: the caller's thread may not
  // return to the event loop before the next position.
  void SetPos(int position);
  int GetPos() const { return position_; }
  void SetText(std::u16string text) { text_ = std::move(text); }
  void SetDraggable(bool draggable) { draggable_ = draggable; }
  bool dragging() const { return dragging_; }

  // The width of the full image shown: (position - low) x width / (high - low).
  int FillWidth() const;
  // The bar as it is drawn, at the marker's size.
  QImage Render() const;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void DragTo(LPARAM lParam);
  void EndDrag();

  QImage empty_, full_;
  bool dragging_ = false;
  QRect rect_;  // in the owner's client coordinates
  QPoint dragStart_;
  Window* owner_ = nullptr;
  int low_ = 0, high_ = 10, position_ = 0;
  bool draggable_ = true;
  std::u16string text_;
};

}  // namespace qm
