// One row of a menu or list made of buttons: an optional row number before
// the caption, two small flag icons and an optional icon before the text.
#pragma once

#include <QImage>
#include <QPoint>

#include "controls/bitmap_btn.h"

namespace qm {

class CBitmapListBtn : public CBitmapBtn {
 public:
  // Shown before the caption as "%02d."; -1 shows none.
  void SetRowNumber(int number);
  int GetRowNumber() const { return rowNumber_; }
  // Two small icons at the right end of the row, drawn with their
  // transparency; bit 0 of the flags shows the first, bit 1 the second.
  void SetFlagIcons(const QImage& first, const QImage& second);
  void SetFlags(unsigned flags);
  // An icon drawn at offset; the caption starts past it.
  void SetIcon(const QImage& icon, QPoint offset);
  // The text the row shows: the row number, then the caption.
  std::u16string ShownText() const;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DrawButton(QPainter& painter, const Look& look) override;

 private:
  int rowNumber_ = -1;
  QImage flagIcons_[2];
  unsigned flags_ = 0;
  QImage icon_;
  QPoint iconOffset_;
};

}  // namespace qm
