/*
 * Tests IniFile, which reads several encodings and layouts but writes only UTF-16LE with a byte
 * order mark and CRLF lines, editing the file's existing lines. Section and key names match
 * without regard to case, and the first match wins. A write keeps the spelling, order and
 * unrelated lines already in the file. Writes that would add lines or use malformed names are
 * refused. Failed writes change nothing on disk, and an existing file keeps its mode while a new
 * one gets 0600.
 */
#include "storage/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace qm {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Utf16LeBytes;
using test::WriteBytes;

// The bytes of an INI file as this writer stores it.
std::string Utf16File(std::u16string_view text) {
  return "\xFF\xFE" + Utf16LeBytes(text);
}

std::string Utf16BeFile(std::u16string_view text) {
  // The big-endian mark is followed by each code unit, high byte first.
  std::string bytes = "\xFE\xFF";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  // Keeps the permission, setuid, setgid and sticky bits, and drops the file type.
  return st.st_mode & 07777;
}

TEST(IniFile, FirstWriteCreatesUtf16FileWithByteOrderMark) {
  TempDir dir;
  const IniFile ini(dir.file("config.ini"));
  EXPECT_FALSE(ini.Exists());
  ASSERT_TRUE(ini.WriteInt(u"Setting", u"Plug", 1));
  ASSERT_TRUE(ini.WriteString(u"Setting", u"FWVersion", u"V1.02"));
  ASSERT_TRUE(ini.WriteInt(u"MyXlistNumber", u"TotalListNumber", -1));
  EXPECT_EQ(ReadBytes(ini.path()), Utf16File(u"[Setting]\r\nPlug=1\r\nFWVersion=V1.02\r\n"
                                             u"[MyXlistNumber]\r\nTotalListNumber=-1\r\n"));
  // A new file is readable and writable by its owner only.
  EXPECT_EQ(Mode(ini.path()), 0600u);
  EXPECT_EQ(ini.GetInt(u"Setting", u"Plug", 7), 1);
  EXPECT_EQ(ini.GetString(u"Setting", u"FWVersion"), u"V1.02");
}

TEST(IniFile, WritesKeepLinesOrderAndSpellingOfTheFile) {
  TempDir dir;
  const std::string path = dir.file("a.ini");
  WriteBytes(path, Utf16File(u"; settings\r\n[setting]\r\nPROFILE=1\r\nodd line\r\n\r\n"
                             u"[Other]\r\nx=1\r\n"));
  const IniFile ini(path);
  ASSERT_TRUE(ini.WriteInt(u"Setting", u"Profile", 3));      // replaced in place
  ASSERT_TRUE(ini.WriteInt(u"SETTING", u"Language", 102));   // after the section's last line
  ASSERT_TRUE(ini.WriteString(u"New", u"Name", u"Käse €"));  // new section at the end
  EXPECT_EQ(ReadBytes(path), Utf16File(u"; settings\r\n[setting]\r\nPROFILE=3\r\nodd line\r\n"
                                       u"Language=102\r\n\r\n[Other]\r\nx=1\r\n"
                                       u"[New]\r\nName=Käse €\r\n"));
}

TEST(IniFile, ReadsTheFirstSectionAndKeyOfANameOnly) {
  TempDir dir;
  const std::string path = dir.file("a.ini");
  WriteBytes(path, Utf16File(u"k=outside\r\n[S]\r\nk=first\r\nk=second\r\n[s]\r\nj=later\r\n"));
  const IniFile ini(path);
  // The k before any section belongs to none, and the later k in [S] is ignored.
  EXPECT_EQ(ini.GetString(u"S", u"k"), u"first");
  // [s] is a second section of the same name, so its j is not found.
  EXPECT_EQ(ini.GetString(u"S", u"j", u"none"), u"none");
  ASSERT_TRUE(ini.WriteString(u"s", u"J", u"new"));
  // The write of J goes to the end of the first [S], not into [s].
  EXPECT_EQ(ReadBytes(path), Utf16File(u"k=outside\r\n[S]\r\nk=first\r\nk=second\r\nJ=new\r\n"
                                       u"[s]\r\nj=later\r\n"));
}

TEST(IniFile, ReadsEveryAcceptedEncodingAndLayout) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf-16le", Utf16File(u"[Group]\r\nName=Käse\r\n")},
      {"utf-16be", Utf16BeFile(u"[Group]\nName=Käse")},
      // As some editors save it: UTF-16 without a mark.
      {"utf-16le without mark", Utf16LeBytes(u"[Group]\r\nName=Käse\r\n")},
      {"utf-16be without mark", Utf16BeFile(u"[Group]\nName=Käse").substr(2)},
      {"utf-16le without mark, mostly wide",
       Utf16LeBytes(u"[Group]\nName=Käse\n;一二三四五六七八九十")},
      {"utf-8 with mark", "\xEF\xBB\xBF[Group]\nName=K\xC3\xA4se\n"},
      {"utf-8 without mark", "[Group]\r\nName=K\xC3\xA4se"},
      {"latin-1", "[Group]\nName=K\xE4se\n"},
      {"white space", "  [ Group ]  \n\t Name \t=  K\xC3\xA4se \t\n"},
      {"lower case", "[group]\nname=K\xC3\xA4se\n"},
  };
  TempDir dir;
  const IniFile ini(dir.file("a.ini"));
  for (const Case& c : cases) {
    WriteBytes(ini.path(), c.bytes);
    // An upper-case lookup matches every spelling, and the default - would show a failed read.
    EXPECT_EQ(ini.GetString(u"GROUP", u"NAME", u"-"), u"Käse") << c.what;
  }
}

