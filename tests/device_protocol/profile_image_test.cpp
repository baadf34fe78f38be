/*
 * Checks how a profile's button settings become a key code map and how a macro becomes a
 * fixed-size byte block. KeyCodeForButton picks a code from the button's function value, and
 * BuildKeyCodeMap starts from DefaultKeyCodeMap and changes only buttons marked as chosen. The map
 * test relies on button indexes being key numbers, so each button lands at that key's matrix
 * position.
 */
#include "agent/protocol/profile_image.h"

#include <gtest/gtest.h>

namespace qm::device {
namespace {

// Every other field stays zero-initialised.
ButtonInfo Button(std::uint8_t selected, std::int32_t function, std::uint8_t keyNumber = 0) {
  ButtonInfo button{};
  button.bySelFunc = selected;
  button.byBtnFun = function;
  button.byKeyNumber = keyNumber;
  return button;
}

TEST(ProfileImage, KeyCodeOfEachKindOfFunction) {
  struct Case {
    ButtonInfo button;
    std::optional<std::uint8_t> code;
  };
  // 0x1D1 takes its code from the key number and gives none when that number is 0. Functions from
  // 0x200 through 0xFFFF, and 0x1E1, 0x1E3 and 0x1E4, all give 0xCD. 0x10000 and 0x41 give no
  // code.
  const Case cases[] = {
      {Button(1, 0x180), 0xFE},           {Button(1, 0x1E7), 0xBB},
      {Button(1, 0x1D1, 0x2C), 0x2C},     {Button(1, 0x1D1, 0), std::nullopt},
      {Button(1, 0x200), 0xCD},           {Button(1, 0xFFFF), 0xCD},
      {Button(1, 0x10000), std::nullopt}, {Button(1, 0x1D2), 0xE8},
      {Button(1, 0x1E1), 0xCD},           {Button(1, 0x1E3), 0xCD},
      {Button(1, 0x1E4), 0xCD},           {Button(1, 0x1D3), 0x00},
      {Button(1, 0x41), std::nullopt},    {Button(1, 0x1E2), 0xB8},
  };
  for (const Case& c : cases) {
    // std::hex prints the failing function value in hex, the same form the table uses.
    EXPECT_EQ(KeyCodeForButton(c.button), c.code) << std::hex << c.button.byBtnFun;
  }
}

TEST(ProfileImage, OnlyChosenFunctionsChangeTheDefaultMap) {
  ProfileSettings profile{};
  // A zeroed profile chooses nothing, so the map must equal the default exactly.
  EXPECT_EQ(BuildKeyCodeMap(profile), DefaultKeyCodeMap());

  profile.buttons[0] = Button(1, 0x1D1, 0x2C);  // Escape's place: row 0, column 1
  profile.buttons[1] = Button(0, 0x200);        // a macro download, but not chosen
  // MatrixPosition(110) is 0, so this button writes to position 0. Key 0 maps to position 1 and
  // key 16 to position 24, which is why expected[1] changes while position 24 keeps its default.
  profile.buttons[110] = Button(1, 0x1D3);      // position 0
  profile.buttons[16] = Button(1, 0x1D1, 0);    // no key number: default stays
  KeyCodeMap expected = DefaultKeyCodeMap();
  expected[1] = 0x2C;
  expected[0] = 0x00;
  EXPECT_EQ(BuildKeyCodeMap(profile), expected);
}

TEST(ProfileImage, MacroBlockHoldsRepeatEventsAndTrailingZeros) {
  MacroInfo macro{};
  // 258 is 0x0102, and it is expected high byte first: block[0] is 0x01 and block[1] is 0x02.
  macro.repeat = 258;
  macro.events[0] = {0x80, 0x01, 0x04};
  macro.events[79] = {0x00, 0x32, 0x05};
  const MacroBlock block = BuildMacroBlock(macro);
  EXPECT_EQ(block[0], 0x01);
  EXPECT_EQ(block[1], 0x02);
  EXPECT_EQ((std::array<std::uint8_t, 3>{block[2], block[3], block[4]}),
            (std::array<std::uint8_t, 3>{0x80, 0x01, 0x04}));
  // Events are 3 bytes each from offset 2, so event 79 starts at 2 + 79 × 3 = 239. Everything from
  // 242, which is 2 + 80 × 3, up to kMacroBlockSize must be zero.
  EXPECT_EQ((std::array<std::uint8_t, 3>{block[239], block[240], block[241]}),
            (std::array<std::uint8_t, 3>{0x00, 0x32, 0x05}));
  for (int i = 242; i < kMacroBlockSize; ++i) EXPECT_EQ(block[i], 0) << i;
}

}  // namespace
}  // namespace qm::device
