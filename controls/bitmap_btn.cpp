/*
 * A skin-drawn child button on the Window message layer: windowProc routes paint, mouse, timer,
 * focus, capture and drop messages to the handlers below. The flags hover_, pressed_, tracking_
 * and selected_ are all ChooseLook reads, with toggle_, reverse_ and the enabled state, to pick a
 * face image and caption colour, and Paint draws that look off-screen before copying it out.
 * SetTint derives from plain_, so images must be set before tinting. Clicks, toggles, repeats,
 * right presses, drags and drops reach the parent as WM_COMMAND notices or UM_ messages. The mouse
 * is captured both during a press and while hovered, so that the pointer leaving is seen.
 */
#include "controls/bitmap_btn.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/error_box.h"
#include "controls/ole_drop.h"
#include "controls/skin/skin_image.h"
#include "controls/tint.h"

namespace qm {
namespace {

// Hover starts only when none of these buttons is held in a move's flags, so a press that began
// elsewhere does not light the button.
constexpr WPARAM kAnyMouseButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// The length is passed explicitly, so the view need not end in a null; UTF-16 units are taken as
// QChar unchanged.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QPoint PointOf(LPARAM lParam) {
  return QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

}  // namespace

CBitmapBtn::CBitmapBtn() = default;

CBitmapBtn::~CBitmapBtn() {
  DestroyWindow();
}

bool CBitmapBtn::Create(const QRect& rect, Window* parent, std::uint32_t style) {
  // WS_CHILD is always added, whatever style is passed.
  if (!Window::Create(u"", style | WS_CHILD, 0, rect, parent)) return false;
  SetDlgCtrlID(0);
  // A tooltip set before creation is applied here, since AddTooltip only reaches a widget that
  // exists.
  if (!tooltip_.empty()) widget()->setToolTip(ToQString(tooltip_));
  // A drop range set by EnableDrop before creation is registered now; the null check keeps it to
  // one registration.
  if (dropRange_ && dropTarget_ == nullptr) dropTarget_ = COleDropTargetEx::Register(*this);
  return true;
}

void CBitmapBtn::SetStateImages(const QRect& rect, const QImage& normal, const QImage& hover,
                                const QImage& pressed, const QImage& disabled) {
  SetImages(CutSkinImage(normal, rect), CutSkinImage(hover, rect), CutSkinImage(pressed, rect),
            CutSkinImage(disabled, rect));
}

void CBitmapBtn::SetImages(const QImage& normal, const QImage& hover, const QImage& pressed,
                           const QImage& disabled) {
  plain_[Index(Face::Normal)] = normal;
  plain_[Index(Face::Hover)] = hover;
  plain_[Index(Face::Pressed)] = pressed;
  plain_[Index(Face::Disabled)] = disabled;
  // Any earlier SetTint is discarded: the tinted sets fall back to the plain images until SetTint
  // runs again.
  for (std::size_t i = 0; i < 4; ++i) tintedImages_[i] = tintedShown_[i] = plain_[i];
  Invalidate();
}

bool CBitmapBtn::SetOutline(const std::string& maskPath) {
  QImage mask;
  std::optional<QRegion> region;
  // A failed load leaves region empty, which the check below treats like an empty outline.
  if (LoadSkinImage(maskPath, mask)) region = MaskRegion(mask);
  // An all-white mask would leave nothing of the button to see or click.
  if (!region || region->isEmpty()) {
    ShowErrorBox();
    return false;
  }
  SetWindowRgn(*region);
  Invalidate();
  return true;
}

void CBitmapBtn::SetCaption(std::u16string_view text, int margin, bool marginFromLeft) {
  caption_ = text;
  margin_ = margin;
  marginFromLeft_ = marginFromLeft;
  Invalidate();
}

void CBitmapBtn::SetTextColors(COLORREF normal, COLORREF hoverOrPressed) {
  textNormal_ = normal;
  textHover_ = hoverOrPressed;
  Invalidate();
}

void CBitmapBtn::SetDisabledTextColor(COLORREF color) {
  textDisabled_ = color;
  Invalidate();
}

void CBitmapBtn::SetFontFace(std::u16string_view face) {
  fontFace_ = face;
  Invalidate();
}

void CBitmapBtn::SetFontHeight(int height) {
  fontHeight_ = height;
  Invalidate();
}

void CBitmapBtn::SetFontWeight(int weight) {
  fontWeight_ = weight;
  Invalidate();
}

void CBitmapBtn::SetAlignment(int alignment) {
  alignment_ = alignment;
  Invalidate();
}

void CBitmapBtn::SetTextRect(const QRect& rect) {
  textRect_ = rect;
  Invalidate();
}

void CBitmapBtn::SetCheck(bool selected) {
  // Returns early so an unchanged check causes no repaint.
  if (selected_ == selected) return;
  selected_ = selected;
  Invalidate();
}

void CBitmapBtn::SetReverseLook(bool on) {
  reverse_ = on;
  Invalidate();
}

void CBitmapBtn::SetTint(int r, int g, int b) {
  // Tints are always computed from plain_, so repeated calls do not compound. Disabled reuses the
  // normal tint and Pressed the hover tint; the plain disabled and pressed images take no part.
  const QImage normal = TintImage(plain_[Index(Face::Normal)], r, g, b);
  const QImage hover = TintImage(plain_[Index(Face::Hover)], r, g, b);
  tintedImages_[Index(Face::Normal)] = normal;
  tintedImages_[Index(Face::Disabled)] = normal;
  tintedImages_[Index(Face::Hover)] = hover;
  tintedImages_[Index(Face::Pressed)] = hover;
  const QImage normalShown = ShownTint(normal);
  const QImage hoverShown = ShownTint(hover);
  tintedShown_[Index(Face::Normal)] = normalShown;
  tintedShown_[Index(Face::Disabled)] = normalShown;
  tintedShown_[Index(Face::Hover)] = hoverShown;
  tintedShown_[Index(Face::Pressed)] = hoverShown;
  Invalidate();
}

void CBitmapBtn::SetTinted(bool on) {
  tinted_ = on;
  Invalidate();
}

void CBitmapBtn::SetSwatch(COLORREF color, const QRect& rect) {
  swatch_ = true;
  swatchColor_ = color;
  swatchRect_ = rect;
  Invalidate();
}

void CBitmapBtn::ClearSwatch() {
  swatch_ = false;
  Invalidate();
}

void CBitmapBtn::AddTooltip(std::u16string_view text) {
  tooltip_ = text;
  if (widget() != nullptr) widget()->setToolTip(ToQString(tooltip_));
}

void CBitmapBtn::EnableDrop(int low, int high) {
  // The range is inclusive at both ends, tested in OnDragOver and OnDrop. Before the window
  // exists, Create does the registration.
  dropRange_ = std::make_pair(low, high);
  if (exists() && dropTarget_ == nullptr) dropTarget_ = COleDropTargetEx::Register(*this);
}

void CBitmapBtn::EnableDrag(int value, const std::string& imagePath, std::u16string_view label) {
  dragSource_ = true;
  dragValue_ = value;
  dragImagePath_ = imagePath;
  dragLabel_ = label;
}

void CBitmapBtn::SetRepeat(bool on, unsigned intervalMs) {
  repeat_ = on;
  repeatInterval_ = intervalMs;
  // Turning repeat on takes effect at the next press; turning it off also stops a running timer.
  if (!on) KillTimer(kRepeatTimer);
}

// Precedence differs by mode. Toggle: disabled, then selected (Pressed face, hover colour), then
// normal. Reverse: hover, selected or pressed show the Normal face, otherwise Disabled or Hover.
// Ordinary: selected, pressed, hover, disabled, normal, so a selected disabled button still shows
// Pressed. Example: hover_ and pressed_ both true gives the Pressed face with textHover_.
CBitmapBtn::Look CBitmapBtn::ChooseLook() const {
  // Before the window exists the button counts as enabled.
  const bool disabled = exists() && !IsWindowEnabled();
  if (toggle_) {
    if (disabled) return {Face::Disabled, textDisabled_};
    if (selected_) return {Face::Pressed, textHover_};
    return {Face::Normal, textNormal_};
  }
  if (reverse_) {
    if (hover_ || selected_ || pressed_) return {Face::Normal, textNormal_};
    if (disabled) return {Face::Disabled, textDisabled_};
    return {Face::Hover, textNormal_};
  }
  if (selected_) return {Face::Pressed, textNormal_};
  if (pressed_) return {Face::Pressed, textHover_};
  if (hover_) return {Face::Hover, textNormal_};
  if (disabled) return {Face::Disabled, textDisabled_};
  return {Face::Normal, textNormal_};
}

const QImage& CBitmapBtn::FaceImage(Face face) const {
  // The tinted branch returns the opaque shown copies; tintedImages_ are only handed out through
  // TintedImage.
  return tinted_ ? tintedShown_[Index(face)] : plain_[Index(face)];
}

void CBitmapBtn::DrawButton(QPainter& painter, const Look& look) {
  const QImage& image = FaceImage(look.face);
  // The swatch is drawn only for buttons without a caption.
  if (caption_.empty()) {
    if (!image.isNull()) painter.drawImage(QPoint(0, 0), image);
    // The swatch is the point of a colour preview, so it lies over the face.
    if (swatch_) painter.fillRect(swatchRect_, ToQColor(swatchColor_));
    return;
  }
  if (!image.isNull()) painter.drawImage(QPoint(0, 0), image);
  DrawCaption(painter, caption_, look.textColor, CaptionArea());
}

QRect CBitmapBtn::CaptionArea() const {
  // An explicit text rectangle wins; otherwise the client rectangle loses margin_ on the left or
  // on the right.
  if (textRect_.isValid() && !textRect_.isEmpty()) return textRect_;
  QRect area = GetClientRect();
  if (marginFromLeft_) {
    area.setLeft(area.left() + margin_);
  } else {
    area.setRight(area.right() - margin_);
  }
  return area;
}

void CBitmapBtn::DrawCaption(QPainter& painter, const std::u16string& text, COLORREF color,
                             const QRect& area) const {
  QFont font(ToQString(fontFace_));
  // The pixel size is at least 1 and the weight is held to Qt's 100 to 900, so 1000 becomes 900.
  font.setPixelSize(std::max(1, fontHeight_));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(fontWeight_, 100, 900)));
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  const QString caption = ToQString(text);
  // Word-wrapped captions start at the top left and may take several lines without being cut.
  if (alignment_ == kAlignWordWrap) {
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
    return;
  }
  // Any alignment value other than left or centre ends up right-aligned.
  Qt::Alignment horizontal = Qt::AlignRight;
  if (alignment_ == kAlignLeft) horizontal = Qt::AlignLeft;
  if (alignment_ == kAlignCenter) horizontal = Qt::AlignHCenter;
  // A single-line caption wider than the area is cut at the right with an ellipsis.
  const QString shown = QFontMetrics(font).elidedText(caption, Qt::ElideRight, area.width());
  painter.drawText(area, static_cast<int>(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                   shown);
}

