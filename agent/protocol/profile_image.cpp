/*
 * Builds the keyboard's image of a profile. Every key with a chosen function gets its device code
 * written over the default layout at its matrix position. A macro is packed into a fixed block.
 */
#include "agent/protocol/profile_image.h"

namespace qm::device {

// The checks run in order, so a function listed in kFunctionCodes takes its table code before any
// rule below it. kSingleKeyFunction with byKeyNumber 0 matches nothing and keeps the default.
std::optional<std::uint8_t> KeyCodeForButton(const ButtonInfo& button) {
  const std::int32_t f = button.byBtnFun;
  if (const auto code = DeviceCodeForFunction(f)) return code;
  if (f == kSingleKeyFunction && button.byKeyNumber != 0) return button.byKeyNumber;
  if (f >= kMacroFunction && f <= 0xFFFF) return kMacroKeyCode;
  if (f == 0x1D2) return 0xE8;
  if (f == 0x1E1 || f == 0x1E3 || f == 0x1E4) return kMacroKeyCode;
  // Returns a present zero, which still overwrites the key's default code. This differs from
  // nullopt, which leaves the default in place.
  if (f == 0x1D3) return 0x00;
  return std::nullopt;
}

KeyCodeMap BuildKeyCodeMap(const ProfileSettings& profile) {
  KeyCodeMap map = DefaultKeyCodeMap();
  for (int k = 0; k < kKeyCount; ++k) {
    const ButtonInfo& button = profile.buttons[k];
    if (button.bySelFunc == 0) continue;
    const auto position = MatrixPosition(k);
    const auto code = KeyCodeForButton(button);
    // A key is changed only when it has a matrix position and its function yields a code;
    // otherwise the default entry stays.
    if (position && code) map[static_cast<std::size_t>(*position)] = *code;
  }
  return map;
}

MacroBlock BuildMacroBlock(const MacroInfo& macro) {
  MacroBlock block{};
  // Big-endian: repeat 0x0102 gives bytes 01 02.
  block[0] = static_cast<std::uint8_t>(macro.repeat >> 8);
  block[1] = static_cast<std::uint8_t>(macro.repeat & 0xFF);
  // Each event takes three bytes from offset 2. Bytes past the last event stay zero because block
  // is value-initialized.
  std::size_t at = 2;
  for (const MacroEvent& event : macro.events) {
    block[at++] = event.attributeH;
    block[at++] = event.attributeL;
    block[at++] = event.map;
  }
  return block;
}

}  // namespace qm::device
