// What a profile becomes on the keyboard: the key code map built from the
// keys' functions, and the keyboard's form of a macro.
#pragma once

#include "agent/protocol/device_reports.h"
#include "agent/protocol/key_matrix.h"
#include "storage/records.h"

namespace qm::device {

// Function values with a code of their own in the key code map.
inline constexpr std::int32_t kMacroFunction = 0x200;  // the key plays its macro
inline constexpr std::int32_t kSingleKeyFunction = 0x1D1;

// The default key code map with the code of every key whose function was
// chosen (bySelFunc not 0) put at its matrix position.
KeyCodeMap BuildKeyCodeMap(const ProfileSettings& profile);

// The code of one key's function, or nullopt when the key keeps its default.
std::optional<std::uint8_t> KeyCodeForButton(const ButtonInfo& button);

// Repeat value (high byte first), the 80 events as attributeH, attributeL,
// map, and four zeros.
MacroBlock BuildMacroBlock(const MacroInfo& macro);

}  // namespace qm::device
