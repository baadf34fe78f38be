/*
 * Checks the table that places each key number at a position in the key matrix, the default key
 * code map, and the two-way table between function values and device codes. The coverage test
 * checks that keys, column 0 and a fixed list of empty positions together cover the matrix with no
 * overlap, so a duplicated or misplaced entry fails it.
 */
#include "agent/protocol/key_matrix.h"

#include <gtest/gtest.h>

#include <set>

namespace qm::device {
namespace {

TEST(KeyMatrix, PositionsOfKeysAtRunBoundaries) {
  // The pairs sit where consecutive keys stop landing on consecutive positions. For example, key
  // 15 goes to 18 but key 16 jumps to 24, and from key 104 on the positions no longer climb.
  const std::pair<int, int> cases[] = {
      {0, 1},    {1, 3},     {15, 18},  {16, 24},  {36, 45},   {37, 47},   {57, 68},
      {58, 70},  {73, 90},   {74, 93},  {90, 114}, {91, 116},  {103, 136}, {104, 82},
      {105, 94}, {106, 105}, {107, 91}, {108, 37}, {109, 108}, {110, 0},
  };
  for (const auto& [key, position] : cases) {
    EXPECT_EQ(MatrixPosition(key), position) << "key " << key;
  }
  // Keys outside 0 to 110 have no position, and the result tests false.
  EXPECT_FALSE(MatrixPosition(-1));
  EXPECT_FALSE(MatrixPosition(111));
}

// The keys, column 0 and the 21 empty positions together cover every position
// but 14, each once: a wrong entry in the table breaks this.
TEST(KeyMatrix, KeysColumnZeroAndEmptyPositionsCoverTheMatrix) {
  // A multiset is used so that a position reached twice shows up with a count of 2 instead of
  // hiding.
  std::multiset<int> covered;
  // The dereference relies on every key from 0 to 109 having a position.
  for (int key = 0; key < 110; ++key) covered.insert(*MatrixPosition(key));
  // Column 0 of every row is counted here because no key in this range lands on it.
  for (int row = 0; row < kMatrixRows; ++row) covered.insert(row * kMatrixColumns);
  for (int empty : {2,   19,  20,  21,  22,  60,  83,  85,  86,  87, 106,
                    110, 119, 120, 122, 123, 127, 129, 130, 135, 137}) {
    covered.insert(empty);
  }
  for (int position = 0; position < kMatrixSize; ++position) {
    // Position 14 is the only one that nothing covers.
    EXPECT_EQ(covered.count(position), position == 14 ? 0u : 1u) << "position " << position;
  }
}

TEST(KeyMatrix, DefaultMapHoldsTheStandardLayout) {
  const KeyCodeMap& map = DefaultKeyCodeMap();
  // Indexes are written as row times 23 plus column, matching the row layout these checks assume.
  EXPECT_EQ(map[1], 0x29);            // Escape
  EXPECT_EQ(map[3], 0x3A);            // F1
  EXPECT_EQ(map[18], 0x48);           // row 0, column 18
  EXPECT_EQ(map[1 * 23 + 22], 0x56);  // row 1 ends
  EXPECT_EQ(map[3 * 23 + 22], 0x85);  // row 3 ends
  EXPECT_EQ(map[4 * 23 + 1], 0xE1);   // left shift
  EXPECT_EQ(map[5 * 23 + 10], kIgnoredKeyCode);
  EXPECT_EQ(map[5 * 23 + 21], 0x63);
  EXPECT_EQ(map[137], 0x00);
}

TEST(KeyMatrix, FunctionCodesBothWays) {
  const std::pair<std::int32_t, std::uint8_t> pairs[] = {
      {0x180, 0xFE}, {0x1A5, 0xD3}, {0x1E8, 0xD4}, {0x1C0, 0xB0}, {0x1C4, 0xA7},
      {0x1C7, 0xA5}, {0x1C5, 0xA6}, {0x1C6, 0xA8}, {0x1C1, 0xAB}, {0x1C2, 0xAA},
      {0x1C3, 0xA9}, {0x1E2, 0xB8}, {0x1E5, 0xB9}, {0x1E7, 0xBB},
  };
  // Each pair must hold both ways, so the table has no second code for the same function.
  for (const auto& [function, code] : pairs) {
    EXPECT_EQ(DeviceCodeForFunction(function), code);
    EXPECT_EQ(FunctionForDeviceCode(code), function);
  }
  // 0x1D1 and 0x200 have no fixed code: the profile test shows that their codes come from the key
  // number and the macro range instead.
  EXPECT_FALSE(DeviceCodeForFunction(0x1D1));
  EXPECT_FALSE(DeviceCodeForFunction(0x200));
  // Codes without a function map back to 0, and kMacroKeyCode does too.
  EXPECT_EQ(FunctionForDeviceCode(0x04), 0);
  EXPECT_EQ(FunctionForDeviceCode(kMacroKeyCode), 0);
}

}  // namespace
}  // namespace qm::device
