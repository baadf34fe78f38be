/*
 * Exercises ProfileFilePath, WriteProfileFile and ReadProfileFile, which take the folder last,
 * after the settings and the name. A profile file holds the key settings, the lighting and colour
 * set 0, so round trips compare the record that is read back with StoredPart of the one written.
 * New files are UTF-16 with a byte order mark and a declaration, while existing files are updated
 * in place and keep their mark and unknown elements. The reader looks for elements in a set order
 * and keeps the value of any element it does not find. An empty folder selects a Profiles folder
 * under XDG_CONFIG_HOME.
 */
#include "storage/profile_file.h"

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

// Zeroes every byte, so parts that a profile file does not store stay zero in both records being
// compared.
ProfileSettings Cleared() {
  ProfileSettings p;
  std::memset(&p, 0, sizeof p);
  return p;
}

// A profile with a distinct value in every stored field.
ProfileSettings Filled() {
  ProfileSettings p = Cleared();
  for (int k = 0; k < kKeyCount; ++k) {
    ButtonInfo& b = p.buttons[k];
    b.bySelFunc = static_cast<std::uint8_t>(0x51 + k % 8);
    // byBtnFun starts at 256, a value no single byte holds, and the round trip must bring it back
    // whole.
    b.byBtnFun = 0x100 + k;
    b.repeatTime = static_cast<std::uint16_t>(1000 + k);
    b.byKeyNumber = static_cast<std::uint8_t>(k + 4);
    // Multiplying 0x010203 by k gives each key its own colour.
    p.colorSets[0].colours[k] = 0x010203u * static_cast<std::uint32_t>(k);
  }
  // The launch path and the macro name hold &, <, > and quotes, which the writer must escape.
  CopyToField(p.buttons[3].launch, u"/opt/Game & Co/run <fast>");
  CopyToField(p.buttons[4].MacroName, u"Rapid \"fire\"");
  p.colorSets[0].colours[110] = 0xFFFFFF;
  p.lighting = {16, 2, 4, 3, 7, 4, 0x00FF8040, 1, 0x123456, 0xFFFFFF};
  return p;
}

// What the file stores: keys, lighting and colour set 0, nothing else.
ProfileSettings StoredPart(const ProfileSettings& p) {
  // Starts from a cleared record, as the readers in these tests are given one, so that fields
  // outside the stored part compare as zero.
  ProfileSettings s = Cleared();
  std::memcpy(s.buttons, p.buttons, sizeof s.buttons);
  s.lighting = p.lighting;
  std::memcpy(s.colorSets[0].colours, p.colorSets[0].colours, sizeof s.colorSets[0].colours);
  return s;
}

TEST(ProfileFile, NewFileStartsWithMarkAndDeclarationAndReadsBack) {
  TempDir dir;
  const ProfileSettings p = Filled();
  ASSERT_TRUE(WriteProfileFile(p, u"Profile 1", dir.folder()));
  const std::string bytes = ReadBytes(dir.file("Profile 1.profile"));
  // Button_0 gets bySelFunc 0x51 + 0 % 8 = 0x51, which is written as 81.
  const std::string head =
      "\xFF\xFE" + Utf16LeBytes(
                       u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<root>\r\n"
                       u"<ButtonSet>\r\n<Button_0>\r\n<bySelFunc>81</bySelFunc>\r\n");
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_NE(bytes.find(Utf16LeBytes(u"<Button_110>")), std::string::npos);
  EXPECT_NE(bytes.find(Utf16LeBytes(u"</ButtonSet>\r\n<Lighting>")), std::string::npos);
  // The & and the angle brackets in the launch path are written as entity references.
  EXPECT_NE(bytes.find(Utf16LeBytes(u"<launch>/opt/Game &amp; Co/run &lt;fast&gt;</launch>")),
            std::string::npos);

  ProfileSettings back = Cleared();
  ASSERT_TRUE(ReadProfileFile(u"Profile 1", dir.folder(), back));
  EXPECT_EQ(back, StoredPart(p));
  // Writing again leaves the same bytes.
  ASSERT_TRUE(WriteProfileFile(p, u"Profile 1", dir.folder()));
  // Writing the same record over the file it made leaves every byte unchanged.
  EXPECT_EQ(ReadBytes(dir.file("Profile 1.profile")), bytes);
}

TEST(ProfileFile, ColoursAboveTheSignedRangeSurviveTheDecimalText) {
  TempDir dir;
  ProfileSettings p = Cleared();
  p.colorSets[0].colours[0] = 0xFFFFFF;
  // 0xFFFFFFFF lies above the signed 32-bit range, so the writer puts it down as -1 and the reader
  // turns -1 back into 0xFFFFFFFF, while 0xFFFFFF stays 16777215.
  p.colorSets[0].colours[1] = 0xFFFFFFFF;
  ASSERT_TRUE(WriteProfileFile(p, u"c", dir.folder()));
  EXPECT_NE(ReadBytes(dir.file("c.profile")).find(Utf16LeBytes(u"<coLightRGB>16777215<")),
            std::string::npos);
  EXPECT_NE(ReadBytes(dir.file("c.profile")).find(Utf16LeBytes(u"<coLightRGB>-1<")),
            std::string::npos);
  ProfileSettings back = Cleared();
  ASSERT_TRUE(ReadProfileFile(u"c", dir.folder(), back));
  EXPECT_EQ(back.colorSets[0].colours[0], 0xFFFFFFu);
  EXPECT_EQ(back.colorSets[0].colours[1], 0xFFFFFFFFu);
}

