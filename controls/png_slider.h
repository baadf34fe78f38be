// The image slider of the lighting dialog: an empty and a filled track cut
// from full-window images and a thumb with normal, disabled and hover
// images. It does not move its thumb by itself: it reports the value under
// the cursor, and the owner sets the position.
#pragma once

#include <QImage>
#include <QRect>

#include "controls/control_messages.h"
#include "platform/window/window.h"

namespace qm {

class CPngHSliderBar : public Window {
 public:
  struct Images {
    QImage emptyTrack;   // full-window image
    QImage filledTrack;  // full-window image
    QImage thumbNormal;
    QImage thumbDisabled;
    QImage thumbHover;
  };

  // A visible child of owner at rect (owner's client coordinates); every
  // notification carries id.
  bool Create(const QRect& rect, int id, Window* owner, const Images& images);
  // The same at the rectangle of a rectangle entry ("NAME,X,Y,W,H,TIP,FLAG").
  bool Create(std::u16string_view rectEntry, int id, Window* owner, const Images& images);

  // The range becomes 0..maximum; the position is kept inside it.
  void SetRange(int maximum);
  void SetPos(int position);
  int GetPos() const { return pos_; }
  int GetRangeMin() const { return min_; }
  int GetRangeMax() const { return max_; }

  // The value under a cursor at x in the slider's client coordinates.
  int ValueAt(int x) const;
  QRect ThumbRect() const;
  bool IsDragging() const { return dragging_; }
  bool IsThumbHovered() const { return hover_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int ThumbWidth() const { return thumb_.width(); }
  int TrackLength() const;
  void Paint();
  void Report(int value);
  void OnMouseMove(QPoint point);

  int id_ = 0;
  Window* owner_ = nullptr;
  QImage empty_;
  QImage filled_;
  QImage thumb_;
  QImage thumbDisabled_;
  QImage thumbHover_;
  int min_ = 0;
  int max_ = 0;
  int pos_ = 0;
  bool dragging_ = false;
  bool hover_ = false;
};

}  // namespace qm