TEST(IniFile, IntegersReadLikeAtoiWithDefaultsForMissingAndEmptyValues) {
  TempDir dir;
  const IniFile ini(dir.file("a.ini"));
  WriteBytes(ini.path(),
             "[S]\nplain=42\nneg=-1\ntail=12abc\nword=abc\nempty=\nhex=0x10\n"
             "big=4294967295\n");
  struct Case {
    std::u16string_view key;
    std::int32_t value;
  };
  // 4294967295 wraps to -1 in 32 bits, and 0x10 reads as 0 because reading stops at the x. An
  // empty value takes the default 77, while a word gives 0.
  const Case cases[] = {{u"plain", 42}, {u"neg", -1}, {u"tail", 12}, {u"word", 0},
                        {u"empty", 77}, {u"hex", 0},  {u"big", -1},  {u"missing", 77}};
  for (const Case& c : cases) EXPECT_EQ(ini.GetInt(u"S", c.key, 77), c.value);
  EXPECT_EQ(IniFile(dir.file("none.ini")).GetInt(u"S", u"plain", -1), -1);
}

TEST(IniFile, LongValuesAreCutOnRead) {
  TempDir dir;
  const IniFile ini(dir.file("a.ini"));
  const std::u16string long_value(5000, u'x');
  ASSERT_TRUE(ini.WriteString(u"S", u"k", long_value));
  // Of the 5000 units written, GetString gives back only the first kIniValueMaxLength.
  EXPECT_EQ(ini.GetString(u"S", u"k"), long_value.substr(0, kIniValueMaxLength));
}

TEST(IniFile, GarbageIsReadWithoutLossAndKeptByAWrite) {
  TempDir dir;
  const IniFile ini(dir.file("a.ini"));
  // Not valid UTF-8 and no mark: read as Latin-1, so every byte is a character.
  const std::string garbage("\x80\x01[\xC3x\x00=\xFF\r\r\n[S]\nk=\xE9\n\xFE", 20);
  WriteBytes(ini.path(), garbage);
  EXPECT_EQ(ini.GetString(u"S", u"k"), u"\u00E9");
  ASSERT_TRUE(ini.WriteInt(u"T", u"n", 5));
  // The explicit length 24 keeps the embedded zero. Lone LF breaks become CRLF, the unterminated
  // last line gains CRLF, and the \r\r\n run is kept as it was.
  const std::u16string kept(u"\u0080\u0001[\u00C3x\0=\u00FF\r\r\n[S]\r\nk=\u00E9\r\n\u00FE\r\n",
                            24);
  EXPECT_EQ(ReadBytes(ini.path()), Utf16File(kept + u"[T]\r\nn=5\r\n"));
}

TEST(IniFile, RefusedWritesStoreNothing) {
  TempDir dir;
  const IniFile ini(dir.file("a.ini"));
  ASSERT_TRUE(ini.WriteString(u"S", u"k", u"v"));
  const std::string before = ReadBytes(ini.path());
  struct Case {
    std::u16string_view section, key, value;
  };
  // Refused: values with a line break or a zero, section names that hold ] or are empty, and keys
  // that are empty, hold = or [, or start with ;.
  const Case cases[] = {{u"S", u"k", u"a\r\n[Setting]\r\nProfile=3"},
                        {u"S", u"k", u"a\nb"},
                        {u"S", u"k", std::u16string_view(u"a\0b", 3)},
                        {u"S]x", u"k", u"v"},
                        {u"", u"k", u"v"},
                        {u"S", u"", u"v"},
                        {u"S", u"a=b", u"v"},
                        {u"S", u"[T]", u"v"},
                        {u"S", u";k", u"v"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
    // Each refusal leaves the file byte for byte as it was.
    EXPECT_EQ(ReadBytes(ini.path()), before);
  }
}

TEST(IniFile, FailedWritesLeaveTheFolderAsItWas) {
  TempDir dir;
  // No folder: nothing is created.
  EXPECT_FALSE(IniFile(dir.file("missing/a.ini")).WriteInt(u"S", u"k", 1));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  // A path that exists but is no readable file is never replaced.
  std::filesystem::create_directory(dir.file("folder.ini"));
  EXPECT_FALSE(IniFile(dir.file("folder.ini")).WriteInt(u"S", u"k", 1));
  // The directory in place of the file is still a directory after the failed write.
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.ini")));
  // Nor is a pipe read (which would block) or replaced.
  ASSERT_EQ(::mkfifo(dir.file("pipe.ini").c_str(), 0600), 0);
  EXPECT_EQ(IniFile(dir.file("pipe.ini")).GetString(u"S", u"k", u"none"), u"none");
  EXPECT_FALSE(IniFile(dir.file("pipe.ini")).WriteInt(u"S", u"k", 1));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe.ini")));
  // Only the two entries made here remain, so the failed writes left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(IniFile, RewriteKeepsThePermissionsOfAnExistingFile) {
  TempDir dir;
  const IniFile ini(dir.file("a.ini"));
  WriteBytes(ini.path(), "[S]\nk=1\n");
  ::chmod(ini.path().c_str(), 0640);
  ASSERT_TRUE(ini.WriteInt(u"S", u"k", 2));
  // The rewrite keeps 0640 rather than giving the file the 0600 of a new one.
  EXPECT_EQ(Mode(ini.path()), 0640u);
  EXPECT_EQ(ini.GetInt(u"S", u"k", 0), 2);
}

}  // namespace
}  // namespace qm
