/*
 * Tests how key names are shown. KeyNameTableAt reads a table of CODE_<hex virtual key> elements
 * from a file once and keeps it per path. KeyDisplayName shows a table entry for a fixed set of
 * named keys, or "VK:" and the hex value when the table lacks them. For other keys it prefers the
 * layout's character, then the table entry, then the bare hex value. LayoutKeyName asks the layout
 * first for every key, doubles '&' and falls back in the same way.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "keypage/key_catalogue.h"
#include "platform/keyboard/virtual_keys.h"
#include "temp_dir.h"

namespace qm {
namespace {

using namespace qm::keyboard;

// Returns nullptr when xkb cannot compile the layout and variant, and records a failure without
// stopping the test.
std::unique_ptr<KeyboardLayout> Layout(const std::string& name, const std::string& variant = {}) {
  LayoutNames names;
  names.layout = name;
  names.variant = variant;
  auto layout = KeyboardLayout::FromNames(names);
  if (!layout) ADD_FAILURE() << "xkb cannot compile layout " << name << "(" << variant << ")";
  return layout;
}

// Element names carry the virtual key in lower-case hex, so CODE_0d is Return and CODE_201 is the
// left mouse button. CODE_1234 shows that entries beyond one byte are read too.
constexpr const char kTable[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Keys><KEYTABLE>"
    "<CODE_0d>Enter</CODE_0d><CODE_1b>Esc</CODE_1b><CODE_20>Space</CODE_20>"
    "<CODE_bd>Minus</CODE_bd><CODE_201>Left Button</CODE_201>"
    "<CODE_41>Letter A</CODE_41><CODE_42>VK:B</CODE_42><CODE_bc>Comma</CODE_bc>"
    "<CODE_e2>Extra</CODE_e2><CODE_1234>Wide</CODE_1234>"
    "</KEYTABLE></Keys>";

class KeyNames : public ::testing::Test {
 protected:
  // The table is written before it is read, because KeyNameTableAt keeps whatever it first reads
  // from a path.
  KeyNames() {
    test::WriteBytes(dir_.file("table.xml"), kTable);
    names_ = &KeyNameTableAt(dir_.file("table.xml"));
  }
  test::TempDir dir_;
  // Refers to a table kept by KeyNameTableAt, not owned by the fixture.
  const KeyNameTable* names_;
};

TEST_F(KeyNames, NamedKeysComeFromTheKeyTable) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  EXPECT_EQ(KeyDisplayName(*names_, kVkReturn, *us), u"Enter");
  EXPECT_EQ(KeyDisplayName(*names_, kVkEscape, *us), u"Esc");
  EXPECT_EQ(KeyDisplayName(*names_, kVkSpace, *us), u"Space");
  EXPECT_EQ(KeyDisplayName(*names_, kMouseLeftDown, *us), u"Left Button");
  // The layout's character does not replace them.
  EXPECT_EQ(KeyDisplayName(*names_, kVkOemMinus, *us), u"Minus");
}

TEST_F(KeyNames, NamedKeysMissingFromTheTableShowTheirHexValue) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  // The hex value is lower case and not padded: Tab (9) gives "VK:9", Oem7 gives "VK:de" and the
  // right mouse button gives "VK:204".
  EXPECT_EQ(KeyDisplayName(*names_, kVkTab, *us), u"VK:9");
  EXPECT_EQ(KeyDisplayName(*names_, kMouseRightDown, *us), u"VK:204");
  EXPECT_EQ(KeyDisplayName(*names_, kMouseMiddleDown, *us), u"VK:207");
  EXPECT_EQ(KeyDisplayName(*names_, kVkNumpad0 + 7, *us), u"VK:67");
  EXPECT_EQ(KeyDisplayName(*names_, kVkOem7, *us), u"VK:de");
  EXPECT_EQ(KeyDisplayName(*names_, 0xFF, *us), u"VK:ff");
}

TEST_F(KeyNames, OtherKeysShowTheCharacterOfTheLayout) {
  auto us = Layout("us");
  auto de = Layout("de");
  auto fr = Layout("fr");
  ASSERT_TRUE(us && de && fr);
  EXPECT_EQ(KeyDisplayName(*names_, 'A', *us), u"A");
  EXPECT_EQ(KeyDisplayName(*names_, kVkOemComma, *us), u",");
  EXPECT_EQ(KeyDisplayName(*names_, 'Z', *de), u"Z");
  // Code 28 gives 'Z' on German, and the name shown is the layout's own character for it.
  EXPECT_EQ(KeyDisplayName(*names_, KeyCodeToVk(28, *de), *de), u"Z");
  EXPECT_EQ(KeyDisplayName(*names_, KeyCodeToVk(4, *fr), *fr), u"Q");
  EXPECT_EQ(KeyDisplayName(*names_, KeyCodeToVk(16, *fr), *fr), u",");
  EXPECT_EQ(KeyDisplayName(*names_, 'M', *fr), u"M");
  // The key right of 0 types the sharp s on a German layout; its virtual key
  // is one of the named OEM keys, so only LayoutKeyName shows it.
  EXPECT_EQ(LayoutKeyName(*names_, KeyCodeToVk(45, *de), *de), u"\u00DF");
  EXPECT_EQ(KeyDisplayName(*names_, '7', *fr), u"7");
}

TEST_F(KeyNames, VkNamesAreNeverReplacedByTheLayout) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  EXPECT_EQ(KeyDisplayName(*names_, 'B', *us), u"VK:B");
  EXPECT_EQ(LayoutKeyName(*names_, 'B', *us), u"VK:B");
}

TEST_F(KeyNames, KeysWithoutCharacterKeepTheTableNameOrHexValue) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  // Keys with no character and no table entry show the bare hex value, so F24 (0x87) gives "87".
  // Mute falls in the named 0xA0 to 0xB7 range and gets the "VK:" form instead.
  EXPECT_EQ(KeyDisplayName(*names_, kVkF24, *us), u"87");
  EXPECT_EQ(KeyDisplayName(*names_, kVkVolumeMute, *us), u"VK:ad");
  EXPECT_EQ(KeyDisplayName(*names_, 0x07, *us), u"7");
  // The table entry for 0x1234 shows that lookups are not cut to one byte.
  EXPECT_EQ(KeyDisplayName(*names_, 0x1234, *us), u"Wide");
  // Without a keymap there are no characters at all.
  auto none = KeyboardLayout::WithoutKeymap();
  // Without a keymap, 'A' falls back to its table entry, and 'C' (0x43), which has no entry, shows
  // "43".
  EXPECT_EQ(KeyDisplayName(*names_, 'A', *none), u"Letter A");
  EXPECT_EQ(KeyDisplayName(*names_, 'C', *none), u"43");
}

TEST_F(KeyNames, LayoutKeyNameAsksTheLayoutForEveryKey) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  // The layout's character wins even where KeyDisplayName would not ask.
  EXPECT_EQ(LayoutKeyName(*names_, kVkOemMinus, *us), u"-");
  // Return types no character, so LayoutKeyName falls back to the table entry; F1 (0x70) falls
  // back further to its hex value.
  EXPECT_EQ(LayoutKeyName(*names_, kVkReturn, *us), u"Enter");
  EXPECT_EQ(LayoutKeyName(*names_, kVkOem102, *us), u"<");
  EXPECT_EQ(LayoutKeyName(*names_, kVkF1, *us), u"70");
}

TEST_F(KeyNames, AnAmpersandIsDoubledForCaptions) {
  // On programmer Dvorak the key left of 1 types '&' and '%'.
  auto dvp = Layout("us", "dvp");
  ASSERT_TRUE(dvp);
  const std::uint8_t vk = dvp->VkOf(*KeyByScan(0x02));
  ASSERT_NE(vk, 0);
  // A single '&' in a caption would be read as a mnemonic marker, so the name doubles it.
  EXPECT_EQ(LayoutKeyName(*names_, vk, *dvp), u"&&");
}

TEST(KeyNameTable, ExactlyTheNamedKeysShowVkNamesWhenTheTableLacksThem) {
  // Named keys are 0x10 to 0x14, 0x20 to 0x2F, 0x5B to 0x5D, 0x60 to 0x7B and 0xA0 to 0xB7. The
  // single values above and the three mouse codes 0x201, 0x204 and 0x207 are named too.
  std::set<std::uint32_t> named = {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1D, 0x90, 0x91, 0xBA,
                                   0xBB, 0xBD, 0xBF, 0xC0, 0xDB, 0xDD, 0xDE, 0xFF};
  for (auto [low, high] :
       {std::pair{0x10, 0x14}, {0x20, 0x2F}, {0x5B, 0x5D}, {0x60, 0x7B}, {0xA0, 0xB7}}) {
    for (int v = low; v <= high; ++v) named.insert(static_cast<std::uint32_t>(v));
  }
  // A missing file and a layout without characters leave only the "VK:" or bare hex forms, so
  // every value from 0 to 0x208 shows which form it gets.
  const KeyNameTable& empty = KeyNameTableAt("/nonexistent/table.xml");
  auto none = KeyboardLayout::WithoutKeymap();
  for (std::uint32_t v = 0; v <= 0x208; ++v) {
    const bool isNamed = named.count(v) > 0 || v == 0x201 || v == 0x204 || v == 0x207;
    const std::u16string name = KeyDisplayName(empty, v, *none);
    EXPECT_EQ(name.starts_with(u"VK:"), isNamed) << std::hex << v;
  }
}

TEST(KeyNameTable, IsReadOnceAndKept) {
  test::TempDir dir;
  const std::string path = dir.file("table.xml");
  test::WriteBytes(path, "<K><KEYTABLE><CODE_0d>Return</CODE_0d></KEYTABLE></K>");
  const KeyNameTable& first = KeyNameTableAt(path);
  EXPECT_EQ(first.Entry(kVkReturn), u"Return");
  test::WriteBytes(path, "<K><KEYTABLE><CODE_0d>Changed</CODE_0d></KEYTABLE></K>");
  // The second request for the same path returns the kept object and does not reread the changed
  // file.
  EXPECT_EQ(&KeyNameTableAt(path), &first);
  EXPECT_EQ(KeyNameTableAt(path).Entry(kVkReturn), u"Return");
  // LibraryKeyNames for the folder resolves to the same table.xml, so it shares the kept table.
  EXPECT_EQ(&LibraryKeyNames(dir.folder()), &first);
}

TEST(KeyNameTable, AMissingFileGivesNoNames) {
  auto us = Layout("us");
  ASSERT_TRUE(us);
  const KeyNameTable& names = KeyNameTableAt("/nonexistent/folder/table.xml");
  EXPECT_EQ(names.Entry(kVkReturn), u"");
  // With no table, Return falls back to "VK:d" while 'Q' still shows the layout's character.
  EXPECT_EQ(KeyDisplayName(names, kVkReturn, *us), u"VK:d");
  EXPECT_EQ(KeyDisplayName(names, 'Q', *us), u"Q");
}

}  // namespace
}  // namespace qm
