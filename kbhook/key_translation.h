// What the hook libraries report for one raw transition: the Windows virtual
// key and its flags for a key, the mouse message for a button.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard/keyboard_layout.h"
#include "platform/window/messages.h"

namespace qm::kbhook {

struct HookEvent {
  WPARAM code;  // virtual key or mouse message
  LPARAM flags;
  bool mouse;
  bool operator==(const HookEvent&) const = default;
};

// A key by its evdev code. The keypad keys give their Num Lock off keys
// when numLock is false, as a Windows keyboard hook sees them. Nothing for a
// key the tables do not know.
std::optional<HookEvent> TranslateKey(std::uint16_t evdev, bool press, bool numLock,
                                      const keyboard::KeyboardLayout& layout);

// Whether the key's virtual key depends on Num Lock.
bool IsKeypadKey(std::uint16_t evdev);

// An X button number (1 left, 2 middle, 3 right). Nothing for the wheel and
// the other buttons.
std::optional<HookEvent> TranslateButton(unsigned button, bool press);

}  // namespace qm::kbhook