void CBitmapBtn::Paint() {
  // Without an active painter there is nothing to draw into.
  if (painter() == nullptr) return;
  // Drawn whole into memory first, then copied, so the button never flickers.
  const QRect client = GetClientRect();
  QImage memory(client.size(), QImage::Format_ARGB32_Premultiplied);
  memory.fill(Qt::transparent);
  {
    QPainter p(&memory);
    DrawButton(p, ChooseLook());
  }
  painter()->drawImage(QPoint(0, 0), memory);
}

bool CBitmapBtn::InsideOutline(QPoint point) const {
  // Points outside the client rectangle never count; an empty window region means the whole
  // rectangle counts.
  if (!GetClientRect().contains(point)) return false;
  const QRegion outline = GetWindowRgn();
  return outline.isEmpty() || outline.contains(point);
}

void CBitmapBtn::ClearHover() {
  if (!hover_) return;
  hover_ = false;
  Invalidate();
  // The mouse was kept only to see it leave. A window that opens over the
  // cursor ends the hover without a move (leave, lost focus): let the mouse
  // go, or the button would take every later click of its window.
  if (!tracking_ && GetCapture() == handle()) ReleaseCapture();
}

void CBitmapBtn::OnMouseMove(WPARAM flags, LPARAM lParam) {
  const QPoint point = PointOf(lParam);
  const bool inside = InsideOutline(point);
  // During a press, pressed_ follows the cursor, so the pressed face shows only over the button
  // and a release outside gives no click.
  if (tracking_ && pressed_ != inside) {
    pressed_ = inside;
    Invalidate();
  }
  if (!hover_) {
    // The capture keeps move messages coming after the cursor leaves, which is how the leave below
    // is noticed.
    if (inside && (flags & kAnyMouseButton) == 0) {
      hover_ = true;
      SetCapture();
      Invalidate();
    }
  } else if (!inside) {
    ClearHover();
    // ClearHover keeps the capture while a press is tracked; if the left button is no longer down
    // it is released here anyway.
    if ((flags & MK_LBUTTON) == 0) ReleaseCapture();
  }
  if (inside) {
    if (Window* parent = GetParent()) {
      const QPoint screen = ClientToScreen(point);
      // Moves over the button are passed on to the parent in screen coordinates, posted rather
      // than sent.
      parent->PostMessage(WM_MOUSEMOVE, flags, PointToLParam(screen.x(), screen.y()));
    }
  }
}

