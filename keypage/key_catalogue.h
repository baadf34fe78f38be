// The vocabularies the page and its dialogs use for keys and key functions:
// the function kinds and function codes stored in a key's ButtonInfo, the
// keyboard's key codes, Windows virtual keys and display names, with the
// tables that translate between them.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard/keyboard_layout.h"
#include "storage/xml_document.h"

namespace qm {

// ---- Function kinds (ButtonInfo::bySelFunc) ----
inline constexpr std::uint8_t kKindDefault = 0x00;
inline constexpr std::uint8_t kKindDisabled = 0x51;
inline constexpr std::uint8_t kKindMacro = 0x52;
inline constexpr std::uint8_t kKindProfileSwitch = 0x53;
inline constexpr std::uint8_t kKindLaunchProgram = 0x54;
inline constexpr std::uint8_t kKindMouse = 0x55;
inline constexpr std::uint8_t kKindKeyboard = 0x56;
inline constexpr std::uint8_t kKindMedia = 0x57;
inline constexpr std::uint8_t kKindWindows = 0x58;

// ---- Function codes (ButtonInfo::byBtnFun) ----
inline constexpr std::uint32_t kFuncModeSwitch1 = 0x101;
inline constexpr std::uint32_t kFuncModeSwitch2 = 0x102;
inline constexpr std::uint32_t kFuncModeSwitch3 = 0x103;
inline constexpr std::uint32_t kFuncModeSwitchCycle = 0x104;
inline constexpr std::uint32_t kFuncModeSwitchUp = 0x105;
inline constexpr std::uint32_t kFuncModeSwitchDown = 0x106;
inline constexpr std::uint32_t kFuncModeSwitchEx1 = 0x107;
inline constexpr std::uint32_t kFuncModeSwitchEx2 = 0x108;
inline constexpr std::uint32_t kFuncModeSwitchEx3 = 0x109;
inline constexpr std::uint32_t kFuncLaunchProgram = 0x180;
inline constexpr std::uint32_t kFuncSniper = 0x190;
inline constexpr std::uint32_t kFuncDpiSwitch1 = 0x191;  // to 0x197 for steps 1 to 7
inline constexpr std::uint32_t kFuncLeftClick = 0x1A1;
inline constexpr std::uint32_t kFuncRightClick = 0x1A2;
inline constexpr std::uint32_t kFuncWheelClick = 0x1A3;
inline constexpr std::uint32_t kFuncDoubleClick = 0x1A4;
inline constexpr std::uint32_t kFuncBackward = 0x1A5;
inline constexpr std::uint32_t kFuncScrollUp = 0x1A7;
inline constexpr std::uint32_t kFuncScrollDown = 0x1A8;
inline constexpr std::uint32_t kFuncForward = 0x1E8;
inline constexpr std::uint32_t kFuncMediaPlayer = 0x1C0;
inline constexpr std::uint32_t kFuncVolumeUp = 0x1C1;
inline constexpr std::uint32_t kFuncVolumeDown = 0x1C2;
inline constexpr std::uint32_t kFuncMute = 0x1C3;
inline constexpr std::uint32_t kFuncPlayPause = 0x1C4;
inline constexpr std::uint32_t kFuncPreviousTrack = 0x1C5;
inline constexpr std::uint32_t kFuncNextTrack = 0x1C6;
inline constexpr std::uint32_t kFuncStop = 0x1C7;
inline constexpr std::uint32_t kFuncSingleKey = 0x1D1;
inline constexpr std::uint32_t kFuncSingleKeyAlt = 0x1D2;
inline constexpr std::uint32_t kFuncDisable = 0x1D3;
inline constexpr std::uint32_t kFuncWindowsDesktop = 0x1E1;
inline constexpr std::uint32_t kFuncWindowsCalculator = 0x1E2;
inline constexpr std::uint32_t kFuncWindowsZoomIn = 0x1E3;
inline constexpr std::uint32_t kFuncWindowsZoomOut = 0x1E4;
inline constexpr std::uint32_t kFuncWindowsMyComputer = 0x1E5;
inline constexpr std::uint32_t kFuncWindowsMail = 0x1E6;
inline constexpr std::uint32_t kFuncWindowsWebHome = 0x1E7;
inline constexpr std::uint32_t kFuncMacro = 0x200;

// Where the display text of a kind or function code lives in Strings.xml.
struct FunctionEntry {
  std::uint32_t code;
  std::u16string_view section;
  std::u16string_view key;
};

// The nine function kinds, then every function code, in that order.
std::span<const FunctionEntry> FunctionEntries();

// The display text of a function kind or function code from the string
// document (so it follows the language); empty for an unknown code.
std::u16string FunctionName(XmlDocument& strings, std::uint32_t code);

// ---- Key codes ----

// One record of the key code table: the keyboard's key code, its Windows
// virtual key, its scan code and its scan code prefix (0 or 0xE0).
struct KeyCodeRecord {
  std::uint8_t code;
  std::uint8_t vk;
  std::uint8_t scan;
  std::uint8_t prefix;
  bool operator==(const KeyCodeRecord&) const = default;
};

// All 181 records in table order. Some codes appear twice (51, 53, 57); every
// lookup takes the first record that matches.
std::span<const KeyCodeRecord> KeyCodeRecords();
// The first record of a key code, or nullptr.
const KeyCodeRecord* FindKeyCode(std::uint32_t code);

// The keyboard's key code for a virtual key on a layout, or 0.
std::uint8_t VkToKeyCode(std::uint32_t vk, const keyboard::KeyboardLayout& layout);
std::uint8_t VkToKeyCode(std::uint32_t vk);  // the current layout
// The virtual key of a key code on a layout, or 0.
std::uint32_t KeyCodeToVk(std::uint32_t code, const keyboard::KeyboardLayout& layout);
std::uint32_t KeyCodeToVk(std::uint32_t code);  // the current layout

// ---- The page's key buttons ----

inline constexpr int kKeyRows = 6;      // row 0 function row ... row 5 bottom row
inline constexpr int kKeyColumns = 23;  // left to right
inline constexpr int kKeyButtonCount = 111;

using KeyMatrix = std::array<std::array<std::uint8_t, kKeyColumns>, kKeyRows>;
struct MatrixCell {
  std::uint8_t row;
  std::uint8_t column;
};

// The key codes of the keyboard, by row and column.
const KeyMatrix& KeyCodeMatrix();
// Where key button 1..111 sits in the matrix.
MatrixCell KeyButtonCell(int button);
// The key code of key button 1..111; 0 for any other number.
std::uint8_t KeyButtonCode(int button);

// ---- Display names ----

// The key-name document, table.xml: section "KEYTABLE" with entries
// "CODE_%02x" of a virtual key or mouse message and the key's name.
class KeyNameTable {
 public:
  // Reads the file; one that cannot be read gives a table without names.
  explicit KeyNameTable(const std::string& path);
  // The name of a virtual key or mouse message; empty when there is none.
  std::u16string Entry(std::uint32_t value) const;

