// Fixed tables between the three ways a physical key is numbered here: the
// set-1 scan code (what Windows-style key events carry), the Linux evdev key
// code (what the kernel, X11 and xkbcommon carry; xkb key code = evdev + 8)
// and the Windows virtual key.
//
// Scan codes are 16-bit: the low byte is the make code, the high byte its
// prefix (0, 0xE0 for the extended keys, 0xE1 for Pause, whose make sequence
// is E1 1D 45). Virtual keys of the character keys depend on the keyboard
// layout; for those the table holds the key's virtual key on a US layout,
// and KeyboardLayout derives the real one.
#pragma once

#include <cstdint>
#include <span>

namespace qm::keyboard {

inline constexpr std::uint16_t kExtendedPrefix = 0xE000;
inline constexpr std::uint16_t kPausePrefix = 0xE100;

enum class KeyKind : std::uint8_t {
  kFixed,      // the virtual key is the same on every layout
  kCharacter,  // the virtual key follows the characters the layout gives
};

struct PhysicalKey {
  std::uint16_t scan;
  std::uint16_t evdev;
  KeyKind kind;
  // Fixed keys: their virtual key. Character keys: their US virtual key.
  std::uint8_t vk;
  // Keypad keys: the virtual key they give with Num Lock off (Home for 7...).
  std::uint8_t numLockOffVk;
};

// Every key the tables know: plain keys, the E0 keys, Pause, then the
// second code of Print Screen.
std::span<const PhysicalKey> PhysicalKeys();

// The key with this scan code (prefix included), or nullptr.
const PhysicalKey* KeyByScan(std::uint16_t scan);
// The key with this evdev code, or nullptr. KEY_SYSRQ gives Print Screen's
// E0 37; its Alt+SysRq form 54 is found by scan code only.
const PhysicalKey* KeyByEvdev(std::uint16_t evdev);

inline bool IsExtendedScan(std::uint16_t scan) {
  return (scan & 0xFF00) == kExtendedPrefix;
}

}  // namespace qm::keyboard
