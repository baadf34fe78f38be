/*
 * Tests the conversion between the program's one-byte key codes and virtual keys. KeyCodeRecords
 * is an ordered table whose fields are a code, a virtual key, a scan code and a prefix, and
 * FindKeyCode returns the first record of a code. VkToKeyCode finds the scan code of a virtual key
 * through the layout and then picks a record. KeyCodeToVk gives some codes their record's virtual
 * key directly and asks the layout for the others. The round-trip test ties both directions
 * together over every key button on three layouts.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "keypage/key_catalogue.h"
#include "platform/keyboard/virtual_keys.h"

namespace qm {
namespace {

using namespace qm::keyboard;

// Compiles each layout once and keeps it for the whole test program, so the returned reference
// stays valid. A layout that fails to compile becomes WithoutKeymap, so callers always get a
// layout.
const KeyboardLayout& Layout(const std::string& name) {
  static std::map<std::string, std::unique_ptr<KeyboardLayout>> layouts;
  std::unique_ptr<KeyboardLayout>& layout = layouts[name];
  if (!layout) {
    LayoutNames names;
    names.layout = name;
    layout = KeyboardLayout::FromNames(names);
    if (!layout) {
      ADD_FAILURE() << "xkb cannot compile layout " << name;
      layout = KeyboardLayout::WithoutKeymap();
    }
  }
  return *layout;
}

TEST(KeyCodeTable, HoldsTheRecordsInTheirOrder) {
  const auto records = KeyCodeRecords();
  // The record count, the first and last records and records 65 and 130 fix the table's order and
  // contents.
  ASSERT_EQ(records.size(), 181u);
  EXPECT_EQ(records.front(), (KeyCodeRecord{4, 0x41, 0x1E, 0}));
  EXPECT_EQ(records[65], (KeyCodeRecord{70, 0x2C, 0x54, 0}));
  EXPECT_EQ(records.back(), (KeyCodeRecord{196, 0xCF, 0xCF, 0}));
  EXPECT_EQ(*FindKeyCode(228), (KeyCodeRecord{228, 0xA3, 0x1D, 0xE0}));
  // A virtual key of 0 is allowed: code 102 has a scan code and E0 prefix but no virtual key.
  EXPECT_EQ(*FindKeyCode(102), (KeyCodeRecord{102, 0x00, 0x5E, 0xE0}));
  EXPECT_EQ(*FindKeyCode(130), (KeyCodeRecord{130, 0, 0, 0}));
  EXPECT_EQ(FindKeyCode(1), nullptr);
  // 0x104 (260) is beyond any one-byte code.
  EXPECT_EQ(FindKeyCode(0x104), nullptr);
}

// Codes 51, 53 and 57 each have two records; FindKeyCode must return the earlier one.
TEST(KeyCodeTable, DuplicateCodesFindTheirFirstRecord) {
  std::multiset<std::uint8_t> codes;
  for (const KeyCodeRecord& r : KeyCodeRecords()) codes.insert(r.code);
  EXPECT_EQ(codes.count(51), 2u);
  EXPECT_EQ(codes.count(53), 2u);
  EXPECT_EQ(codes.count(57), 2u);
  EXPECT_EQ(*FindKeyCode(51), (KeyCodeRecord{51, 0xBA, 0x27, 0}));
  EXPECT_EQ(*FindKeyCode(53), (KeyCodeRecord{53, 0xC0, 0x29, 0}));
  EXPECT_EQ(*FindKeyCode(57), (KeyCodeRecord{57, 0x14, 0x3A, 0}));
}

TEST(VkToKeyCode, MapsVirtualKeysOnAUsLayout) {
  const std::map<std::uint32_t, int> cases = {
      {'A', 4},
      {'Z', 29},
      {'1', 30},
      {'0', 39},
      {kVkReturn, 40},
      {kVkEscape, 41},
      {kVkOemMinus, 45},
      {kVkOem3, 53},
      {kVkOem2, 56},
      {kVkCapital, 57},
      {kVkF1 + 6, 64},
      {kVkSnapshot, 70},
      {kVkScroll, 71},
      {kVkPause, 72},
      {kVkNumLock, 83},
      {kVkF13, 104},
      {kVkF24, 115},
      {kVkLShift, 225},
      {kVkRShift, 229},
      {kVkShift, 225},
      {kVkLControl, 224},
      {kVkControl, 224},
      {kVkLMenu, 226},
      {kVkMenu, 226},
      // Extended keys take the record with the E0 prefix after the plain one.
      {kVkRControl, 228},
      {kVkRMenu, 230},
      {kVkDivide, 84},
      {kVkHome, 74},
      {kVkUp, 82},
      {kVkPrior, 75},
      {kVkLeft, 80},
      {kVkRight, 79},
      {kVkEnd, 77},
      {kVkDown, 81},
      {kVkNext, 78},
      {kVkInsert, 73},
      {kVkDelete, 76},
      {kVkClear, 156},
      // ... while the keypad keys on the same scan codes take the plain one.
      {kVkNumpad0 + 7, 95},
      {kVkNumpad0 + 5, 93},
      {kVkNumpad0, 98},
      {kVkDecimal, 99},
      {kVkMultiply, 85},
      {kVkSubtract, 86},
      {kVkAdd, 87},
      // Extended keys with a single record of their scan code.
      {kVkLWin, 227},
      {kVkRWin, 231},
      {kVkApps, 101},
  };
  // The generic Shift, Control and Menu keys give the left keys' codes (225, 224, 226).
  for (auto [vk, code] : cases) EXPECT_EQ(VkToKeyCode(vk, Layout("us")), code) << std::hex << vk;
}

TEST(VkToKeyCode, KeysWithoutScanCodeTakeTheFirstRecordOfTheirVirtualKey) {
  const KeyboardLayout& us = Layout("us");
  EXPECT_EQ(VkToKeyCode(kVkSeparator, us), 88);
  // Virtual keys with no scan code on the layout are matched against the virtual key field of the
  // records, and the first match wins.
  EXPECT_EQ(VkToKeyCode(0xF3, us), 53);  // the second record of code 53
  EXPECT_EQ(VkToKeyCode(0xF0, us), 57);
  EXPECT_EQ(VkToKeyCode(0xE9, us), 145);  // before 170
  EXPECT_EQ(VkToKeyCode(0xF8, us), 133);  // before 188
  EXPECT_EQ(VkToKeyCode(0x88, us), 136);
  EXPECT_EQ(VkToKeyCode(0x07, us), 0);
  // Virtual key 0 matches the first record whose virtual key is 0, which has code 103; 0x07 and
  // 0x141 match no record and give 0.
  EXPECT_EQ(VkToKeyCode(0, us), 103);  // the first record without a virtual key
  EXPECT_EQ(VkToKeyCode(0x141, us), 0);
}

TEST(VkToKeyCode, ExtendedKeysSharingAScanCodeWithAnotherKeyHaveNoCode) {
  // Mute is E0 20 and Next Track E0 19; 20 and 19 are the plain D and P.
  const KeyboardLayout& us = Layout("us");
  // The plain D and P records cannot stand in for these E0 keys, and no E0 record exists for their
  // scan codes, so each gives 0.
  EXPECT_EQ(VkToKeyCode(kVkVolumeMute, us), 0);
  EXPECT_EQ(VkToKeyCode(kVkMediaNextTrack, us), 0);
  EXPECT_EQ(VkToKeyCode(kVkLaunchApp2, us), 0);
}

TEST(VkToKeyCode, LettersFollowTheLayout) {
  struct Case {
    const char* layout;
    std::uint32_t vk;
    int code;
  };
  const Case cases[] = {
      {"de", 'Z', 28}, {"de", 'Y', 29}, {"de", 'A', 4},          {"de", kVkOemPlus, 48},
      {"fr", 'A', 20}, {"fr", 'Q', 4},  {"fr", 'Z', 26},         {"fr", 'W', 29},
      {"fr", 'M', 51}, {"fr", '2', 31}, {"fr", kVkOemComma, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VkToKeyCode(c.vk, Layout(c.layout)), c.code) << c.layout << " " << c.vk;
  }
}

TEST(KeyCodeToVk, FixedCodesGiveTheirRecordsVirtualKey) {
  // Not mapped through the layout even where the layout knows the key.
  const std::map<std::uint32_t, std::uint32_t> cases = {
      {0, 0},      {50, 0xF4},  {51, 0xBA},  {72, 0x13},  {88, 0x6C},  {95, 0x67},  {98, 0x60},
      {99, 0x6E},  {100, 0xF6}, {133, 0xF8}, {135, 0xF7}, {145, 0xE9}, {164, 0xE8}, {171, 0xEA},
      {180, 0xE0}, {183, 0xE3}, {188, 0xF8}, {192, 0xCC}, {195, 0xCE}, {228, 0xA3}, {230, 0xA5},
      {231, 0x5C}, {250, 0xFA}, {219, 0},    {255, 0},
  };
  // Both layouts must give the same answers, which shows that these codes do not depend on the
  // layout.
  for (const char* layout : {"us", "fr"}) {
    for (auto [code, vk] : cases) EXPECT_EQ(KeyCodeToVk(code, Layout(layout)), vk) << code;
  }
}

TEST(KeyCodeToVk, OtherCodesAskTheLayout) {
  struct Case {
    const char* layout;
    std::uint32_t code;
    std::uint32_t vk;
  };
  const Case cases[] = {
      {"us", 4, 'A'},
      {"fr", 4, 'Q'},
      {"de", 28, 'Z'},
      {"de", 29, 'Y'},
      {"fr", 20, 'A'},
      {"fr", 16, kVkOemComma},
      {"fr", 31, '2'},
      {"us", 224, kVkLControl},
      {"us", 225, kVkLShift},
      {"us", 226, kVkLMenu},
      {"us", 229, kVkRShift},
      {"us", 74, kVkHome},
      {"us", 82, kVkUp},
      {"us", 73, kVkInsert},
      {"us", 84, kVkDivide},
      {"us", 227, kVkLWin},
      {"us", 101, kVkApps},
      {"us", 156, kVkClear},
      {"us", 83, kVkNumLock},
      {"us", 70, kVkSnapshot},
      {"us", 53, kVkOem3},
      {"us", 57, kVkCapital},
      {"us", 104, kVkF13},
      {"us", 40, kVkReturn},
      // Codes whose scan code the layout does not know.
      {"us", 102, 0},
      {"us", 103, 0},
      {"us", 206, 0},
      {"us", 211, 0},
      {"us", 136, 0},
      {"us", 1, 0},
      {"us", 0x104, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeToVk(c.code, Layout(c.layout)), c.vk) << c.layout << " " << c.code;
  }
}

// Each button's code must come back from its own virtual key on every layout. Codes with no
// virtual key on a layout are skipped.
TEST(KeyCodes, KeysOfTheKeyboardSurviveTheRoundTripOnEveryLayout) {
  for (const char* name : {"us", "de", "fr"}) {
    const KeyboardLayout& layout = Layout(name);
    for (int button = 1; button <= kKeyButtonCount; ++button) {
      const std::uint8_t code = KeyButtonCode(button);
      // Code 51 keeps the US virtual key of its key (;) on every layout.
      if (code == 51 && std::string(name) != "us") continue;
      const std::uint32_t vk = KeyCodeToVk(code, layout);
      if (vk == 0) continue;
      EXPECT_EQ(VkToKeyCode(vk, layout), code) << name << " button " << button;
    }
  }
}

}  // namespace
}  // namespace qm
