/*
 * Tests KeyboardLayout, which compiles an xkb keymap from layout names, from the environment or
 * from an X server. It then answers four questions: the virtual key that a physical key gives
 * (VkOf, ScanToVk), the scan code and key for a virtual key (VkToScan, KeyForVk), and the
 * character a virtual key types (CharacterOf). The US, German, French and Russian layouts are
 * checked against the virtual keys and scan codes that Windows assigns to them. Failing or unknown
 * names give nullptr, and WithoutKeymap gives US virtual keys with no characters. CurrentLayout
 * holds a process-wide layout that only changes when ReloadCurrentLayout is called.
 */
#include "platform/keyboard/keyboard_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/keyboard/virtual_keys.h"

namespace qm::keyboard {
namespace {

// Returns nullptr when xkb refuses the name and records a test failure without stopping, so
// callers still need ASSERT_TRUE before they dereference the result.
std::unique_ptr<KeyboardLayout> Layout(const std::string& name) {
  LayoutNames names;
  names.layout = name;
  auto layout = KeyboardLayout::FromNames(names);
  if (!layout) ADD_FAILURE() << "xkb cannot compile layout " << name;
  return layout;
}

// The scan code must exist in the physical key table, because the result of KeyByScan is
// dereferenced without a check.
std::uint8_t VkAt(const KeyboardLayout& layout, std::uint16_t scan) {
  return layout.VkOf(*KeyByScan(scan));
}

TEST(KeyboardLayout, UsCharacterKeysHaveTheUsVirtualKeys) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  // Keys whose table virtual key is 0 take theirs from the layout alone, so only the rest are
  // compared with the table.
  for (const PhysicalKey& key : PhysicalKeys()) {
    if (key.vk != 0) {
      EXPECT_EQ(us->VkOf(key), key.vk) << std::hex << key.scan;
    }
  }
}

TEST(KeyboardLayout, VirtualKeyToScanCodeAsWindowsMapsIt) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  const std::map<std::uint8_t, std::uint8_t> cases = {
      {'A', 0x1E},         {'1', 0x02},
      {kVkOem1, 0x27},     {kVkOem102, 0x56},
      {kVkReturn, 0x1C},   {kVkLControl, 0x1D},
      {kVkRControl, 0x1D}, {kVkRMenu, 0x38},
      {kVkHome, 0x47},     {kVkNumpad0 + 7, 0x47},
      {kVkClear, 0x4C},    {kVkDivide, 0x35},
      {kVkSnapshot, 0x54}, {kVkNumLock, 0x45},
      {kVkLWin, 0x5B},     {kVkVolumeMute, 0x20},
      {kVkPause, 0x00},    {kVkSeparator, 0x00},
      {kVkShift, 0x2A},    {0xE9, 0x00},
  };
  // VkToScan drops the extended prefix: right Control gives 0x1D just like left Control, and Home
  // gives 0x47 just like keypad 7. Pause, the keypad separator and 0xE9 have no scan code here and
  // give 0.
  for (auto [vk, scan] : cases) EXPECT_EQ(us->VkToScan(vk), scan) << std::hex << int{vk};
  EXPECT_EQ(us->VkToScan(0), 0);
  // A value beyond the one-byte virtual key range also gives 0.
  EXPECT_EQ(us->VkToScan(0x141), 0);
}

TEST(KeyboardLayout, ScanCodeToVirtualKeyTellsLeftFromRightAndExtendedKeys) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  const std::map<std::uint16_t, std::uint8_t> cases = {
      {0x1E, 'A'},
      {0x1D, kVkLControl},
      {0xE01D, kVkRControl},
      {0x38, kVkLMenu},
      {0xE038, kVkRMenu},
      {0x2A, kVkLShift},
      {0x36, kVkRShift},
      {0x47, kVkHome},
      {0xE047, kVkHome},
      {0x4C, kVkClear},
      {0x35, kVkOem2},
      {0xE035, kVkDivide},
      {0x1C, kVkReturn},
      {0xE01C, kVkReturn},
      {0x54, kVkSnapshot},
      {0xE037, kVkSnapshot},
      {0x45, kVkNumLock},
      {0xE05B, kVkLWin},
      {0x00, 0},
      {0xA6, 0},
      {0xE045, 0},
      {0x64, kVkF13},
  };
  // The plain keypad codes 0x47 and 0x4C give the keys they have with Num Lock off (Home, Clear),
  // matching E0 47 for Home. 0x35 is the slash key and E0 35 the keypad divide. E0 45 gives 0 even
  // though plain 0x45 is Num Lock.
  for (auto [scan, vk] : cases) EXPECT_EQ(us->ScanToVk(scan), vk) << std::hex << scan;
}

