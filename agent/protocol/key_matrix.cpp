/*
 * Maps the settings' key indices to the keyboard's matrix positions and holds the fixed code
 * tables sent to the keyboard. The positions come from kKeyRuns: each run gives a block of
 * consecutive key indices in one row. They are expanded into a flat array the first time
 * MatrixPosition is called. kFunctionCodes pairs function values with device codes and is searched
 * linearly in both directions.
 */
#include "agent/protocol/key_matrix.h"

#include <utility>

namespace qm::device {

namespace {

// The longest run, rows 1 and 2, has 21 keys. Shorter runs leave the rest of columns zero.
constexpr int kMaxRunLength = 21;

// Covers key indices firstKey .. firstKey + count - 1, all in row. The i-th key of the run sits at
// columns[i].
struct KeyRun {
  int firstKey;
  int row;
  int count;
  int columns[kMaxRunLength];  // in key index order
};

// The keys of each row in key index order, then the keys that were added to
// the layout later, each at its own place.
const KeyRun kKeyRuns[] = {
    {0, 0, 16, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18}},
    {16, 1, 21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22}},
    {37, 2, 21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22}},
    {58, 3, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 19, 20, 21}},
    {74, 4, 17, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17, 19, 20, 21, 22}},
    {91, 5, 13, {1, 2, 3, 6, 9, 10, 11, 13, 16, 17, 18, 19, 21}},
    {104, 3, 1, {13}},
    {105, 4, 2, {2, 13}},
    {107, 3, 1, {22}},
    {108, 1, 1, {14}},
    {109, 4, 1, {16}},
    {110, 0, 1, {0}},
};

std::array<int, 111> BuildPositions() {
  std::array<int, 111> positions{};
  for (const KeyRun& run : kKeyRuns) {
    int key = run.firstKey;
    for (int i = 0; i < run.count; ++i) {
      // For example key 16, the first of row 1's run, gets 1 * 23 + 1 = 24. Key 105 gets 4 * 23 +
      // 2 = 94. Key 110 gets 0.
      positions[static_cast<std::size_t>(key++)] = run.row * kMatrixColumns + run.columns[i];
    }
  }
  return positions;
}

// Function value first, device code second. No two pairs share a function value or a device code,
// so each lookup finds at most one match.
const std::pair<std::int32_t, std::uint8_t> kFunctionCodes[] = {
    {0x180, 0xFE}, {0x1A5, 0xD3}, {0x1E8, 0xD4}, {0x1C0, 0xB0}, {0x1C4, 0xA7},
    {0x1C7, 0xA5}, {0x1C5, 0xA6}, {0x1C6, 0xA8}, {0x1C1, 0xAB}, {0x1C2, 0xAA},
    {0x1C3, 0xA9}, {0x1E2, 0xB8}, {0x1E5, 0xB9}, {0x1E7, 0xBB},
};

// 138 entries in row-major order, 23 per row, so the code at matrix position p is entry p.
constexpr KeyCodeMap kDefaultKeyCodeMap = {
    // row 0
    0x00,
    0x29,
    0x00,
    0x3A,
    0x3B,
    0x3C,
    0x3D,
    0x3E,
    0x3F,
    0x40,
    0x41,
    0x42,
    0x43,
    0x44,
    0x00,
    0x45,
    0x46,
    0x47,
    0x48,
    0x00,
    0x00,
    0x00,
    0x00,
    // row 1
    0x00,
    0x35,
    0x1E,
    0x1F,
    0x20,
    0x21,
    0x22,
    0x23,
    0x24,
    0x25,
    0x26,
    0x27,
    0x2D,
    0x2E,
    0x00,
    0x2A,
    0x49,
    0x4A,
    0x4B,
    0x53,
    0x54,
    0x55,
    0x56,
    // row 2
    0x00,
    0x2B,
    0x14,
    0x1A,
    0x08,
    0x15,
    0x17,
    0x1C,
    0x18,
    0x0C,
    0x12,
    0x13,
    0x2F,
    0x30,
    0x00,
    0x31,
    0x4C,
    0x4D,
    0x4E,
    0x5F,
    0x60,
    0x61,
    0x57,
    // row 3
    0x00,
    0x39,
    0x04,
    0x16,
    0x07,
    0x09,
    0x0A,
    0x0B,
    0x0D,
    0x0E,
    0x0F,
    0x33,
    0x34,
    0x32,
    0x00,
    0x28,
    0x00,
    0x00,
    0x00,
    0x5C,
    0x5D,
    0x5E,
    0x85,
    // row 4
    0x00,
    0xE1,
    0x64,
    0x1D,
    0x1B,
    0x06,
    0x19,
    0x05,
    0x11,
    0x10,
    0x36,
    0x37,
    0x38,
    0x87,
    0x00,
    0xE5,
    0x00,
    0x52,
    0x00,
    0x59,
    0x5A,
    0x5B,
    0x58,
    // row 5
    0x00,
    0xE0,
    0xE3,
    0xE2,
    0x00,
    0x00,
    0x2C,
    0x00,
    0x00,
    0xE6,
    0xAC,
    0x65,
    0x00,
    0xE4,
    0x00,
    0x00,
    0x50,
    0x51,
    0x4F,
    0x62,
    0x00,
    0x63,
    0x00,
};

}  // namespace

std::optional<int> MatrixPosition(int keyIndex) {
  // Built once on first use; C++ makes the initialization of a function-local static happen only
  // once, even with concurrent callers.
  static const std::array<int, 111> positions = BuildPositions();
  if (keyIndex < 0 || keyIndex >= static_cast<int>(positions.size())) return std::nullopt;
  return positions[static_cast<std::size_t>(keyIndex)];
}

const KeyCodeMap& DefaultKeyCodeMap() {
  return kDefaultKeyCodeMap;
}

std::optional<std::uint8_t> DeviceCodeForFunction(std::int32_t function) {
  for (const auto& [value, code] : kFunctionCodes) {
    if (value == function) return code;
  }
  return std::nullopt;
}

// The loop runs to the end instead of returning at the first hit, so a later pair would win. With
// the current table's distinct codes there is at most one hit.
std::int32_t FunctionForDeviceCode(std::uint8_t code) {
  std::int32_t found = 0;
  for (const auto& [value, deviceCode] : kFunctionCodes) {
    if (deviceCode == code) found = value;
  }
  return found;
}

}  // namespace qm::device
