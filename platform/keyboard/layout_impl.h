// What a KeyboardLayout holds, shared by the code that builds layouts from
// the different sources and the code that answers questions about them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard/keyboard_layout.h"
#include "platform/keyboard/xkb_handles.h"

namespace qm::keyboard {

struct KeyboardLayout::Impl {
  XkbKeymapPtr keymap;  // null for a layout without keymap
  xkb_layout_index_t group = 0;
  std::vector<std::uint8_t> vks;  // virtual key of each entry of PhysicalKeys()
  std::string name;

  // Fills vks and name from the keymap (or the US keys without one).
  void Prepare();
};

// The keysyms a key gives with and without Shift, with Num Lock on or off.
class KeySymbols {
 public:
  KeySymbols(xkb_keymap* keymap, xkb_layout_index_t group);
  xkb_keysym_t Get(const PhysicalKey& key, bool shift, bool numLock) const;

 private:
  XkbStatePtr states_[2][2];  // [shift][numLock]
};

}  // namespace qm::keyboard