void CBitmapBtn::OnLeftDown(WPARAM, LPARAM) {
  // Activating the top window first lets a press on an inactive window act at once.
  QWidget* top = widget()->window();
  if (!top->isActiveWindow()) top->activateWindow();
  // Each tick posts kRepeatNotice; the timer stops on release, on capture loss or with
  // SetRepeat(false).
  if (repeat_) SetTimer(kRepeatTimer, repeatInterval_);
  tracking_ = true;
  pressed_ = true;
  SetCapture();
  Invalidate();
  if (!dragSource_) {
    if (Window* parent = GetParent()) parent->PostMessage(UM_DRAG_PRESS, 0, 0);
    return;
  }
  StartDrag();
}

void CBitmapBtn::StartDrag() {
  // Both handles are taken before the blocking drag, since only handles can be used once the
  // button may be gone.
  const HWND self = handle();
  const HWND parent = GetParent() != nullptr ? GetParent()->handle() : kNoWindow;
  const QPixmap image = COleDropSourceEx::BuildDragImage(dragImagePath_, dragLabel_);
  // The drag takes the mouse until the button is released.
  ReleaseCapture();
  const bool dropped = COleDropSourceEx::DoDragDrop(widget(), dragValue_, image);
  // The button may have been destroyed while the drag ran.
  if (FromHandle(self) != this) return;
  tracking_ = false;
  pressed_ = false;
  Invalidate();
  // A drop tells the parent this button's handle, ends the hover and posts a release; a cancelled
  // drag sends lParam 0.
  if (dropped) {
    qm::PostMessage(parent, UM_DRAG_PRESS, 0, HandleToLParam(self));
    ClearHover();
    // tracking_ is already false, so this release only stops the timer and capture and raises no
    // click.
    PostMessage(WM_LBUTTONUP, 0, 0);
  } else {
    qm::PostMessage(parent, UM_DRAG_PRESS, 0, 0);
  }
}

