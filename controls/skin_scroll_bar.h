// A scroll bar drawn from one image: 9 columns of equal width (the part
// size) and 3 rows of equal height (normal, hover, pressed). Vertical bars
// use columns 0 to 3, horizontal bars columns 4 to 7, each group in the
// order first arrow, last arrow, thumb, page area; column 8 is the corner
// where two bars meet.
#pragma once

#include <QImage>
#include <QRect>

#include "controls/control_messages.h"
#include "platform/window/window.h"

namespace qm {

class CSkinScrollBar : public Window {
 public:
  enum class Part { None, FirstArrow, PageBefore, Thumb, PageAfter, LastArrow };
  static constexpr std::uint64_t kRepeatTimer = 100;  // every 100 ms while held
  static constexpr std::uint64_t kDelayTimer = 200;   // 500 ms before the repeat starts
  static constexpr int kMinThumb = 12;

  bool Create(bool horizontal, const QRect& rect, Window* parent, int id);
  void SetBitmap(const QImage& image);
  void SetScrollInfo(const SCROLLINFO& info);
  const SCROLLINFO& GetScrollInfo() const { return info_; }
  bool IsHorizontal() const { return horizontal_; }

  // Layout along the bar, in client coordinates.
  int PartSize() const;
  int ThumbLength() const;  // 0: no thumb
  QRect PartRect(Part part) const;
  Part PartAt(QPoint point) const;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int Length() const;
  int ArrowLength() const;
  int ThumbStart() const;
  int LastPosition() const;  // the highest position the thumb can reach
  QRect Along(int start, int length) const;
  void Paint();
  void DrawPart(QPainter& painter, Part part, int column) const;
  void OnLeftDown(QPoint point);
  void OnMouseMove(QPoint point);
  void OnLeftUp();
  void OnTimer(std::uint64_t id);
  void SendScroll(std::uint16_t code, int position);
  bool AtEndFor(Part part) const;
  static std::uint16_t CodeFor(Part part);

  bool horizontal_ = false;
  QImage image_;
  SCROLLINFO info_;
  Part hover_ = Part::None;
  Part pressed_ = Part::None;
  bool cursorOnPressed_ = false;
  bool dragging_ = false;
  int dragOffset_ = 0;  // cursor position minus thumb start when the drag began
  int dragPos_ = 0;
  QPoint lastPoint_;  // where the cursor was last seen over or captured by the bar
};

}  // namespace qm