TEST(ProfileFile, ReaderKeepsAbsentValuesAndFollowsTheOrder) {
  TempDir dir;
  // Button_5 lacks byBtnFun; in Button_6 bySelFunc stands after byKeyNumber,
  // so the search for it, which starts at the top, finds it, but byKeyNumber
  // is searched after it and is missed.
  WriteBytes(dir.file("p.profile"),
             "<root><ButtonSet>"
             "<Button_5><bySelFunc>86</bySelFunc><launch>x</launch><byKeyNumber>7</byKeyNumber>"
             "</Button_5>"
             "<Button_6><byKeyNumber>9</byKeyNumber><bySelFunc>82</bySelFunc></Button_6>"
             "</ButtonSet><Lighting><byLightEffect>abc</byLightEffect>"
             "<bKeyColorType>7</bKeyColorType></Lighting></root>");
  ProfileSettings p = Cleared();
  // These seeds show that an absent byBtnFun keeps 465, while the 3 in byLightEffect is replaced
  // by the 0 that is read from "abc".
  p.buttons[5].byBtnFun = 465;
  p.buttons[6].bySelFunc = 1;
  p.lighting.byLightEffect = 3;
  ASSERT_TRUE(ReadProfileFile(u"p", dir.folder(), p));
  // 0x56 is the 86 written in the file.
  EXPECT_EQ(p.buttons[5].bySelFunc, 0x56);
  EXPECT_EQ(p.buttons[5].byBtnFun, 465);
  EXPECT_EQ(FieldText(p.buttons[5].launch), u"x");
  EXPECT_EQ(p.buttons[5].byKeyNumber, 7);
  EXPECT_EQ(p.buttons[6].bySelFunc, 0x52);
  // The 0 expected here is the cleared value, because the element was never found.
  EXPECT_EQ(p.buttons[6].byKeyNumber, 0) << "byKeyNumber before bySelFunc is not found";
  EXPECT_EQ(p.lighting.byLightEffect, 0) << "a text that is no number reads as 0";
  // The 7 in the file is not kept as written; it comes back as 1.
  EXPECT_EQ(p.lighting.bKeyColorType, 1);
}

TEST(ProfileFile, LongTextsAreCutToTheirFields) {
  TempDir dir;
  const std::string longText(600, 'a');
  WriteBytes(dir.file("l.profile"), "<root><ButtonSet><Button_0><launch>" + longText +
                                        "</launch><MacroName>" + longText +
                                        "</MacroName></Button_0></ButtonSet></root>");
  ProfileSettings p = Cleared();
  ASSERT_TRUE(ReadProfileFile(u"l", dir.folder(), p));
  // Each text is cut to its own fixed length, 519 for launch and 49 for MacroName, out of the 600
  // characters written.
  EXPECT_EQ(FieldText(p.buttons[0].launch).size(), 519u);
  EXPECT_EQ(FieldText(p.buttons[0].MacroName).size(), 49u);
}

TEST(ProfileFile, UpdateKeepsExtraElements) {
  TempDir dir;
  WriteBytes(dir.file("e.profile"),
             "\xEF\xBB\xBF<root><Owner>me</Owner><ButtonSet><Button_0><bySelFunc>1</bySelFunc>"
             "<Comment>hi</Comment></Button_0></ButtonSet><Tail/></root>");
  const ProfileSettings p = Filled();
  ASSERT_TRUE(WriteProfileFile(p, u"e", dir.folder()));
  const std::string bytes = ReadBytes(dir.file("e.profile"));
  // The file keeps its UTF-8 byte order mark and begins as it did, with Owner still first inside
  // root.
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<root><Owner>me</Owner>", 0), 0u);
  EXPECT_NE(bytes.find("<Comment>hi</Comment>"), std::string::npos);
  // Comment inside Button_0 and Tail after ButtonSet both survive the update.
  EXPECT_NE(bytes.find("<Tail/>"), std::string::npos);
  ProfileSettings back = Cleared();
  ASSERT_TRUE(ReadProfileFile(u"e", dir.folder(), back));
  EXPECT_EQ(back, StoredPart(p));
}

TEST(ProfileFile, MissingFileOrUnsafeNameReadsNothingAndWritesNothing) {
  TempDir dir;
  ProfileSettings p = Filled();
  const ProfileSettings before = p;
  EXPECT_FALSE(ReadProfileFile(u"absent", dir.folder(), p));
  EXPECT_FALSE(ReadProfileFile(u"../x", dir.folder(), p));
  // Neither failed read changed any field of the filled record.
  EXPECT_EQ(p, before);
  EXPECT_FALSE(WriteProfileFile(p, u"../x", dir.folder()));
  EXPECT_FALSE(WriteProfileFile(p, u"..", dir.folder()));
  // No file or folder was made for either unsafe name.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ProfileFile, EmptyFolderMeansTheDataFolderProfiles) {
  TempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  // Points the configuration home at the temporary folder; the old value, or its absence, is
  // restored at the end.
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(ProfileFilePath(u"Profile 2", ""),
            dir.folder() + "Quillmark/Profiles/Profile 2.profile");
  ASSERT_TRUE(WriteProfileFile(Filled(), u"Profile 2", ""));
  // Writing with the empty folder puts the file at the path that ProfileFilePath gave.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Quillmark/Profiles/Profile 2.profile"));
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace qm
