/*
 * Keeps four xkb states for one keymap group, one for each mix of Shift held and Num Lock locked,
 * so that Get can read a key's keysym at any of those levels without changing state.
 * KeyboardLayout builds one when preparing its virtual keys and again for each CharacterOf call.
 */
#include "platform/keyboard/layout_impl.h"

namespace qm::keyboard {

KeySymbols::KeySymbols(xkb_keymap* keymap, xkb_layout_index_t group) {
  const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
  auto maskOf = [](xkb_mod_index_t index) -> xkb_mod_mask_t {
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << index;
  };
  for (int s = 0; s < 2; ++s) {
    for (int n = 0; n < 2; ++n) {
      states_[s][n].reset(xkb_state_new(keymap));
      if (!states_[s][n]) continue;
      // Shift goes in as a depressed modifier and Num Lock as a locked one, and the group as the
      // locked layout. A modifier the keymap lacks has a mask of 0, so that state reads the plain
      // level.
      xkb_state_update_mask(states_[s][n].get(), s ? maskOf(shift) : 0, 0, n ? maskOf(numLock) : 0,
                            0, 0, group);
    }
  }
}

xkb_keysym_t KeySymbols::Get(const PhysicalKey& key, bool shift, bool numLock) const {
  const XkbStatePtr& state = states_[shift ? 1 : 0][numLock ? 1 : 0];
  // A state xkb could not create, or a key without an evdev code, gives no symbol.
  if (!state || key.evdev == 0) return XKB_KEY_NoSymbol;
  // xkb key codes are the evdev codes moved up by 8, as X11 numbers them.
  return xkb_state_key_get_one_sym(state.get(), xkb_keycode_t{key.evdev} + 8u);
}

}  // namespace qm::keyboard
