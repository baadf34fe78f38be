// Where a keyboard layout comes from: names, the X server, the environment.
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/keyboard/keyboard_layout.h"
#include "platform/keyboard/layout_impl.h"

namespace qm::keyboard {
namespace {

// Deleter that lets a unique_ptr disconnect the xcb connection on every return path of
// FromX11Display, including the early failures.
struct XcbDisconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// Turns an empty field into nullptr, which xkbcommon reads as "use the default" for that rule
// name; for example, names with only layout "us" become {nullptr, nullptr, "us", nullptr,
// nullptr}.
const char* OrNull(const std::string& s) {
  return s.empty() ? nullptr : s.c_str();
}

}  // namespace

std::unique_ptr<KeyboardLayout> KeyboardLayout::FromNames(const LayoutNames& names) {
  // XKB_CONTEXT_NO_ENVIRONMENT_NAMES keeps the XKB_DEFAULT_* variables from filling in the empty
  // fields, so only the given names and the built-in defaults count.
  XkbContextPtr context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  if (!context) return nullptr;
  const xkb_rule_names rmlvo{OrNull(names.rules), OrNull(names.model), OrNull(names.layout),
                             OrNull(names.variant), OrNull(names.options)};
  auto impl = std::make_unique<Impl>();
  impl->keymap.reset(xkb_keymap_new_from_names(context.get(), &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!impl->keymap) return nullptr;
  return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::move(impl)));
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::FromEnvironment() {
  // Unlike FromNames, this context may read the XKB_DEFAULT_* variables, and the nullptr names
  // below let them decide every field.
  XkbContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!context) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->keymap.reset(
      xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!impl->keymap) return nullptr;
  return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::move(impl)));
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::FromX11Display(const std::string& display) {
  std::unique_ptr<xcb_connection_t, XcbDisconnect> connection(
      xcb_connect(OrNull(display), nullptr));
  // xcb_connect returns a connection object even when it fails, so an unreachable display shows up
  // only in xcb_connection_has_error.
  if (!connection || xcb_connection_has_error(connection.get())) return nullptr;
  // The XKB extension must be set up on this connection before any xkb_x11 query, and that fails
  // when the server offers no usable XKB.
  if (!xkb_x11_setup_xkb_extension(
          connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    return nullptr;
  }
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
  // xkb_x11_get_core_keyboard_device_id returns -1 when the core keyboard cannot be found.
  if (device == -1) return nullptr;
  XkbContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!context) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->keymap.reset(xkb_x11_keymap_new_from_device(context.get(), connection.get(), device,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!impl->keymap) return nullptr;
  // The group the user has switched to is the layout in use.
  XkbStatePtr state(xkb_x11_state_new_from_device(impl->keymap.get(), connection.get(), device));
  // If no state can be read, the keymap is still returned and group keeps the value the Impl was
  // constructed with.
  if (state) impl->group = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
  return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::move(impl)));
}

// The last fallback of LoadCurrentLayout: it does no library work, so the current layout is never
// null.
std::unique_ptr<KeyboardLayout> KeyboardLayout::WithoutKeymap() {
  return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(std::make_unique<Impl>()));
}

namespace {

// Tries the sources from the most specific to the least: the X server when DISPLAY is set and
// non-empty, then the environment, then a plain "us" keymap, then no keymap. The result is
// therefore never null.
std::shared_ptr<const KeyboardLayout> LoadCurrentLayout() {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    if (auto layout = KeyboardLayout::FromX11Display()) return layout;
  }
  if (auto layout = KeyboardLayout::FromEnvironment()) return layout;
  LayoutNames us;
  us.layout = "us";
  if (auto layout = KeyboardLayout::FromNames(us)) return layout;
  return KeyboardLayout::WithoutKeymap();
}

// Guards only the pointer; loading a layout happens outside it in ReloadCurrentLayout.
std::mutex currentMutex;
std::shared_ptr<const KeyboardLayout> current;

}  // namespace

std::shared_ptr<const KeyboardLayout> CurrentLayout() {
  std::lock_guard lock(currentMutex);
  // The first caller loads while holding the lock, so concurrent first calls load once and share
  // one layout.
  if (!current) current = LoadCurrentLayout();
  return current;
}

void ReloadCurrentLayout() {
  // Loaded before taking the lock, so readers are not held up by round trips to the X server.
  // Holders of the old shared_ptr keep the old layout until they call CurrentLayout again.
  std::shared_ptr<const KeyboardLayout> fresh = LoadCurrentLayout();
  std::lock_guard lock(currentMutex);
  current = std::move(fresh);
}

}  // namespace qm::keyboard
