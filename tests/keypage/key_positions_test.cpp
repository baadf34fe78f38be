/*
 * Checks the key catalogue's fixed tables against one expected list of key codes in button order.
 * Each button from 1 to kKeyButtonCount must carry its listed code and a matrix cell that no other
 * button has. The code matrix must hold no nonzero code beyond those carried by buttons.
 * PositionName must name a position from its low byte alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "keypage/key_catalogue.h"

namespace qm {
namespace {

// Key codes of key buttons 1 to 111, in button order.
constexpr std::uint8_t kButtonCodes[kKeyButtonCount] = {
    41,  58,  59,  60,  61, 62, 63, 64, 65, 66,  67,  68,  69,  70, 71, 72,  53,  30,  31,
    32,  33,  34,  35,  36, 37, 38, 39, 45, 46,  42,  73,  74,  75, 83, 84,  85,  86,  43,
    20,  26,  8,   21,  23, 28, 24, 12, 18, 19,  47,  48,  49,  76, 77, 78,  95,  96,  97,
    87,  57,  4,   22,  7,  9,  10, 11, 13, 14,  15,  51,  52,  40, 92, 93,  94,  225, 29,
    27,  6,   25,  5,   17, 16, 54, 55, 56, 229, 82,  89,  90,  91, 88, 224, 227, 226, 44,
    230, 172, 101, 228, 80, 81, 79, 98, 99, 50,  100, 135, 133, 0,  0,  0};

// Buttons are numbered from 1, so a button's expected code sits at index button - 1. Numbers just
// outside that range, 0 and 112, must yield code 0.
TEST(KeyButtons, CarryTheKeyCodesOfTheKeyboard) {
  for (int button = 1; button <= kKeyButtonCount; ++button) {
    EXPECT_EQ(KeyButtonCode(button), kButtonCodes[button - 1]) << button;
  }
  EXPECT_EQ(KeyButtonCode(0), 0);
  EXPECT_EQ(KeyButtonCode(112), 0);
}

// Every button needs its own cell, so the count of nonzero codes in the matrix can equal the count
// of buttons with a nonzero code only when the matrix holds no stray codes. The last three buttons
// carry code 0 and add nothing to either count.
TEST(KeyButtons, EachButtonHasACellOfItsOwnAndTheMatrixNoOtherCodes) {
  std::set<std::pair<int, int>> cells;
  int codesInMatrix = 0;
  for (const auto& row : KeyCodeMatrix()) {
    for (std::uint8_t code : row) codesInMatrix += code != 0;
  }
  int codesOnButtons = 0;
  for (int button = 1; button <= kKeyButtonCount; ++button) {
    const MatrixCell cell = KeyButtonCell(button);
    EXPECT_LT(cell.row, kKeyRows);
    EXPECT_LT(cell.column, kKeyColumns);
    // emplace returns false in .second when the cell is already taken, so a repeat names the
    // second button that uses it.
    EXPECT_TRUE(cells.emplace(cell.row, cell.column).second) << button;
    codesOnButtons += kButtonCodes[button - 1] != 0;
  }
  EXPECT_EQ(codesInMatrix, codesOnButtons);
  // Rows run from the function row (Escape) to the bottom row (space bar).
  EXPECT_EQ(KeyButtonCell(1).row, 0);
  EXPECT_EQ(KeyButtonCell(95).row, 5);
}

// Only the low byte counts. 0x1F0 has low byte 0xF0, which is 240, and gives "LB" like 240 itself.
// 0xFFFF0015 has low byte 0x15, which is 21, and gives "ESC". Some names repeat, such as 86 and
// 116 for "Enter", and 0, 255 and other unnamed bytes give an empty name.
TEST(PositionName, NamesKeyPositionsByTheirLowByte) {
  const std::pair<std::uint32_t, const char16_t*> cases[] = {
      {16, u"~"},
      {21, u"ESC"},
      {23, u"(MuHenkan)"},
      {29, u""},
      {31, u""},
      {78, u"$/}(102W)"},
      {84, u"\\"},
      {86, u"Enter"},
      {116, u"Enter"},
      {101, u"NA"},
      {124, u"NA"},
      {126, u""},
      {135, u"Profile"},
      {159, u"DPad NW"},
      {183, u"L-Button"},
      {240, u"LB"},
      {243, u""},
      {245, u"RW"},
      {0, u""},
      {255, u""},
      {0x1F0, u"LB"},
      {0xFFFF0015, u"ESC"},
  };
  for (auto [position, name] : cases) EXPECT_EQ(PositionName(position), name) << position;
}

}  // namespace
}  // namespace qm
