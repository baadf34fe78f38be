/*
 * Turns each Qt event of a WindowWidget into a message for its owner window and hands it to
 * Window::Dispatch through Send. Once Detach has cleared the owner, Send does nothing and returns
 * 0. Mouse positions go out in client coordinates, except for the wheel, which uses screen
 * coordinates. Key events first become a MSG for the pre-translation hook, which may swallow them.
 * A key that is not swallowed becomes a key message, followed by one WM_CHAR per typed code unit.
 */
#include "platform/window/window_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/window/window.h"

namespace qm {

bool RunPreTranslateHook(const MSG& msg);
void CancelCaptureModeFor(const QWidget* shownWindow);

namespace {

// Alt has no MK_ bit and is dropped here; it shows only in key messages, as the WM_SYS variants.
WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// position() is relative to this widget, which gives client coordinates; toPoint rounds fractional
// positions to whole pixels.
LPARAM ClientPoint(const QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  return PointToLParam(p.x(), p.y());
}

// Message numbers of a button: down, up, double click.
struct ButtonMessages {
  UINT down, up, dblclk;
};

// Returns false for any other button, such as back or forward, whose events are then dropped.
bool MessagesOf(Qt::MouseButton button, ButtonMessages& out) {
  switch (button) {
    case Qt::LeftButton:
      out = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
      return true;
    case Qt::RightButton:
      out = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
      return true;
    case Qt::MiddleButton:
      out = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
      return true;
    default:
      return false;
  }
}

}  // namespace

int VirtualKeyFromQtKey(int key) {
  // Letters and digits map by offset; F-keys count up from 0x70, so F5 gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  struct Pair {
    int qt, vk;
  };
  // Searched linearly. Tab and Backtab share a code, as do Return and Enter. A key found nowhere
  // gives 0, which SendKey still sends as wParam.
  static constexpr Pair kKeys[] = {
      {Qt::Key_Backspace, 0x08},    {Qt::Key_Tab, 0x09},         {Qt::Key_Backtab, 0x09},
      {Qt::Key_Return, 0x0D},       {Qt::Key_Enter, 0x0D},       {Qt::Key_Shift, 0x10},
      {Qt::Key_Control, 0x11},      {Qt::Key_Alt, 0x12},         {Qt::Key_Pause, 0x13},
      {Qt::Key_CapsLock, 0x14},     {Qt::Key_Escape, 0x1B},      {Qt::Key_Space, 0x20},
      {Qt::Key_PageUp, 0x21},       {Qt::Key_PageDown, 0x22},    {Qt::Key_End, 0x23},
      {Qt::Key_Home, 0x24},         {Qt::Key_Left, 0x25},        {Qt::Key_Up, 0x26},
      {Qt::Key_Right, 0x27},        {Qt::Key_Down, 0x28},        {Qt::Key_Print, 0x2C},
      {Qt::Key_Insert, 0x2D},       {Qt::Key_Delete, 0x2E},      {Qt::Key_Meta, 0x5B},
      {Qt::Key_Menu, 0x5D},         {Qt::Key_NumLock, 0x90},     {Qt::Key_ScrollLock, 0x91},
      {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Equal, 0xBB},       {Qt::Key_Comma, 0xBC},
      {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},      {Qt::Key_Slash, 0xBF},
      {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},
      {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
  };
  for (const Pair& p : kKeys) {
    if (p.qt == key) return p.vk;
  }
  return 0;
}

WindowWidget::WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), owner_(owner) {
  // Mouse tracking makes Qt deliver moves with no button held, so hovering also produces
  // WM_MOUSEMOVE. ClickFocus means a click takes focus, but Tab never does.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

LRESULT WindowWidget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  return owner_ != nullptr ? owner_->Dispatch(msg, wParam, lParam) : 0;
}

