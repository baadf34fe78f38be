// Where no X server gives the desktop's input (a Wayland session, no display
// at all), the transitions are those that reach the program's own windows.
// Every input event reaches a top-level QWindow first, so the filter looks
// only there and sees each transition once.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include "kbhook/hook_state.h"
#include "kbhook/kbhook.h"
#include "platform/keyboard/keyboard_layout.h"
#include "platform/window/window_widget.h"

namespace qm::kbhook {
namespace {

// Native scan codes of Qt's xcb and Wayland platforms are X key codes.
constexpr quint32 kEvdevOffset = 8;

std::optional<HookEvent> FromKey(const QKeyEvent& key, bool press) {
  if (key.nativeScanCode() > kEvdevOffset) {
    const bool numLock = (key.modifiers() & Qt::KeypadModifier) == 0 || key.key() < Qt::Key_Home ||
                         key.key() > Qt::Key_PageDown;
    auto layout = keyboard::CurrentLayout();
    return TranslateKey(static_cast<std::uint16_t>(key.nativeScanCode() - kEvdevOffset), press,
                        numLock, *layout);
  }
  // A platform without scan codes: the virtual key of Qt's key, on the main block.
  const int vk = VirtualKeyFromQtKey(key.key());
  if (vk == 0) return std::nullopt;
  return HookEvent{static_cast<WPARAM>(vk), press ? kKeyDown : kKeyUp, false};
}

std::optional<HookEvent> FromMouse(const QMouseEvent& mouse, bool press) {
  switch (mouse.button()) {
    case Qt::LeftButton:
      return TranslateButton(1, press);
    case Qt::MiddleButton:
      return TranslateButton(2, press);
    case Qt::RightButton:
      return TranslateButton(3, press);
    default:
      return std::nullopt;
  }
}

class WindowSource : public EventSource, public QObject {
 public:
  WindowSource() { QCoreApplication::instance()->installEventFilter(this); }
  ~WindowSource() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType()) return false;
    std::optional<HookEvent> hook;
    switch (event->type()) {
      case QEvent::KeyPress:
        hook = FromKey(*static_cast<QKeyEvent*>(event), true);
        break;
      case QEvent::KeyRelease:
        hook = FromKey(*static_cast<QKeyEvent*>(event), false);
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        hook = FromMouse(*static_cast<QMouseEvent*>(event), true);
        break;
      case QEvent::MouseButtonRelease:
        hook = FromMouse(*static_cast<QMouseEvent*>(event), false);
        break;
      default:
        break;
    }
    if (hook) Deliver(*hook);
    return false;
  }
};

}  // namespace

std::unique_ptr<EventSource> OpenWindowSource() {
  if (QGuiApplication::instance() == nullptr) return nullptr;
  return std::make_unique<WindowSource>();
}

}  // namespace qm::kbhook
