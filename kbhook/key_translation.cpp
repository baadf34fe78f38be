#include "kbhook/key_translation.h"

#include "kbhook/kbhook.h"
#include "platform/keyboard/key_tables.h"

namespace qm::kbhook {

std::optional<HookEvent> TranslateKey(std::uint16_t evdev, bool press, bool numLock,
                                      const keyboard::KeyboardLayout& layout) {
  const keyboard::PhysicalKey* key = keyboard::KeyByEvdev(evdev);
  if (key == nullptr) return std::nullopt;
  std::uint8_t vk = (key->numLockOffVk != 0 && !numLock) ? key->numLockOffVk : layout.VkOf(*key);
  if (vk == 0) return std::nullopt;
  const bool extended = keyboard::IsExtendedScan(key->scan);
  LPARAM flags =
      press ? (extended ? kKeyDownExtended : kKeyDown) : (extended ? kKeyUpExtended : kKeyUp);
  return HookEvent{vk, flags, false};
}

bool IsKeypadKey(std::uint16_t evdev) {
  const keyboard::PhysicalKey* key = keyboard::KeyByEvdev(evdev);
  return key != nullptr && key->numLockOffVk != 0;
}

std::optional<HookEvent> TranslateButton(unsigned button, bool press) {
  WPARAM down = 0;
  switch (button) {
    case 1:
      down = WM_LBUTTONDOWN;
      break;
    case 2:
      down = WM_MBUTTONDOWN;
      break;
    case 3:
      down = WM_RBUTTONDOWN;
      break;
    default:
      return std::nullopt;
  }
  // Each up message follows its down message.
  return HookEvent{press ? down : down + 1, 0, true};
}

}  // namespace qm::kbhook
