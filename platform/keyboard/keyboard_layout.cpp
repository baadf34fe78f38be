#include "platform/keyboard/keyboard_layout.h"

#include <utility>

#include "platform/keyboard/layout_impl.h"
#include "platform/keyboard/virtual_keys.h"

namespace qm::keyboard {
namespace {

// Dead keys type nothing by themselves; like ToUnicode we name them by the
// spacing form of their accent.
char32_t DeadKeyCharacter(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_dead_grave:
      return U'`';
    case XKB_KEY_dead_acute:
      return U'\u00B4';
    case XKB_KEY_dead_circumflex:
      return U'^';
    case XKB_KEY_dead_tilde:
      return U'~';
    case XKB_KEY_dead_macron:
      return U'\u00AF';
    case XKB_KEY_dead_breve:
      return U'\u02D8';
    case XKB_KEY_dead_abovedot:
      return U'\u02D9';
    case XKB_KEY_dead_diaeresis:
      return U'\u00A8';
    case XKB_KEY_dead_abovering:
      return U'\u00B0';
    case XKB_KEY_dead_doubleacute:
      return U'\u02DD';
    case XKB_KEY_dead_caron:
      return U'\u02C7';
    case XKB_KEY_dead_cedilla:
      return U'\u00B8';
    case XKB_KEY_dead_ogonek:
      return U'\u02DB';
    default:
      return 0;
  }
}

char32_t CharacterOfSym(xkb_keysym_t sym) {
  const char32_t c = xkb_keysym_to_utf32(sym);
  return c != 0 ? c : DeadKeyCharacter(sym);
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::u16string Utf16(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

}  // namespace

KeyboardLayout::KeyboardLayout(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->Prepare();
}

KeyboardLayout::~KeyboardLayout() = default;

const PhysicalKey* KeyboardLayout::KeyForVk(std::uint32_t vk) const {
  if (vk == 0 || vk > 0xFF) return nullptr;
  // Shift, Ctrl and Alt without a side are found on the left-hand key.
  if (vk == kVkShift) vk = kVkLShift;
  if (vk == kVkControl) vk = kVkLControl;
  if (vk == kVkMenu) vk = kVkLMenu;
  const auto keys = PhysicalKeys();
  for (std::uint16_t prefix : {std::uint16_t{0}, kExtendedPrefix}) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if ((keys[i].scan & 0xFF00) == prefix && impl_->vks[i] == vk) return &keys[i];
    }
  }
  for (const PhysicalKey& key : keys) {
    if (key.numLockOffVk == vk) return &key;
  }
  return nullptr;
}

std::uint8_t KeyboardLayout::VkToScan(std::uint32_t vk) const {
  const PhysicalKey* key = KeyForVk(vk);
  return key ? static_cast<std::uint8_t>(key->scan & 0xFF) : 0;
}

std::uint8_t KeyboardLayout::ScanToVk(std::uint16_t scan) const {
  const PhysicalKey* key = KeyByScan(scan);
  if (!key) return 0;
  return key->numLockOffVk != 0 ? key->numLockOffVk : VkOf(*key);
}

std::uint8_t KeyboardLayout::VkOf(const PhysicalKey& key) const {
  const auto keys = PhysicalKeys();
  if (&key >= keys.data() && &key < keys.data() + keys.size()) {
    return impl_->vks[static_cast<std::size_t>(&key - keys.data())];
  }
  const PhysicalKey* known = KeyByScan(key.scan);
  return known ? VkOf(*known) : 0;
}

std::u16string KeyboardLayout::CharacterOf(std::uint32_t vk) const {
  const PhysicalKey* key = KeyForVk(vk);
  if (!impl_->keymap || !key) return {};
  // The digits of the keypad need Num Lock; its other virtual keys (Home,
  // Clear ...) are those of Num Lock off.
  const bool numLock = key->numLockOffVk != 0 && VkOf(*key) == vk;
  const KeySymbols symbols(impl_->keymap.get(), impl_->group);
  const xkb_keysym_t base = symbols.Get(*key, false, numLock);
  const xkb_keysym_t shifted = symbols.Get(*key, true, numLock);
  // Caps Lock works as Shift on the keys whose Shift level is the upper case
  // of their base level, and on a digit-row key whose digit needs Shift.
  xkb_keysym_t sym = base;
  if (base != shifted && xkb_keysym_to_upper(base) == shifted) {
    sym = shifted;
  } else if (vk >= '0' && vk <= '9' && xkb_keysym_to_utf32(shifted) == vk) {
    sym = shifted;
  }
  const char32_t c = CharacterOfSym(sym);
  if (c == 0 || IsControl(c)) return {};
  return Utf16(c);
}

const std::string& KeyboardLayout::Name() const {
  return impl_->name;
}

}  // namespace qm::keyboard