 private:
  mutable std::mutex mutex_;  // lookups move the document's position
  mutable XmlDocument document_;
};

// The key-name document of a file, read on its first use and kept for the
// life of the process.
const KeyNameTable& KeyNameTableAt(const std::string& path);
// The same for "table.xml" of a library folder (ending with '/').
const KeyNameTable& LibraryKeyNames(const std::string& libraryFolder);

// Mouse button messages that have display names of their own.
inline constexpr std::uint32_t kMouseLeftDown = 0x201;
inline constexpr std::uint32_t kMouseRightDown = 0x204;
inline constexpr std::uint32_t kMouseMiddleDown = 0x207;

// The display name of a virtual key or mouse button message: the key table's
// name for the named keys ("VK:" and the value in hex when it has none),
// LayoutKeyName for every other value.
std::u16string KeyDisplayName(const KeyNameTable& names, std::uint32_t value,
                              const keyboard::KeyboardLayout& layout);
std::u16string KeyDisplayName(const KeyNameTable& names, std::uint32_t value);

// The character the virtual key types on the layout (upper case, as with
// Caps Lock on), else the key table's name, else the value in hex. A name
// containing "VK:" is kept as it is.
std::u16string LayoutKeyName(const KeyNameTable& names, std::uint32_t vk,
                             const keyboard::KeyboardLayout& layout);
std::u16string LayoutKeyName(const KeyNameTable& names, std::uint32_t vk);

// The ASCII name of a key position number (the low byte counts); empty for
// a number without a name.
std::u16string PositionName(std::uint32_t position);

}  // namespace qm