void CBitmapBtn::OnLeftUp(LPARAM lParam) {
  KillTimer(kRepeatTimer);
  // Saved before the reset, so the checks below know whether the press began on this button.
  const bool wasTracking = tracking_;
  const bool inside = InsideOutline(PointOf(lParam));
  tracking_ = false;
  pressed_ = false;
  // A hovered button keeps the mouse to see it leave.
  if (!(hover_ && inside) && GetCapture() == handle()) ReleaseCapture();
  Invalidate();
  // A release without a press here, as when the capture was held only for hover, ends at the
  // repaint.
  if (!wasTracking) return;
  // A toggle button toggles on the release of its press wherever the cursor
  // went; an ordinary click needs the release on the button.
  if (toggle_) {
    selected_ = !selected_;
    Invalidate();
    if (Window* parent = GetParent()) {
      // Sent, not posted, after selected_ flips, so the parent reads the new state with GetCheck.
      parent->SendMessage(WM_COMMAND, kToggleNotice, HandleToLParam(handle()));
    }
    return;
  }
  if (inside) NotifyParent(BN_CLICKED);
}

// Losing the capture mid-press cancels it: tracking_ is cleared, so a later release gives no
// click.
void CBitmapBtn::OnCaptureChanged() {
  if (tracking_) {
    tracking_ = false;
    pressed_ = false;
    KillTimer(kRepeatTimer);
    Invalidate();
  }
  ClearHover();
}

