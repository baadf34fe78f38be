/*
 * Holds the catalogue's tables and the lookups over them: display-text entries for function kinds
 * and codes, the keyboard's key code records, and the translation both ways between key codes and
 * virtual keys. Every lookup is a linear scan that stops at the first match, so table order
 * settles duplicates. Translation goes through the layout's scan codes and falls back to the
 * table's own virtual keys when the layout gives nothing or the code is in a fixed range.
 */
#include "keypage/key_catalogue.h"

#include <algorithm>
#include <array>

#include "controls/skin/skin_value.h"

namespace qm {
namespace {

// Function kinds take their text from this section; of the function codes only kFuncDisable does
// too.
constexpr std::u16string_view kAdvance = u"FUNC_ADVANCE";
// Every other function code takes its text from this section.
constexpr std::u16string_view kString = u"FUNC_STRING";

// The size is written as kinds plus codes, 9 + 45; one initializer too many fails to compile,
// while one too few would leave a trailing entry with code 0 and empty strings.
constexpr std::array<FunctionEntry, 9 + 45> kFunctions = {{
    {kKindDefault, kAdvance, u"DEFAULT"},
    {kKindDisabled, kAdvance, u"DISABLE"},
    {kKindMacro, kAdvance, u"MACRO"},
    {kKindProfileSwitch, kAdvance, u"PROFILE_SWITCH"},
    {kKindLaunchProgram, kAdvance, u"LAUNCH_PROGRAM"},
    {kKindMouse, kAdvance, u"MOUSE_FUNC"},
    {kKindKeyboard, kAdvance, u"KEYBOARD_FUNC"},
    {kKindMedia, kAdvance, u"MEDIA_FUNC"},
    {kKindWindows, kAdvance, u"WINDOWS_FUNC"},

    {kFuncModeSwitch1, kString, u"MODE_SWITCH1"},
    {kFuncModeSwitch2, kString, u"MODE_SWITCH2"},
    {kFuncModeSwitch3, kString, u"MODE_SWITCH3"},
    {kFuncModeSwitchCycle, kString, u"MODE_SWITCH_CYCLE"},
    {kFuncModeSwitchUp, kString, u"MODE_SWITCH_UP"},
    {kFuncModeSwitchDown, kString, u"MODE_SWITCH_DOWN"},
    {kFuncModeSwitchEx1, kString, u"MODE_SWITCHEX1"},
    {kFuncModeSwitchEx2, kString, u"MODE_SWITCHEX2"},
    {kFuncModeSwitchEx3, kString, u"MODE_SWITCHEX3"},
    {kFuncLaunchProgram, kString, u"LAUNCH_PROGRAM_FUNC"},
    {kFuncSniper, kString, u"MODE_SNIPER1"},
    {kFuncDpiSwitch1 + 0, kString, u"MODE_DPISWITCH1"},
    {kFuncDpiSwitch1 + 1, kString, u"MODE_DPISWITCH2"},
    {kFuncDpiSwitch1 + 2, kString, u"MODE_DPISWITCH3"},
    {kFuncDpiSwitch1 + 3, kString, u"MODE_DPISWITCH4"},
    {kFuncDpiSwitch1 + 4, kString, u"MODE_DPISWITCH5"},
    {kFuncDpiSwitch1 + 5, kString, u"MODE_DPISWITCH6"},
    {kFuncDpiSwitch1 + 6, kString, u"MODE_DPISWITCH7"},
    {kFuncSingleKey, kString, u"SINGLE_KEY"},
    {kFuncSingleKeyAlt, kString, u"SINGLE_KEY"},
    {kFuncDisable, kAdvance, u"DISABLE"},
    {kFuncMacro, kString, u"MACRO"},
    {kFuncLeftClick, kString, u"LEFT_CLICK"},
    {kFuncRightClick, kString, u"RIGHT_CLICK"},
    {kFuncWheelClick, kString, u"WHEEL_CLICK"},
    {kFuncDoubleClick, kString, u"DOUBLE_CLICK"},
    {kFuncBackward, kString, u"BACKWRARD"},
    {kFuncScrollUp, kString, u"SCROLL_UP"},
    {kFuncScrollDown, kString, u"SCROLL_DOWN"},
    {kFuncForward, kString, u"FORWARD"},
    {kFuncMediaPlayer, kString, u"MEDIAPLAYER"},
    {kFuncVolumeUp, kString, u"VOLUMN_UP"},
    {kFuncVolumeDown, kString, u"VOLUMN_DOWN"},
    {kFuncMute, kString, u"MUTE"},
    {kFuncPlayPause, kString, u"PLAY_PAUSE"},
    {kFuncPreviousTrack, kString, u"PREVIOUS_TRACK"},
    {kFuncNextTrack, kString, u"NEXT_TRACK"},
    {kFuncStop, kString, u"STOP"},
    {kFuncWindowsDesktop, kString, u"WINDOWS_DESKTOP"},
    {kFuncWindowsCalculator, kString, u"WINDOWS_CALCULATOR"},
    {kFuncWindowsZoomIn, kString, u"WINDOWS_ZOOM_IN"},
    {kFuncWindowsZoomOut, kString, u"WINDOWS_ZOOM_OUT"},
    {kFuncWindowsMyComputer, kString, u"WINDOWS_MYCOMPUTER"},
    {kFuncWindowsMail, kString, u"WINDOWS_MAIL"},
    {kFuncWindowsWebHome, kString, u"WINDOWS_WEBHOME"},
}};

// The key code table, in the keyboard vendor's order; the order decides
// which record a lookup finds.
constexpr KeyCodeRecord kKeyCodes[] = {
    {4, 0x41, 0x1E, 0},      {5, 0x42, 0x30, 0},      {6, 0x43, 0x2E, 0},
    {7, 0x44, 0x20, 0},      {8, 0x45, 0x12, 0},      {9, 0x46, 0x21, 0},
    {10, 0x47, 0x22, 0},     {11, 0x48, 0x23, 0},     {12, 0x49, 0x17, 0},
    {13, 0x4A, 0x24, 0},     {14, 0x4B, 0x25, 0},     {15, 0x4C, 0x26, 0},
    {16, 0x4D, 0x32, 0},     {17, 0x4E, 0x31, 0},     {18, 0x4F, 0x18, 0},
    {19, 0x50, 0x19, 0},     {20, 0x51, 0x10, 0},     {21, 0x52, 0x13, 0},
    {22, 0x53, 0x1F, 0},     {23, 0x54, 0x14, 0},     {24, 0x55, 0x16, 0},
    {25, 0x56, 0x2F, 0},     {26, 0x57, 0x11, 0},     {27, 0x58, 0x2D, 0},
    {28, 0x59, 0x15, 0},     {29, 0x5A, 0x2C, 0},     {30, 0x31, 0x02, 0},
    {31, 0x32, 0x03, 0},     {32, 0x33, 0x04, 0},     {33, 0x34, 0x05, 0},
    {34, 0x35, 0x06, 0},     {35, 0x36, 0x07, 0},     {36, 0x37, 0x08, 0},
    {37, 0x38, 0x09, 0},     {38, 0x39, 0x0A, 0},     {39, 0x30, 0x0B, 0},
    {40, 0x0D, 0x1C, 0},     {41, 0x1B, 0x01, 0},     {42, 0x08, 0x0E, 0},
    {43, 0x09, 0x0F, 0},     {44, 0x20, 0x39, 0},     {45, 0xBD, 0x0C, 0},
    {46, 0xBB, 0x0D, 0},     {47, 0xDB, 0x1A, 0},     {48, 0xDD, 0x1B, 0},
    {49, 0xDC, 0x2B, 0},     {51, 0xBA, 0x27, 0},     {52, 0xDE, 0x28, 0},
    {53, 0xC0, 0x29, 0},     {54, 0xBC, 0x33, 0},     {55, 0xBE, 0x34, 0},
    {56, 0xBF, 0x35, 0},     {57, 0x14, 0x3A, 0},     {58, 0x70, 0x3B, 0},
    {59, 0x71, 0x3C, 0},     {60, 0x72, 0x3D, 0},     {61, 0x73, 0x3E, 0},
    {62, 0x74, 0x3F, 0},     {63, 0x75, 0x40, 0},     {64, 0x76, 0x41, 0},
    {65, 0x77, 0x42, 0},     {66, 0x78, 0x43, 0},     {67, 0x79, 0x44, 0},
    {68, 0x7A, 0x57, 0},     {69, 0x7B, 0x58, 0},     {70, 0x2C, 0x54, 0},
    {71, 0x91, 0x46, 0},     {85, 0x6A, 0x37, 0},     {86, 0x6D, 0x4A, 0},
    {87, 0x6B, 0x4E, 0},     {89, 0x61, 0x4F, 0},     {90, 0x62, 0x50, 0},
    {91, 0x63, 0x51, 0},     {92, 0x64, 0x4B, 0},     {93, 0x65, 0x4C, 0},
    {94, 0x66, 0x4D, 0},     {95, 0x67, 0x47, 0},     {96, 0x68, 0x48, 0},
    {97, 0x69, 0x49, 0},     {98, 0x60, 0x52, 0},     {99, 0x6E, 0x53, 0},
    {103, 0x00, 0x00, 0},    {104, 0x7C, 0x64, 0},    {105, 0x7D, 0x65, 0},
    {106, 0x7E, 0x66, 0},    {107, 0x7F, 0x67, 0},    {108, 0x80, 0x68, 0},
    {109, 0x81, 0x69, 0},    {110, 0x82, 0x6A, 0},    {111, 0x83, 0x6B, 0},
    {112, 0x84, 0x6C, 0},    {113, 0x85, 0x6D, 0},    {114, 0x86, 0x6E, 0},
    {115, 0x87, 0x76, 0},    {116, 0x00, 0x00, 0},    {117, 0x00, 0x00, 0},
    {118, 0x00, 0x00, 0},    {119, 0x00, 0x00, 0},    {120, 0x00, 0x00, 0},
    {121, 0x00, 0x00, 0},    {122, 0x00, 0x00, 0},    {123, 0x00, 0x00, 0},
    {124, 0x00, 0x00, 0},    {125, 0x00, 0x00, 0},    {126, 0x00, 0x00, 0},
    {127, 0x00, 0x00, 0},    {128, 0x00, 0x00, 0},    {129, 0x00, 0x00, 0},
    {130, 0x00, 0x00, 0},    {131, 0x00, 0x00, 0},    {132, 0x00, 0x00, 0},
    {134, 0x00, 0x00, 0},    {140, 0x00, 0x00, 0},    {141, 0x00, 0x00, 0},
    {142, 0x00, 0x00, 0},    {143, 0x00, 0x00, 0},    {224, 0xA2, 0x1D, 0},
    {225, 0xA0, 0x2A, 0},    {226, 0xA4, 0x38, 0},    {229, 0xA1, 0x36, 0},
    {156, 0x0C, 0x4C, 0},    {88, 0x6C, 0x75, 0},     {228, 0xA3, 0x1D, 0xE0},
    {84, 0x6F, 0x35, 0xE0},  {230, 0xA5, 0x38, 0xE0}, {74, 0x24, 0x47, 0xE0},
    {82, 0x26, 0x48, 0xE0},  {75, 0x21, 0x49, 0xE0},  {80, 0x25, 0x4B, 0xE0},
    {79, 0x27, 0x4D, 0xE0},  {77, 0x23, 0x4F, 0xE0},  {81, 0x28, 0x50, 0xE0},
    {78, 0x22, 0x51, 0xE0},  {73, 0x2D, 0x52, 0xE0},  {76, 0x2E, 0x53, 0xE0},
    {227, 0x5B, 0x5B, 0xE0}, {231, 0x5C, 0x5C, 0xE0}, {101, 0x5D, 0x5D, 0xE0},
    {102, 0x00, 0x5E, 0xE0}, {206, 0x01, 0xA6, 0},    {207, 0x02, 0xA7, 0},
    {208, 0x04, 0xA8, 0},    {211, 0xA9, 0xA9, 0},    {212, 0xAA, 0xAA, 0},
    {83, 0x90, 0x45, 0},     {72, 0x13, 0x45, 0},     {136, 0x88, 0x00, 0},
    {137, 0x3C, 0x00, 0},    {138, 0x97, 0x00, 0},    {139, 0x98, 0x00, 0},
    {53, 0xF3, 0x41, 0},     {57, 0xF0, 0x3A, 0},     {145, 0xE9, 0xE9, 0},
    {144, 0xFF, 0xFF, 0},    {50, 0xF4, 0xF4, 0},     {51, 0xF5, 0xF5, 0},
    {100, 0xF6, 0xF6, 0},    {135, 0xF7, 0xF7, 0},    {133, 0xF8, 0xF8, 0},
    {180, 0xE0, 0xE0, 0},    {181, 0xE1, 0xE1, 0},    {182, 0xE2, 0xE2, 0},
    {183, 0xE3, 0xE3, 0},    {184, 0xE4, 0xE4, 0},    {185, 0xE5, 0xE5, 0},
    {164, 0xE8, 0xE8, 0},    {170, 0xE9, 0xE9, 0},    {171, 0xEA, 0xEA, 0},
    {169, 0xEB, 0xEB, 0},    {166, 0xEC, 0xEC, 0},    {168, 0xED, 0xED, 0},
    {167, 0xEE, 0xEE, 0},    {165, 0xEF, 0xEF, 0},    {250, 0xFA, 0xFA, 0},
    {188, 0xF8, 0xF8, 0},    {187, 0xF9, 0xF9, 0},    {190, 0xCB, 0xCB, 0},
    {192, 0xCC, 0xCC, 0},    {191, 0xCD, 0xCD, 0},    {195, 0xCE, 0xCE, 0},
    {196, 0xCF, 0xCF, 0},
};

// Both bounds are inclusive; a single code is written as a range of one, such as {72, 72}.
struct Range {
  std::uint32_t low;
  std::uint32_t high;
};

// True when value lies within any range, ends included; an empty span gives false.
bool InRanges(std::span<const Range> ranges, std::uint32_t value) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [value](const Range& r) { return value >= r.low && value <= r.high; });
}

