/*
 * Exercises the macro file reader and writer against real files in a temporary folder.
 * WriteMacroFile takes the folder, the name and the record, and stores the file as name plus
 * ".macro"; ReadMacroFile fills a record from that file. When the file is absent or not
 * well-formed, ReadMacroFile returns false and leaves the record as it was. A new file is written
 * as UTF-16 with a byte order mark, while an existing file is updated in place in its own encoding
 * and keeps elements the writer does not know. Names that are not safe file names are refused by
 * both calls.
 */
#include "storage/macro_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "storage/text.h"
#include "temp_dir.h"

namespace qm {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Utf16LeBytes;
using test::WriteBytes;

// Zeroes every byte of the record, so records compared with EXPECT_EQ start from the same values
// in every field the file does not hold.
MacroInfo Cleared() {
  MacroInfo m;
  std::memset(&m, 0, sizeof m);
  return m;
}

// Every event element carries its three children even when all are zero, so a new file lists
// Event_0 up to Event_(kMacroEventCount - 1), and each line ends in CR LF.
std::u16string ExpectedNewMacroFile() {
  std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<root>\r\n<Setting>\r\n";
  text += u"<MacroName>Macro 1</MacroName>\r\n<Repeat>1</Repeat>\r\n";
  for (int n = 0; n < kMacroEventCount; ++n) {
    const std::u16string name = u"Event_" + DecimalText(n);
    text += u"<" + name + u">\r\n<attributeH>0</attributeH>\r\n<attributeL>0</attributeL>\r\n" +
            u"<map>0</map>\r\n</" + name + u">\r\n";
  }
  text += u"</Setting>\r\n</root>\r\n";
  return text;
}

TEST(MacroFile, NewFileHasTheExactBytes) {
  TempDir dir;
  MacroInfo m = Cleared();
  m.repeat = 1;
  CopyToField(m.name, u"Macro 1");
  ASSERT_TRUE(WriteMacroFile(dir.folder(), u"Macro 1", m));
  const std::string bytes = ReadBytes(dir.file("Macro 1.macro"));
  // The expected file is the little-endian byte order mark followed by the text encoded as
  // UTF-16LE.
  EXPECT_EQ(bytes, "\xFF\xFE" + Utf16LeBytes(ExpectedNewMacroFile()));
  // Writing the same record again leaves the same file.
  ASSERT_TRUE(WriteMacroFile(dir.folder(), u"Macro 1", m));
  EXPECT_EQ(ReadBytes(dir.file("Macro 1.macro")), bytes);
}

TEST(MacroFile, RoundTripKeepsEveryValueAndCutsWideValues) {
  TempDir dir;
  MacroInfo m = Cleared();
  // 65535 is the largest value 16 bits hold, and the name carries &, < and >, which the writer
  // must escape and the reader must turn back.
  m.repeat = 65535;
  CopyToField(m.name, u"Fire & <Ice>");
  for (int n = 0; n < kMacroEventCount; ++n) {
    // attributeH always has its top bit set and attributeL counts down from 255, so values above
    // 127 must survive the text; map is n * 3 cut to a byte.
    m.events[n] = {static_cast<std::uint8_t>(0x80 | n), static_cast<std::uint8_t>(255 - n),
                   static_cast<std::uint8_t>(n * 3)};
  }
  ASSERT_TRUE(WriteMacroFile(dir.folder(), u"Fire", m));
  MacroInfo back = Cleared();
  ASSERT_TRUE(ReadMacroFile(dir.folder(), u"Fire", back));
  EXPECT_EQ(back, m);
}

TEST(MacroFile, ReaderFollowsTheElementOrderAndCutsNumbers) {
  TempDir dir;
  // Event_5 is missing; Event_7 stands before Event_6 so Event_6 is found and
  // Event_7 is not; Repeat wraps to 16 bits, map to 8 bits.
  WriteBytes(dir.file("m.macro"),
             "<root><Setting><MacroName>Hello</MacroName><Repeat>70000</Repeat>"
             "<Event_4><attributeH>1</attributeH><map>300</map></Event_4>"
             "<Event_7><map>7</map></Event_7>"
             "<Event_6><attributeL>6</attributeL></Event_6>"
             "<Event_8><map>x</map></Event_8>"
             "</Setting></root>");
  MacroInfo m = Cleared();
  // Seeding 99 shows that the 0 expected for Event_8 comes from reading the text "x", not from the
  // cleared record.
  m.events[8].map = 99;
  ASSERT_TRUE(ReadMacroFile(dir.folder(), u"m", m));
  EXPECT_EQ(FieldText(m.name), u"Hello");
  // 70000 - 65536 = 4464.
  EXPECT_EQ(m.repeat, 4464);
  // 300 - 256 = 44 for map; attributeL is absent from Event_4 and stays at its cleared 0.
  EXPECT_EQ(m.events[4], (MacroEvent{1, 0, 44}));
  EXPECT_EQ(m.events[5], (MacroEvent{0, 0, 0}));
  EXPECT_EQ(m.events[6], (MacroEvent{0, 6, 0}));
  // Each event is searched for after the one before it, so Event_7, which stands before Event_6,
  // is passed over.
  EXPECT_EQ(m.events[7], (MacroEvent{0, 0, 0}));
  EXPECT_EQ(m.events[8].map, 0) << "a text that is no number reads as 0";
}

TEST(MacroFile, MissingOrBrokenFileLeavesTheRecordAsItWas) {
  TempDir dir;
  // The Setting element is never closed, so the file is not well-formed even though a Repeat can
  // be seen in it.
  WriteBytes(dir.file("broken.macro"), "<root><Setting><Repeat>5</Repeat></root>");
  for (std::u16string_view name : {u"absent", u"broken"}) {
    MacroInfo m = Cleared();
    m.repeat = 9;
    EXPECT_FALSE(ReadMacroFile(dir.folder(), name, m));
    // The 5 in the broken file is not taken either, so a failed read changes nothing.
    EXPECT_EQ(m.repeat, 9);
  }
}

TEST(MacroFile, UpdateInPlaceKeepsUnknownElementsAndTheFileEncoding) {
  TempDir dir;
  // A UTF-8 file with an element the writer does not know, and no Event_1.
  WriteBytes(dir.file("x.macro"),
             "<root><Setting><MacroName>Old</MacroName><Note>keep me</Note>"
             "<Repeat>3</Repeat><Event_0><attributeH>1</attributeH><attributeL>2</attributeL>"
             "<map>3</map></Event_0></Setting><Extra/></root>");
  MacroInfo m = Cleared();
  CopyToField(m.name, u"New");
  m.repeat = 4;
  m.events[1] = {5, 6, 7};
  ASSERT_TRUE(WriteMacroFile(dir.folder(), u"x", m));
  const std::string bytes = ReadBytes(dir.file("x.macro"));
  // rfind from position 0 can only match at the start, so this checks that the file still begins
  // with the root and that Note keeps its place after the new MacroName.
  EXPECT_EQ(bytes.rfind("<root><Setting><MacroName>New</MacroName><Note>keep me</Note>", 0), 0u)
      << "saved again as UTF-8, updated in place";
  EXPECT_NE(bytes.find("<Extra/>"), std::string::npos);
  MacroInfo back = Cleared();
  ASSERT_TRUE(ReadMacroFile(dir.folder(), u"x", back));
  // Event_1 was absent from the file, yet it reads back as 5, 6, 7, so the writer adds the
  // elements it needs.
  EXPECT_EQ(back, m);
}

TEST(MacroFile, UpdatingAFileInNoDeclaredEncodingKeepsItReadable) {
  TempDir dir;
  // Read as UTF-8 with two invalid bytes: a root element whose name holds a
  // character no legacy code page has.
  WriteBytes(dir.file("odd.macro"), std::string("\0\xFF<\x80R/>", 7));
  MacroInfo m = Cleared();
  m.repeat = 2;
  m.events[3] = {1, 2, 3};
  ASSERT_TRUE(WriteMacroFile(dir.folder(), u"odd", m));
  MacroInfo back = Cleared();
  ASSERT_TRUE(ReadMacroFile(dir.folder(), u"odd", back));
  // Whatever bytes the writer leaves, the reader must be able to parse them and find every value
  // that was written.
  EXPECT_EQ(back, m);
}

TEST(MacroFile, UnsafeNamesNeverReachAFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "inner");
  const std::string inner = dir.folder() + "inner/";
  MacroInfo m = Cleared();
  // The empty name is refused too, and each name is tried for both writing and reading.
  for (std::u16string_view name : {u"../escape", u"..", u".", u""}) {
    EXPECT_FALSE(WriteMacroFile(inner, name, m));
    EXPECT_FALSE(ReadMacroFile(inner, name, m));
  }
  // Nothing was made inside the folder, and "../escape" did not land beside it as escape.macro.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "inner"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("escape.macro")));
}

TEST(MacroFile, WriteIntoMissingFolderStoresNothing) {
  TempDir dir;
  MacroInfo m = Cleared();
  EXPECT_FALSE(WriteMacroFile(dir.folder() + "missing/", u"a", m));
  // The writer does not create the folder it is given.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace qm
