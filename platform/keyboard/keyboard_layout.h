// The user's keyboard layout, answering the questions Windows asks of its
// layout functions: which scan code a virtual key sits on, which virtual key
// a scan code gives, and which character a virtual key types. The layout is
// an xkbcommon keymap; the virtual keys of the character keys are derived
// from the characters the keymap puts on them, so that on a German layout
// the key right of T is 'Z' and on a French one the key right of L is 'M'.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/keyboard/key_tables.h"

namespace qm::keyboard {

// xkb rules, model, layout, variant and options; empty means xkb's default.
struct LayoutNames {
  std::string rules;
  std::string model;
  std::string layout;
  std::string variant;
  std::string options;
};

class KeyboardLayout {
 public:
  // A keymap compiled from names, ignoring the XKB_DEFAULT_* variables.
  // nullptr when xkb cannot compile them.
  static std::unique_ptr<KeyboardLayout> FromNames(const LayoutNames& names);
  // The X server's keymap of the core keyboard in its current group. nullptr
  // when there is no X server to talk to or it lacks the XKB extension.
  // An empty display name means $DISPLAY.
  static std::unique_ptr<KeyboardLayout> FromX11Display(const std::string& display = {});
  // The system default: names from XKB_DEFAULT_RULES, _MODEL, _LAYOUT,
  // _VARIANT and _OPTIONS, xkb's defaults for those unset. nullptr when xkb
  // cannot compile them.
  static std::unique_ptr<KeyboardLayout> FromEnvironment();
  // The last resort when no keymap can be compiled at all (no xkb data):
  // US virtual keys and no characters.
  static std::unique_ptr<KeyboardLayout> WithoutKeymap();

  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  // The key a virtual key sits on: plain keys first, then extended ones, then
  // the keypad keys by their Num-Lock-off keys (Clear is keypad 5); Shift,
  // Ctrl and Alt without a side give the left-hand key. nullptr when no key
  // gives it; Pause has no single scan code and is never found.
  const PhysicalKey* KeyForVk(std::uint32_t vk) const;
  // The make code of that key without its prefix, or 0 (MAPVK_VK_TO_VSC).
  std::uint8_t VkToScan(std::uint32_t vk) const;
  // The virtual key of a scan code, 0xE0 prefix in the high byte for the
  // extended keys; left and right keys are told apart and keypad codes give
  // their Num-Lock-off keys (MAPVK_VSC_TO_VK_EX). 0 for an unknown code.
  std::uint8_t ScanToVk(std::uint16_t scan) const;
  // The virtual key a physical key gives on this layout (0 for none); the
  // keypad keys give their Num-Lock-on keys.
  std::uint8_t VkOf(const PhysicalKey& key) const;
  // The character a virtual key types with every key up and Caps Lock on,
  // as ToUnicode gives it: upper case on letter keys, a dead key's own
  // character. Empty when it types none or only a control character.
  std::u16string CharacterOf(std::uint32_t vk) const;
  // A readable name of the layout ("German"), for diagnostics.
  const std::string& Name() const;

 private:
  struct Impl;
  explicit KeyboardLayout(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The layout the page works with: the X server's when there is one, else the
// system default, else "us". Loaded on first use and kept for the process;
// ReloadCurrentLayout reads it again (after the user changed layouts).
// Callable from any thread.
std::shared_ptr<const KeyboardLayout> CurrentLayout();
void ReloadCurrentLayout();

}  // namespace qm::keyboard