// Key codes whose virtual key is the record's own, never the layout's.
constexpr Range kFixedVkCodes[] = {
    {0, 0},     {50, 51},   {72, 72},   {88, 100},  {133, 133}, {135, 135}, {144, 145},
    {164, 171}, {176, 181}, {183, 185}, {187, 192}, {195, 196}, {219, 219}, {221, 222},
    {228, 235}, {241, 241}, {243, 243}, {250, 250}, {255, 255},
};

// Virtual keys that have an extended form on every layout: the navigation
// keys, which share their scan codes with the keypad, and Clear.
bool IsNavigationVk(std::uint32_t vk) {
  return vk == 0x0C || (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E;
}

}  // namespace

// A view over the static table, so it stays valid for the life of the program.
std::span<const FunctionEntry> FunctionEntries() {
  return kFunctions;
}

// Scans kinds and codes alike; kind values (0x00, 0x51 to 0x58) and code values (0x101 and up)
// never overlap, so a code finds only its own entry. kFuncSingleKey and kFuncSingleKeyAlt share
// the SINGLE_KEY key and so show the same text.
std::u16string FunctionName(XmlDocument& strings, std::uint32_t code) {
  for (const FunctionEntry& entry : kFunctions) {
    if (entry.code == code) return SkinValue(strings, entry.section, entry.key);
  }
  return {};
}

