// The 8-byte output reports the keyboard understands: commands on the command
// interface and the data reports that carry the key code map and the macro
// blocks in 6-byte chunks. Builders make them; ParseOutputReport reads one back
// (the simulated keyboard and the tests use it).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "agent/protocol/key_matrix.h"
#include "storage/records.h"

namespace qm::device {

using Report = std::array<std::uint8_t, 8>;

// The keyboard's HID interfaces: usages 1..5 on the vendor usage page. Usages
// 1 and 5 are opened but never written.
inline constexpr std::uint16_t kVendorUsagePage = 0xFF00;
inline constexpr std::uint16_t kCommandUsage = 2;  // every command, first byte 0A
inline constexpr std::uint16_t kKeyCodeUsage = 3;  // key code map data, first byte 0B
inline constexpr std::uint16_t kMacroUsage = 4;    // macro data, first byte 0C
inline constexpr std::uint16_t kFirstUsage = 1;
inline constexpr std::uint16_t kLastUsage = 5;

inline constexpr std::uint8_t kCommandByte = 0x0A;
inline constexpr std::uint8_t kKeyCodeDataByte = 0x0B;
inline constexpr std::uint8_t kMacroDataByte = 0x0C;

inline constexpr int kChunkSize = 6;  // payload bytes of one data report
inline constexpr int kKeyCodeChunkCount = kMatrixSize / kChunkSize;  // 23
inline constexpr int kMacroBlockSize = 246;
inline constexpr int kMacroChunkCount = kMacroBlockSize / kChunkSize;  // 41

// One macro in the keyboard's form: repeat value, 80 events of 3 bytes, 4 zeros.
using MacroBlock = std::array<std::uint8_t, kMacroBlockSize>;

// 0A 03 01: sent before lighting writes and before a profile switch.
Report LightingPrepareCommand();
// 0A 04 01: the key code map follows on the key code interface.
Report KeyCodeMapCommand();
// 0A 05 01 P 01 with P = position + 1: a macro block for that key follows on
// the macro interface.
Report MacroCommand(int position);
// 0A 0A E B S T: effect, brightness, speed, and the colour type for the
// effects that have one (7 for the others).
Report LightingEffectCommand(const LightingInfo& lighting);
// 0A 0B I 04 R G B: the colour of effect 16 for a profile index.
Report EffectColorCommand(int profileIndex, std::uint32_t colour);
// 0A 0C I P R G B: one key's colour for effect 19.
Report KeyColorCommand(int profileIndex, int position, std::uint32_t colour);
// 0A 0F: sent before a profile that the user has reset.
Report ResetCommand();

// Data report n (1-based) of a chunked block: kind byte, n, six bytes of the
// block from 6 * (n - 1).
std::array<Report, kKeyCodeChunkCount> KeyCodeMapReports(const KeyCodeMap& map);
std::array<Report, kMacroChunkCount> MacroBlockReports(const MacroBlock& block);

// Whether the lighting effect carries its own colour type in 0A 0A.
bool EffectHasColorType(std::uint8_t effect);

// What one output report asks of the keyboard.
enum class ReportKind {
  Unknown,
  LightingPrepare,
  KeyCodeMapStart,
  MacroStart,
  LightingEffect,
  EffectColor,
  KeyColor,
  Reset,
  KeyCodeMapData,
  MacroData,
};

struct ParsedReport {
  ReportKind kind = ReportKind::Unknown;
  int profileIndex = 0;  // EffectColor, KeyColor
  int position = 0;      // MacroStart (the key's position), KeyColor
  int chunk = 0;         // data reports: 1-based chunk number
  std::uint8_t effect = 0, brightness = 0, speed = 0, colorType = 0;  // LightingEffect
  std::array<std::uint8_t, 3> rgb{};                                  // EffectColor, KeyColor
  std::array<std::uint8_t, kChunkSize> data{};                        // data reports
};

// Reads a report written to the interface of that usage. Anything that is not
// exactly one of the reports above (wrong interface, unknown command, chunk
// number out of range, stray non-zero bytes) is Unknown.
ParsedReport ParseOutputReport(std::uint16_t usage, const Report& report);

// "0a 03 01 00 00 00 00 00"
std::string HexText(const std::uint8_t* bytes, std::size_t length);

}  // namespace qm::device
