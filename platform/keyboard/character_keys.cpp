// The virtual keys of the character keys on a given layout.
//
// Windows layouts name a character key after what it types: the letter
// keys by their letter, the digit-row keys by their digit (also where the
// digit needs Shift, as on AZERTY), and the keys typing '+', ',', '-' and
// '.' by the OEM keys reserved for those characters in every country. Every
// other key keeps its US virtual key while no other key claims it, and
// takes the next free OEM key otherwise.
#include <array>
#include <cstdint>

#include "platform/keyboard/layout_impl.h"
#include "platform/keyboard/virtual_keys.h"

namespace qm::keyboard {
namespace {

std::uint8_t LetterVk(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<std::uint8_t>(c - U'a' + 'A');
  if (c >= U'A' && c <= U'Z') return static_cast<std::uint8_t>(c);
  return 0;
}

std::uint8_t DigitVk(char32_t c) {
  return (c >= U'0' && c <= U'9') ? static_cast<std::uint8_t>(c) : 0;
}

std::uint8_t PunctuationVk(char32_t c) {
  switch (c) {
    case U'+':
      return kVkOemPlus;
    case U',':
      return kVkOemComma;
    case U'-':
      return kVkOemMinus;
    case U'.':
      return kVkOemPeriod;
    default:
      return 0;
  }
}

constexpr std::array<std::uint8_t, 13> kOemPool = {
    kVkOem1, kVkOemPlus, kVkOemComma, kVkOemMinus, kVkOemPeriod, kVkOem2,  kVkOem3,
    kVkOem4, kVkOem5,    kVkOem6,     kVkOem7,     kVkOem8,      kVkOem102};

struct CharacterKey {
  std::size_t index;  // in PhysicalKeys()
  xkb_keysym_t base;
  xkb_keysym_t shifted;
};

class VkAssigner {
 public:
  explicit VkAssigner(std::vector<std::uint8_t>& vks) : vks_(vks) {}

  bool Claim(std::size_t index, std::uint8_t vk) {
    if (vk == 0 || taken_[vk] || vks_[index] != 0) return false;
    vks_[index] = vk;
    taken_[vk] = true;
    return true;
  }
  bool Has(std::size_t index) const { return vks_[index] != 0; }

 private:
  std::vector<std::uint8_t>& vks_;
  std::array<bool, 256> taken_{};
};

}  // namespace

void KeyboardLayout::Impl::Prepare() {
  const auto keys = PhysicalKeys();
  vks.assign(keys.size(), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].kind == KeyKind::kFixed || !keymap) vks[i] = keys[i].vk;
  }
  if (!keymap) {
    name = "English (US), built in";
    return;
  }
  const char* layoutName = xkb_keymap_layout_get_name(keymap.get(), group);
  name = layoutName ? layoutName : "";

  const KeySymbols symbols(keymap.get(), group);
  std::vector<CharacterKey> characterKeys;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].kind != KeyKind::kCharacter) continue;
    characterKeys.push_back(
        {i, symbols.Get(keys[i], false, false), symbols.Get(keys[i], true, false)});
  }

  VkAssigner assigner(vks);
  for (auto* rule : {LetterVk, DigitVk, PunctuationVk}) {
    for (const CharacterKey& key : characterKeys) {
      if (!assigner.Claim(key.index, rule(xkb_keysym_to_utf32(key.base)))) {
        assigner.Claim(key.index, rule(xkb_keysym_to_utf32(key.shifted)));
      }
    }
  }
  // US virtual keys first, for every remaining key, so that a key taking
  // a free OEM key never takes the US key of one that comes later.
  for (const CharacterKey& key : characterKeys) assigner.Claim(key.index, keys[key.index].vk);
  for (const CharacterKey& key : characterKeys) {
    // A key the layout leaves empty gets no virtual key of its own.
    if (assigner.Has(key.index)) continue;
    if (key.base == XKB_KEY_NoSymbol && key.shifted == XKB_KEY_NoSymbol) continue;
    for (std::uint8_t vk : kOemPool) {
      if (assigner.Claim(key.index, vk)) break;
    }
  }
}

}  // namespace qm::keyboard