TEST(KeyboardLayout, GermanSwapsYAndZ) {
  auto de = Layout("de");
  ASSERT_TRUE(de);
  EXPECT_EQ(VkAt(*de, 0x15), 'Z');
  EXPECT_EQ(VkAt(*de, 0x2C), 'Y');
  // The swap holds in both directions: VkToScan also finds the German positions.
  EXPECT_EQ(de->VkToScan('Z'), 0x15);
  EXPECT_EQ(de->VkToScan('Y'), 0x2C);
  EXPECT_EQ(de->CharacterOf('Z'), u"Z");
  // Virtual keys on German punctuation keys follow what the key types (plus, minus), not the US
  // key at that position.
  EXPECT_EQ(VkAt(*de, 0x1B), kVkOemPlus);
  EXPECT_EQ(VkAt(*de, 0x35), kVkOemMinus);
  EXPECT_EQ(VkAt(*de, 0x0B), '0');
}

TEST(KeyboardLayout, GermanKeysTypeTheirOwnCharacters) {
  auto de = Layout("de");
  ASSERT_TRUE(de);
  // Caps Lock turns umlauts upper case but leaves the sharp s alone.
  EXPECT_EQ(de->CharacterOf(VkAt(*de, 0x0C)), u"\u00DF");
  EXPECT_EQ(de->CharacterOf(VkAt(*de, 0x1A)), u"\u00DC");
  EXPECT_EQ(de->CharacterOf(VkAt(*de, 0x28)), u"\u00C4");
  EXPECT_EQ(de->CharacterOf(VkAt(*de, 0x2B)), u"#");
  // Dead keys are named by their accent.
  EXPECT_EQ(de->CharacterOf(VkAt(*de, 0x29)), u"^");
  EXPECT_EQ(de->CharacterOf(VkAt(*de, 0x0D)), u"\u00B4");
}

TEST(KeyboardLayout, FrenchMovesLettersAndKeepsDigitVirtualKeys) {
  auto fr = Layout("fr");
  ASSERT_TRUE(fr);
  const std::map<std::uint16_t, std::uint8_t> cases = {
      {0x10, 'A'}, {0x1E, 'Q'},         {0x11, 'Z'},          {0x2C, 'W'},
      {0x27, 'M'}, {0x02, '1'},         {0x03, '2'},          {0x0B, '0'},
      {0x07, '6'}, {0x32, kVkOemComma}, {0x33, kVkOemPeriod}, {0x0D, kVkOemPlus},
  };
  // Each case is checked in both directions, so a scan code and its virtual key must map back to
  // each other.
  for (auto [scan, vk] : cases) {
    EXPECT_EQ(VkAt(*fr, scan), vk) << std::hex << scan;
    EXPECT_EQ(fr->VkToScan(vk), scan) << std::hex << scan;
  }
  EXPECT_EQ(fr->CharacterOf('A'), u"A");
  EXPECT_EQ(fr->CharacterOf('M'), u"M");
  // With Caps Lock on, the digit row of AZERTY types its digits.
  EXPECT_EQ(fr->CharacterOf('2'), u"2");
  EXPECT_EQ(fr->CharacterOf(VkAt(*fr, 0x1A)), u"^");
}

// Within one layout no two character keys may share a virtual key, and KeyForVk must return the
// very PhysicalKey row that produced the virtual key. Keys whose virtual key is 0 are not checked.
TEST(KeyboardLayout, EveryKeyOfALayoutHasItsOwnVirtualKey) {
  for (const char* name : {"us", "de", "fr", "ru"}) {
    auto layout = Layout(name);
    ASSERT_TRUE(layout);
    std::map<std::uint8_t, std::uint16_t> owner;
    for (const PhysicalKey& key : PhysicalKeys()) {
      if (key.kind != KeyKind::kCharacter || layout->VkOf(key) == 0) continue;
      auto [it, fresh] = owner.emplace(layout->VkOf(key), key.scan);
      EXPECT_TRUE(fresh) << name << ": keys " << std::hex << it->second << " and " << key.scan;
      EXPECT_EQ(layout->KeyForVk(layout->VkOf(key)), &key) << name << std::hex << key.scan;
    }
  }
}

