// The key buttons of the keyboard picture: a skinned button with an icon
// over its face, extra face images chosen by index, and an optional frame.
#pragma once

#include <QImage>
#include <vector>

#include "controls/bitmap_btn.h"

namespace qm {

class CBitmapBtnEx : public CBitmapBtn {
 public:
  // The icon is drawn over the face, the selected icon while selected; both
  // are stretched into the button inset by one pixel when their size differs.
  void SetIcons(const QImage& icon, const QImage& selectedIcon);
  // The icons replace the state images.
  void SetIconOnly(bool on);
  // Appends the part of a full-window image at rect as an extra face.
  void AddFaceImage(const QImage& fullWindow, const QRect& rect);
  int FaceImageCount() const { return static_cast<int>(faces_.size()); }
  // The extra face shown instead of the plain normal image; -1 (or an index
  // beyond the list) shows the plain normal image.
  void SetFaceIndex(int index);
  int GetFaceIndex() const { return faceIndex_; }
  // A one-pixel frame: white, orange while hovered.
  void SetBorder(bool on);
  // When cleared the button draws nothing.
  void SetDraw(bool on);

  static constexpr COLORREF kBorderColor = 0xFFFFFF;
  static constexpr COLORREF kBorderHoverColor = 0x006CEC;

 protected:
  void DrawButton(QPainter& painter, const Look& look) override;
  const QImage& FaceImage(Face face) const override;

 private:
  void DrawIcon(QPainter& painter) const;

  QImage icon_;
  QImage selectedIcon_;
  bool iconOnly_ = false;
  std::vector<QImage> faces_;
  int faceIndex_ = -1;
  bool border_ = false;
  bool draw_ = true;
};

}  // namespace qm
