// The page's key buttons in the keyboard's 6 x 23 key matrix, and the names
// of key positions.
#include <array>
#include <string_view>

#include "keypage/key_catalogue.h"

namespace qm {
namespace {

// The keyboard's standard key codes by matrix row and column.
constexpr KeyMatrix kMatrix = {{
    {0, 41, 0, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 0, 69, 70, 71, 72, 0, 0, 0, 0},
    {0, 53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 0, 42, 73, 74, 75, 83, 84, 85, 86},
    {0, 43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 0, 49, 76, 77, 78, 95, 96, 97, 87},
    {0, 57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 50, 0, 40, 0, 0, 0, 92, 93, 94, 133},
    {0, 225, 100, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 135, 0, 229, 0, 82, 0, 89, 90, 91, 88},
    {0, 224, 227, 226, 0, 0, 44, 0, 0, 230, 172, 101, 0, 228, 0, 0, 80, 81, 79, 98, 0, 99, 0},
}};

// Row and column of key buttons 1 to 111.
constexpr std::array<MatrixCell, kKeyButtonCount> kButtonCells = {{
    {0, 1},  {0, 3},  {0, 4},  {0, 5},  {0, 6},  {0, 7},  {0, 8},  {0, 9},  {0, 10}, {0, 11},
    {0, 12}, {0, 13}, {0, 15}, {0, 16}, {0, 17}, {0, 18}, {1, 1},  {1, 2},  {1, 3},  {1, 4},
    {1, 5},  {1, 6},  {1, 7},  {1, 8},  {1, 9},  {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 15},
    {1, 16}, {1, 17}, {1, 18}, {1, 19}, {1, 20}, {1, 21}, {1, 22}, {2, 1},  {2, 2},  {2, 3},
    {2, 4},  {2, 5},  {2, 6},  {2, 7},  {2, 8},  {2, 9},  {2, 10}, {2, 11}, {2, 12}, {2, 13},
    {2, 15}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {2, 20}, {2, 21}, {2, 22}, {3, 1},  {3, 2},
    {3, 3},  {3, 4},  {3, 5},  {3, 6},  {3, 7},  {3, 8},  {3, 9},  {3, 10}, {3, 11}, {3, 12},
    {3, 15}, {3, 19}, {3, 20}, {3, 21}, {4, 1},  {4, 3},  {4, 4},  {4, 5},  {4, 6},  {4, 7},
    {4, 8},  {4, 9},  {4, 10}, {4, 11}, {4, 12}, {4, 15}, {4, 17}, {4, 19}, {4, 20}, {4, 21},
    {4, 22}, {5, 1},  {5, 2},  {5, 3},  {5, 6},  {5, 9},  {5, 10}, {5, 11}, {5, 13}, {5, 16},
    {5, 17}, {5, 18}, {5, 19}, {5, 21}, {3, 13}, {4, 2},  {4, 13}, {3, 22}, {1, 14}, {4, 16},
    {0, 0},
}};

// Pairs a position number with its display name; PositionName matches it against the low byte of a
// position.
struct PositionEntry {
  std::uint8_t position;
  std::u16string_view name;
};

// Sorted by position with gaps (29, 31, 126 and others have no name). Several positions share a
// name, such as "NA" and "Enter". PositionName scans linearly and takes the first match.
constexpr PositionEntry kPositionNames[] = {
    {16, u"~"},
    {17, u"1"},
    {18, u"Q"},
    {19, u"TAB"},
    {20, u"A"},
    {21, u"ESC"},
    {22, u"Z"},
    {23, u"(MuHenkan)"},
    {24, u"F1"},
    {25, u"2"},
    {26, u"W"},
    {27, u"Caps Lock"},
    {28, u"S"},
    {30, u"X"},
    {32, u"F2"},
    {33, u"3"},
    {34, u"E"},
    {35, u"F3"},
    {36, u"D"},
    {37, u"F4"},
    {38, u"C"},
    {39, u"Hanguel(Korean)"},
    {40, u"5"},
    {41, u"4"},
    {42, u"R"},
    {43, u"T"},
    {44, u"F"},
    {45, u"G"},
    {46, u"V"},
    {47, u"B"},
    {48, u"6"},
    {49, u"7"},
    {50, u"U"},
    {51, u"Y"},
    {52, u"J"},
    {53, u"H"},
    {54, u"M"},
    {55, u"N"},
    {56, u"="},
    {57, u"8"},
    {58, u"I"},
    {59, u"]"},
    {60, u"K"},
    {61, u"F6"},
    {62, u","},
    {63, u"`(Dos/v)"},
    {64, u"F8"},
    {65, u"9"},
    {66, u"O"},
    {67, u"F7"},
    {68, u"L"},
    {69, u"Henkan(Dos/v)"},
    {70, u"."},
    {71, u"Katakana(Dos/v)"},
    {72, u"-"},
    {73, u"0"},
    {74, u"P"},
    {75, u"["},
    {76, u";"},
    {77, u"'"},
    {78, u"$/}(102W)"},
    {79, u"/"},
    {80, u"F9"},
    {81, u"F10"},
    {82, u"V-(Dos/v)"},
    {83, u"Backspace"},
    {84, u"\\"},
    {85, u"F5"},
    {86, u"Enter"},
    {87, u"Space Bar"},
    {88, u"Insert"},
    {89, u"F12"},
    {90, u"Num 8"},
    {91, u"Num 5"},
    {92, u"Num 2"},
    {93, u"Num 0"},
    {94, u"Num /"},
    {95, u"Right"},
    {96, u"Delete"},
    {97, u"F11"},
    {98, u"Num 7"},
    {99, u"Num 4"},
    {100, u"Num 1"},
    {101, u"NA"},
    {102, u"Num Lock"},
    {103, u"Down"},
    {104, u"Pageup"},
    {105, u"Pagedown"},
    {106, u"Num 9"},
    {107, u"Num 6"},
    {108, u"Num 3"},
    {109, u"Num del"},
    {110, u"Num *"},
    {111, u"Num -"},
    {112, u"Home"},
    {113, u"End"},
    {114, u"Num +"},
    {115, u"NA"},
    {116, u"Enter"},
    {117, u"Up"},
    {118, u"Pause/Break"},
    {119, u"Left"},
    {120, u"NA"},
    {121, u"Scroll Lock"},
    {122, u"PrtScr"},
    {123, u"NA"},
    {124, u"NA"},
    {125, u"Alt"},
    {127, u"Right Alt"},
    {131, u"Shift"},
    {134, u"Right Shift"},
    {135, u"Profile"},
    {136, u"Ctrl"},
    {142, u"Right Ctrl"},
    {143, u"Mute"},
    {154, u"Application"},
    {155, u"DPad NE"},
    {156, u"Win"},
    {157, u"DPad SE"},
    {158, u"DPad SW"},
    {159, u"DPad NW"},
    {183, u"L-Button"},
    {184, u"R-Button"},
    {185, u"M-Button"},
    {240, u"LB"},
    {241, u"RB"},
    {242, u"MB"},
    {244, u"LW"},
    {245, u"RW"},
};

}  // namespace

// Six rows of 23 columns, indexed [row][column]. A zero cell holds no key code.
const KeyMatrix& KeyCodeMatrix() {
  return kMatrix;
}

// Buttons count from 1. Out-of-range numbers give {0, 0}, which is also the cell of button 111, so
// the two cases cannot be told apart here. Button 1 gives {0, 1}, and buttons 105 to 111 sit at
// cells outside matrix order: button 105 is {3, 13}.
MatrixCell KeyButtonCell(int button) {
  if (button < 1 || button > kKeyButtonCount) return {0, 0};
  return kButtonCells[static_cast<std::size_t>(button - 1)];
}

// Button 1 → {0, 1} → 41, and button 105 → {3, 13} → 50. Buttons whose cell holds 0, such as 109
// at {1, 14}, give 0, as out-of-range numbers do.
std::uint8_t KeyButtonCode(int button) {
  if (button < 1 || button > kKeyButtonCount) return 0;
  const MatrixCell cell = KeyButtonCell(button);
  return kMatrix[cell.row][cell.column];
}

std::u16string PositionName(std::uint32_t position) {
  // Only the low byte is matched, so 0x118 is read as 0x18 = 24 and gives "F1".
  const auto low = static_cast<std::uint8_t>(position & 0xFF);
  for (const PositionEntry& entry : kPositionNames) {
    if (entry.position == low) return std::u16string(entry.name);
  }
  // An unlisted position gives an empty name.
  return {};
}

}  // namespace qm