void WindowWidget::paintEvent(QPaintEvent*) {
  if (owner_ == nullptr) return;
  // The painter lives only for this call, which matches painter() being null outside WM_PAINT.
  QPainter painter(this);
  owner_->DispatchPaint(painter);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  ButtonMessages m;
  if (!MessagesOf(event->button(), m)) return;
  // buttons() already includes the pressed button here and excludes the released one on release.
  // So a button's own MK_ bit is set in its DOWN message and clear in its UP message.
  Send(m.down, MouseFlags(event->buttons(), event->modifiers()), ClientPoint(event));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  ButtonMessages m;
  if (!MessagesOf(event->button(), m)) return;
  Send(m.up, MouseFlags(event->buttons(), event->modifiers()), ClientPoint(event));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  ButtonMessages m;
  if (!MessagesOf(event->button(), m)) return;
  Send(m.dblclk, MouseFlags(event->buttons(), event->modifiers()), ClientPoint(event));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
  Send(WM_MOUSEMOVE, MouseFlags(event->buttons(), event->modifiers()), ClientPoint(event));
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
  // Win32 carries the wheel delta in the high word and screen coordinates in lParam.
  auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(event->angleDelta().y()));
  auto flags = static_cast<std::uint16_t>(MouseFlags(event->buttons(), event->modifiers()));
  QPoint p = event->globalPosition().toPoint();
  Send(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), PointToLParam(p.x(), p.y()));
}

void WindowWidget::enterEvent(QEnterEvent* event) {
  QPoint p = event->position().toPoint();
  Send(WM_MOUSEHOVER, 0, PointToLParam(p.x(), p.y()));
}

void WindowWidget::leaveEvent(QEvent*) {
  Send(WM_MOUSELEAVE, 0, 0);
}

void WindowWidget::SendKey(QKeyEvent* event, bool down) {
  if (owner_ == nullptr) return;
  bool alt = event->modifiers() & Qt::AltModifier;
  // Holding Alt turns any key into its WM_SYS variant.
  UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  auto vk = static_cast<WPARAM>(VirtualKeyFromQtKey(event->key()));
  // lParam: repeat count 1, bit 30 previous state (auto-repeat), bit 31 release.
  LPARAM flags = 1;
  if (event->isAutoRepeat()) flags |= LPARAM{1} << 30;
  // A first press gives lParam 1, an auto-repeat press gives 1 | 1<<30, and a release gives 1 |
  // 1<<30 | 1<<31.
  if (!down) flags |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  MSG message{owner_->handle(), msg, vk, flags};
  // A swallowed key sends neither the key message nor its WM_CHARs.
  if (RunPreTranslateHook(message)) return;
  Send(msg, vk, flags);
  // owner_ is read again because Detach may have run while the key message was handled.
  if (down && owner_ != nullptr) {
    for (QChar c : event->text()) {
      // Each UTF-16 code unit is its own WM_CHAR, so a character outside the basic plane arrives
      // as two surrogate halves. Control codes other than backspace and carriage return are
      // dropped, and WM_CHAR reuses the key's lParam.
      if (c.unicode() >= 0x20 || c.unicode() == 0x08 || c.unicode() == 0x0D) {
        Send(WM_CHAR, c.unicode(), flags);
      }
    }
  }
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  SendKey(event, true);
}
void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
  SendKey(event, false);
}
void WindowWidget::focusInEvent(QFocusEvent*) {
  Send(WM_SETFOCUS, 0, 0);
}
void WindowWidget::focusOutEvent(QFocusEvent*) {
  Send(WM_KILLFOCUS, 0, 0);
}
void WindowWidget::showEvent(QShowEvent*) {
  Send(WM_SHOWWINDOW, 1, 0);
  if (isWindow()) CancelCaptureModeFor(this);
}
void WindowWidget::hideEvent(QHideEvent*) {
  Send(WM_SHOWWINDOW, 0, 0);
}

void WindowWidget::moveEvent(QMoveEvent*) {
  // A top-level window reports the screen position of its client origin, not of its frame. A child
  // reports its position in the parent's client area.
  QPoint p = isWindow() ? mapToGlobal(QPoint(0, 0)) : pos();
  Send(WM_MOVE, 0, PointToLParam(p.x(), p.y()));
}

void WindowWidget::resizeEvent(QResizeEvent*) {
  // Maximize and minimize are not told apart: wParam is always SIZE_RESTORED, and lParam packs the
  // client width and height.
  Send(WM_SIZE, SIZE_RESTORED, PointToLParam(width(), height()));
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides: default processing of WM_CLOSE destroys it.
  event->ignore();
  Send(WM_CLOSE, 0, 0);
}

void WindowWidget::changeEvent(QEvent* event) {
  // EnabledChange arrives after the change, so isEnabled() already holds the new state.
  if (event->type() == QEvent::EnabledChange) Send(WM_ENABLE, isEnabled() ? 1 : 0, 0);
  QWidget::changeEvent(event);
}

}  // namespace qm