TEST(KeyboardLayout, NonLatinLayoutsKeepUsLetterKeys) {
  auto ru = Layout("ru");
  ASSERT_TRUE(ru);
  EXPECT_EQ(VkAt(*ru, 0x1E), 'A');
  // Letter keys keep US virtual keys, while CharacterOf still gives the Cyrillic character of the
  // layout (U+0424 on the A key).
  EXPECT_EQ(ru->CharacterOf('A'), u"\u0424");
}

TEST(KeyboardLayout, CharactersOfOtherKeys) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  EXPECT_EQ(us->CharacterOf('A'), u"A");
  EXPECT_EQ(us->CharacterOf('1'), u"1");
  EXPECT_EQ(us->CharacterOf(kVkOem1), u";");
  EXPECT_EQ(us->CharacterOf(kVkNumpad0 + 7), u"7");
  EXPECT_EQ(us->CharacterOf(kVkMultiply), u"*");
  EXPECT_EQ(us->CharacterOf(kVkSpace), u" ");
  // Navigation, control and function keys type nothing and give an empty string. So do virtual
  // keys that no key of the layout carries, such as 0xE9.
  EXPECT_EQ(us->CharacterOf(kVkHome), u"");
  EXPECT_EQ(us->CharacterOf(kVkClear), u"");
  EXPECT_EQ(us->CharacterOf(kVkReturn), u"");
  EXPECT_EQ(us->CharacterOf(kVkEscape), u"");
  EXPECT_EQ(us->CharacterOf(kVkF1), u"");
  EXPECT_EQ(us->CharacterOf(0xE9), u"");
}

TEST(KeyboardLayout, UnknownLayoutNamesAreRefused) {
  LayoutNames names;
  names.layout = "no-such-layout";
  EXPECT_EQ(KeyboardLayout::FromNames(names), nullptr);
}

TEST(KeyboardLayout, WithoutKeymapGivesUsVirtualKeysAndNoCharacters) {
  auto layout = KeyboardLayout::WithoutKeymap();
  EXPECT_EQ(layout->VkToScan('Z'), 0x2C);
  EXPECT_EQ(layout->ScanToVk(0x27), kVkOem1);
  EXPECT_EQ(layout->CharacterOf('Z'), u"");
}

TEST(KeyboardLayout, NoX11DisplayGivesNoLayout) {
  // The display number is chosen so that no server answers, and the failed connection gives
  // nullptr instead of a fallback layout.
  EXPECT_EQ(KeyboardLayout::FromX11Display(":32767"), nullptr);
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  // A null value unsets the variable. emplace keeps the first saved value when a name is set
  // twice, so the destructor restores what was there before the first Set.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores every touched variable, unsetting those that did not exist before, so later tests see
  // the original environment.
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(KeyboardLayout, SystemDefaultComesFromTheEnvironment) {
  ScopedEnv env;
  env.Set("XKB_DEFAULT_LAYOUT", "de");
  // The variant is cleared so that an inherited variant cannot change the compiled layout.
  env.Set("XKB_DEFAULT_VARIANT", nullptr);
  auto layout = KeyboardLayout::FromEnvironment();
  ASSERT_TRUE(layout);
  EXPECT_EQ(VkAt(*layout, 0x15), 'Z');
}

TEST(KeyboardLayout, CurrentLayoutWithoutDisplayIsTheSystemDefaultElseUs) {
  ScopedEnv env;
  // With DISPLAY unset, the X server cannot be asked, so the current layout must come from
  // XKB_DEFAULT_LAYOUT.
  env.Set("DISPLAY", nullptr);
  env.Set("XKB_DEFAULT_LAYOUT", "fr");
  env.Set("XKB_DEFAULT_VARIANT", nullptr);
  // CurrentLayout keeps its layout until ReloadCurrentLayout runs, so the reload has to come after
  // the environment change.
  ReloadCurrentLayout();
  EXPECT_EQ(VkAt(*CurrentLayout(), 0x10), 'A');

  env.Set("XKB_DEFAULT_LAYOUT", "no-such-layout");
  ReloadCurrentLayout();
  // An unknown system default falls back to US, where scan code 0x10 gives 'Q' instead of the
  // AZERTY 'A'.
  EXPECT_EQ(VkAt(*CurrentLayout(), 0x10), 'Q');
  EXPECT_EQ(CurrentLayout()->CharacterOf('Q'), u"Q");
}

}  // namespace
}  // namespace qm::keyboard