std::span<const KeyCodeRecord> KeyCodeRecords() {
  return kKeyCodes;
}

// First match in table order: code 51 is listed with virtual key 0xBA and later with 0xF5, and
// this returns the 0xBA record; the later one is reached only by scanning KeyCodeRecords.
const KeyCodeRecord* FindKeyCode(std::uint32_t code) {
  for (const KeyCodeRecord& record : kKeyCodes) {
    if (record.code == code) return &record;
  }
  return nullptr;
}

// Maps vk to a scan code through the layout, then finds the table record with that scan code,
// choosing between plain and E0 records by their order in the table, not by the prefix field.
std::uint8_t VkToKeyCode(std::uint32_t vk, const keyboard::KeyboardLayout& layout) {
  const std::uint8_t scan = layout.VkToScan(vk);
  // A vk the layout has no scan code for is looked up among the table's own virtual keys; the
  // first match wins, so a vk of 0 would match code 103, the first record listing 0x00.
  if (scan == 0) {
    for (const KeyCodeRecord& record : kKeyCodes) {
      if (record.vk == vk) return record.code;
    }
    return 0;
  }
  // The key counts as extended when the layout maps the E0 form of the scan code back to the same
  // vk, or when vk is a navigation key or Clear, whatever the layout says.
  const bool extended =
      layout.ScanToVk(keyboard::kExtendedPrefix | scan) == vk || IsNavigationVk(vk);
  // The record with the E0 prefix follows the plain one of the same scan code.
  const KeyCodeRecord* last = nullptr;
  // A plain key returns the first record with its scan code; an extended key skips that one and
  // returns the second. For scan 0x1D the plain search gives code 224 and the extended one gives
  // code 228.
  for (const KeyCodeRecord& record : kKeyCodes) {
    if (record.scan != scan) continue;
    if (!extended || last != nullptr) return record.code;
    last = &record;
  }
  // An extended key with a single record: that record is the key itself
  // (Enter, the Windows keys), unless it belongs to another key that merely
  // shares the scan code, as the letter D does with the Mute key (E0 20).
  return (last != nullptr && last->vk == vk) ? last->code : 0;
}

