/*
 * Builds the 8-byte reports and parses them back. A command is kCommandByte, a command code and up
 * to six argument bytes, padded with zeros. Data blocks are split into 6-byte chunks numbered from
 * 1. The parser checks the interface's usage and the first byte, then each command's fixed bytes,
 * and leaves anything else Unknown.
 */
#include "agent/protocol/device_reports.h"

#include <cstdio>

namespace qm::device {

namespace {

constexpr std::uint8_t kLightingPrepare = 0x03;
constexpr std::uint8_t kKeyCodeMapStart = 0x04;
constexpr std::uint8_t kMacroStart = 0x05;
constexpr std::uint8_t kLightingEffect = 0x0A;
constexpr std::uint8_t kEffectColor = 0x0B;
constexpr std::uint8_t kKeyColor = 0x0C;
constexpr std::uint8_t kReset = 0x0F;
constexpr std::uint8_t kEffectColorMarker = 0x04;
constexpr std::uint8_t kDefaultColorType = 7;

// Keeps the low eight bits, so 0x1FF becomes 0xFF and -1 becomes 0xFF.
std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

Report Command(std::uint8_t code, std::initializer_list<std::uint8_t> arguments) {
  // The brace initialiser zeroes the six bytes after the two header bytes, and at most six
  // arguments fit there.
  Report report{kCommandByte, code};
  std::size_t i = 2;
  for (std::uint8_t argument : arguments) report[i++] = argument;
  return report;
}

// Colours are 0x00BBGGRR; the keyboard takes red, green, blue.
std::array<std::uint8_t, 3> Rgb(std::uint32_t colour) {
  // Example: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
  return {Byte(static_cast<int>(colour)), Byte(static_cast<int>(colour >> 8)),
          Byte(static_cast<int>(colour >> 16))};
}

template <std::size_t Count, std::size_t Size>
std::array<Report, Count> Chunks(std::uint8_t kind, const std::array<std::uint8_t, Size>& block) {
  // The block must be exactly Count chunks: 23 x 6 = 138 bytes for the key code map, 41 x 6 = 246
  // for a macro.
  static_assert(Count * kChunkSize == Size);
  std::array<Report, Count> reports{};
  for (std::size_t n = 0; n < Count; ++n) {
    reports[n][0] = kind;
    // Chunk numbers start at 1, so chunk n carries block bytes 6(n-1) to 6n-1; chunk 2 holds bytes
    // 6..11.
    reports[n][1] = Byte(static_cast<int>(n + 1));
    for (std::size_t i = 0; i < kChunkSize; ++i) reports[n][2 + i] = block[n * kChunkSize + i];
  }
  return reports;
}

bool ZeroFrom(const Report& report, std::size_t first) {
  for (std::size_t i = first; i < report.size(); ++i) {
    if (report[i] != 0) return false;
  }
  return true;
}

ParsedReport ParseCommand(const Report& r) {
  ParsedReport parsed;
  switch (r[1]) {
    case kLightingPrepare:
      if (r[2] == 1 && ZeroFrom(r, 3)) parsed.kind = ReportKind::LightingPrepare;
      break;
    case kKeyCodeMapStart:
      if (r[2] == 1 && ZeroFrom(r, 3)) parsed.kind = ReportKind::KeyCodeMapStart;
      break;
    case kMacroStart:
      // The position byte is 1-based on the wire, so 1..kMatrixSize maps back to positions
      // 0..kMatrixSize-1.
      if (r[2] == 1 && r[3] >= 1 && r[3] <= kMatrixSize && r[4] == 1 && ZeroFrom(r, 5)) {
        parsed.kind = ReportKind::MacroStart;
        parsed.position = r[3] - 1;
      }
      break;
    case kLightingEffect:
      if (ZeroFrom(r, 6)) {
        parsed.kind = ReportKind::LightingEffect;
        parsed.effect = r[2];
        parsed.brightness = r[3];
        parsed.speed = r[4];
        parsed.colorType = r[5];
      }
      break;
    case kEffectColor:
      if (r[3] == kEffectColorMarker && r[7] == 0) {
        parsed.kind = ReportKind::EffectColor;
        parsed.profileIndex = r[2];
        parsed.rgb = {r[4], r[5], r[6]};
      }
      break;
    case kKeyColor:
      // Unlike MacroStart, the key colour's position travels 0-based, as sent.
      if (r[3] < kMatrixSize && r[7] == 0) {
        parsed.kind = ReportKind::KeyColor;
        parsed.profileIndex = r[2];
        parsed.position = r[3];
        parsed.rgb = {r[4], r[5], r[6]};
      }
      break;
    case kReset:
      if (ZeroFrom(r, 2)) parsed.kind = ReportKind::Reset;
      break;
    default:
      break;
  }
  return parsed;
}

ParsedReport ParseData(ReportKind kind, int chunkCount, const Report& r) {
  ParsedReport parsed;
  // Only the chunk number is checked, against 1..chunkCount; the six payload bytes may hold
  // anything.
  if (r[1] < 1 || r[1] > chunkCount) return parsed;
  parsed.kind = kind;
  parsed.chunk = r[1];
  for (std::size_t i = 0; i < kChunkSize; ++i) parsed.data[i] = r[2 + i];
  return parsed;
}

}  // namespace

Report LightingPrepareCommand() {
  return Command(kLightingPrepare, {1});
}

Report KeyCodeMapCommand() {
  return Command(kKeyCodeMapStart, {1});
}

Report MacroCommand(int position) {
  // Position 0 goes out as 1, which ParseCommand turns back with r[3] - 1.
  return Command(kMacroStart, {1, Byte(position + 1), 1});
}

bool EffectHasColorType(std::uint8_t effect) {
  switch (effect) {
    case 1:
    case 2:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      return true;
    default:
      return false;
  }
}

Report LightingEffectCommand(const LightingInfo& lighting) {
  const std::uint8_t colorType =
      EffectHasColorType(lighting.byLightEffect) ? lighting.byLightColorType : kDefaultColorType;
  return Command(kLightingEffect, {lighting.byLightEffect, lighting.byLightBright,
                                   lighting.byLightSpeed, colorType});
}

Report EffectColorCommand(int profileIndex, std::uint32_t colour) {
  const auto rgb = Rgb(colour);
  return Command(kEffectColor, {Byte(profileIndex), kEffectColorMarker, rgb[0], rgb[1], rgb[2]});
}

Report KeyColorCommand(int profileIndex, int position, std::uint32_t colour) {
  const auto rgb = Rgb(colour);
  return Command(kKeyColor, {Byte(profileIndex), Byte(position), rgb[0], rgb[1], rgb[2]});
}

Report ResetCommand() {
  return Command(kReset, {});
}

std::array<Report, kKeyCodeChunkCount> KeyCodeMapReports(const KeyCodeMap& map) {
  return Chunks<kKeyCodeChunkCount>(kKeyCodeDataByte, map);
}

std::array<Report, kMacroChunkCount> MacroBlockReports(const MacroBlock& block) {
  return Chunks<kMacroChunkCount>(kMacroDataByte, block);
}

ParsedReport ParseOutputReport(std::uint16_t usage, const Report& report) {
  // The usage and the first byte must agree, so a command byte written to the key code interface
  // reads as Unknown.
  if (usage == kCommandUsage && report[0] == kCommandByte) return ParseCommand(report);
  if (usage == kKeyCodeUsage && report[0] == kKeyCodeDataByte) {
    return ParseData(ReportKind::KeyCodeMapData, kKeyCodeChunkCount, report);
  }
  if (usage == kMacroUsage && report[0] == kMacroDataByte) {
    return ParseData(ReportKind::MacroData, kMacroChunkCount, report);
  }
  return {};
}

std::string HexText(const std::uint8_t* bytes, std::size_t length) {
  std::string text;
  char hex[4];
  for (std::size_t i = 0; i < length; ++i) {
    // Each byte takes two lowercase hex digits, and the 4-byte buffer leaves room for the
    // terminator.
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    if (i != 0) text.push_back(' ');
    text += hex;
  }
  return text;
}

}  // namespace qm::device