LRESULT CBitmapBtn::OnDragOver(LPARAM lParam) {
  const auto* info = reinterpret_cast<const COleDropInfo*>(lParam);
  const std::optional<int> value = info != nullptr ? DroppedValue(info->data) : std::nullopt;
  // The value must be present and inside the inclusive range: a range of 1 to 8 rejects 0 and 9.
  if (!value || !dropRange_ || *value < dropRange_->first || *value > dropRange_->second) {
    return DROPEFFECT_NONE;
  }
  if (Window* parent = GetParent()) {
    // The value goes in the high word with low word 0, while a drag leave sends 1; lParam carries
    // this button's own drag value. Values are cut to 16 bits here.
    parent->SendMessage(UM_DRAG_HOVER, MAKEWPARAM(0, static_cast<std::uint16_t>(*value)),
                        dragValue_);
  }
  return DROPEFFECT_COPY;
}

LRESULT CBitmapBtn::OnDrop(LPARAM lParam) {
  const auto* info = reinterpret_cast<const COleDropInfo*>(lParam);
  const std::optional<int> value = info != nullptr ? DroppedValue(info->data) : std::nullopt;
  if (!value || !dropRange_ || *value < dropRange_->first || *value > dropRange_->second) {
    return 0;
  }
  if (Window* parent = GetParent()) {
    // The parent receives both the dropped value and this button's drag value, telling source from
    // target.
    parent->PostMessage(UM_DROP_VALUE, static_cast<WPARAM>(*value), dragValue_);
  }
  return 1;
}

LRESULT CBitmapBtn::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
      // During a press, a leave changes nothing; pressed_ follows the moves instead.
      if (!tracking_) ClearHover();
      return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as another press.
    case WM_LBUTTONDBLCLK:
      OnLeftDown(wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnLeftUp(lParam);
      return 0;
    case WM_RBUTTONDOWN:
      NotifyParent(kRightButtonNotice);
      return 0;
    case WM_TIMER:
      // Timers with any other identifier are ignored.
      if (wParam == kRepeatTimer) {
        if (Window* parent = GetParent()) {
          parent->PostMessage(WM_COMMAND, kRepeatNotice, HandleToLParam(handle()));
        }
      }
      return 0;
    case WM_KILLFOCUS:
      ClearHover();
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      return 0;
    case WM_CANCELMODE:
      // Another window of the program appeared. A hold that only waits to
      // see the pointer leave ends; a press in progress keeps the mouse.
      if (!tracking_) ClearHover();
      return 0;
    case WM_ENABLE:
      // Disabling ends the hover; both directions repaint to switch to or from the disabled face.
      if (wParam == 0) ClearHover();
      Invalidate();
      return 0;
    // Key messages are swallowed rather than passed to Window::windowProc.
    case WM_KEYDOWN:
    case WM_KEYUP:
      return 0;
    case DROPM_DRAGENTER:
      return DROPEFFECT_NONE;
    case DROPM_DRAGOVER:
      return OnDragOver(lParam);
    case DROPM_DROPEX:
      return -1;
    case DROPM_DROP:
      return OnDrop(lParam);
    case DROPM_DRAGLEAVE:
      if (Window* parent = GetParent()) parent->SendMessage(UM_DRAG_HOVER, 1, dragValue_);
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
