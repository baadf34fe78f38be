// The owner-drawn button every button, label and key picture of the page,
// its dialogs and the frame is made of: parts of skin images for its states,
// an optional caption, tinting, colour swatches, repeat on hold, toggling,
// and dragging and dropping values.
#pragma once

#include <QImage>
#include <QRect>
#include <optional>
#include <string>

#include "controls/control_messages.h"
#include "platform/window/window.h"

namespace qm {

class COleDropTargetEx;

class CBitmapBtn : public Window {
 public:
  enum class Face { Normal, Hover, Pressed, Disabled };
  // Caption alignments; any other value aligns right.
  static constexpr int kAlignLeft = 0;
  static constexpr int kAlignCenter = 1;
  static constexpr int kAlignWordWrap = 16;

  CBitmapBtn();
  ~CBitmapBtn() override;

  // A child button of parent at rect (parent's client coordinates) with
  // control identifier 0: parents tell their buttons apart by handle.
  bool Create(const QRect& rect, Window* parent, std::uint32_t style = WS_CHILD | WS_VISIBLE);

  // Cuts rect out of each full-window state image into the plain images and
  // takes them as the tinted images too.
  void SetStateImages(const QRect& rect, const QImage& normal, const QImage& hover,
                      const QImage& pressed, const QImage& disabled);
  // The same with images already of the button's size.
  void SetImages(const QImage& normal, const QImage& hover, const QImage& pressed,
                 const QImage& disabled);
  // Loads the mask image and makes the window outline from its non-white
  // pixels; shows the "error" box and stays rectangular when it cannot.
  bool SetOutline(const std::string& maskPath);

  void SetCaption(std::u16string_view text, int margin = 0, bool marginFromLeft = true);
  const std::u16string& GetCaption() const { return caption_; }
  void SetTextColors(COLORREF normal, COLORREF hoverOrPressed);
  void SetDisabledTextColor(COLORREF color);
  void SetFontFace(std::u16string_view face);
  void SetFontHeight(int height);
  void SetFontWeight(int weight);
  void SetAlignment(int alignment);
  const std::u16string& GetFontFace() const { return fontFace_; }
  int GetFontHeight() const { return fontHeight_; }
  int GetAlignment() const { return alignment_; }
  COLORREF GetTextColor() const { return textNormal_; }
  COLORREF GetHoverTextColor() const { return textHover_; }
  // The caption is drawn in rect (client coordinates) instead of the client
  // rectangle; an empty rect goes back to the client rectangle.
  void SetTextRect(const QRect& rect);

  void SetCheck(bool selected);
  bool GetCheck() const { return selected_; }
  void SetToggleStyle(bool on) { toggle_ = on; }
  bool IsToggleStyle() const { return toggle_; }
  void SetReverseLook(bool on);

  void SetTint(int r, int g, int b);
  void SetTinted(bool on);
  bool IsTinted() const { return tinted_; }

  // Shows rect (client coordinates) filled with color over the face.
  void SetSwatch(COLORREF color, const QRect& rect);
  void ClearSwatch();

  void AddTooltip(std::u16string_view text);
  const std::u16string& GetTooltip() const { return tooltip_; }

  // Accepts dropped values from low to high.
  void EnableDrop(int low, int high);
  // A left press drags value, shown as the picture of imagePath with label.
  void EnableDrag(int value, const std::string& imagePath, std::u16string_view label);
  int GetDragValue() const { return dragValue_; }

  void SetRepeat(bool on, unsigned intervalMs = 100);

  bool IsHovered() const { return hover_; }
  bool IsPressed() const { return pressed_; }

  // The face and caption colour the drawing rules choose for the current state.
  struct Look {
    Face face;
    COLORREF textColor;
    bool operator==(const Look&) const = default;
  };
  Look ChooseLook() const;

  const QImage& PlainImage(Face face) const { return plain_[Index(face)]; }
  const QImage& TintedImage(Face face) const { return tintedImages_[Index(face)]; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Draws the button into image (the button's size, transparent). Variants
  // draw more over or instead of the face.
  virtual void DrawButton(QPainter& painter, const Look& look);
  // The image a face shows with the current image set.
  virtual const QImage& FaceImage(Face face) const;
  void DrawCaption(QPainter& painter, const std::u16string& text, COLORREF color,
                   const QRect& area) const;
  QRect CaptionArea() const;

  static std::size_t Index(Face face) { return static_cast<std::size_t>(face); }

 private:
  void Paint();
  void OnMouseMove(WPARAM flags, LPARAM point);
  void OnLeftDown(WPARAM flags, LPARAM point);
  void OnLeftUp(LPARAM point);
  void OnCaptureChanged();
  void StartDrag();
  void ClearHover();
  LRESULT OnDragOver(LPARAM info);
  LRESULT OnDrop(LPARAM info);
  bool InsideOutline(QPoint point) const;

  QImage plain_[4];
  QImage tintedImages_[4];
  QImage tintedShown_[4];  // the tinted images as they are drawn, opaque
  bool tinted_ = false;
  bool selected_ = false;
  bool toggle_ = false;
  bool reverse_ = false;
  bool hover_ = false;
  bool pressed_ = false;   // the left button is down on the button and the cursor over it
  bool tracking_ = false;  // a left press on the button is not released yet

  std::u16string caption_;
  std::u16string fontFace_ = u"Arial";
  int fontHeight_ = 14;
  int fontWeight_ = 500;
  COLORREF textNormal_ = 0xFFFFFF;
  COLORREF textHover_ = 0xFFFFFF;
  COLORREF textDisabled_ = 0x808080;
  int alignment_ = kAlignCenter;
  int margin_ = 0;
  bool marginFromLeft_ = true;
  QRect textRect_;

  bool swatch_ = false;
  COLORREF swatchColor_ = 0;
  QRect swatchRect_;

  bool repeat_ = false;
  unsigned repeatInterval_ = 100;

  bool dragSource_ = false;
  int dragValue_ = 0;
  std::string dragImagePath_;
  std::u16string dragLabel_;
  std::optional<std::pair<int, int>> dropRange_;
  COleDropTargetEx* dropTarget_ = nullptr;

  std::u16string tooltip_;
};

}  // namespace qm