// CurrentLayout must return a non-null layout here, since the result is dereferenced directly.
std::uint8_t VkToKeyCode(std::uint32_t vk) {
  return VkToKeyCode(vk, *keyboard::CurrentLayout());
}

// Gives the virtual key the layout assigns to the code's scan code, except for fixed codes, which
// keep the table's vk.
std::uint32_t KeyCodeToVk(std::uint32_t code, const keyboard::KeyboardLayout& layout) {
  const KeyCodeRecord* found = FindKeyCode(code);
  // An unknown code continues with a value-initialised record, so scan, prefix and vk are all 0
  // below.
  const KeyCodeRecord record = found ? *found : KeyCodeRecord{};
  // Fixed codes return the first record's vk without asking the layout: code 50 gives 0xF4, and
  // code 51 gives 0xBA because FindKeyCode stops at the earlier record.
  if (InRanges(kFixedVkCodes, code)) return record.vk;
  // E0 records ask the layout for the extended scan code, so code 228 looks up kExtendedPrefix |
  // 0x1D rather than the plain 0x1D that code 224 uses.
  const std::uint16_t scan =
      record.prefix == 0xE0 ? static_cast<std::uint16_t>(keyboard::kExtendedPrefix | record.scan)
                            : record.scan;
  const std::uint8_t vk = layout.ScanToVk(scan);
  // The layout's answer wins over the table's vk whenever it is non-zero.
  if (vk != 0) return vk;
  // Without a layout mapping, only navigation keys, Clear and the virtual keys 0x5B and 0x5C fall
  // back to the table; any other code gives 0.
  return (IsNavigationVk(record.vk) || record.vk == 0x5B || record.vk == 0x5C) ? record.vk : 0;
}

// Same as above on the layout CurrentLayout returns, which must not be null.
std::uint32_t KeyCodeToVk(std::uint32_t code) {
  return KeyCodeToVk(code, *keyboard::CurrentLayout());
}

}  // namespace qm
