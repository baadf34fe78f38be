/*
 * Exercises XmlDocument's file side. LoadFile picks an encoding from a byte-order mark, an XML
 * declaration, an HTML meta charset, or a UTF-8 test of the bytes, then records it in FileFlags
 * and describes the conversion in Report. SaveFile writes back according to those flags and the
 * declaration. Round-trip cases check that an unchanged document saves byte for byte. Error cases
 * check that a failed load empties the document and a failed save leaves nothing behind. Save
 * cases also check that the file is replaced whole, keeps its permission bits, and a symbolic link
 * stays a link.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "storage/text.h"
#include "storage/xml_document.h"
#include "temp_dir.h"

namespace qm {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Utf16LeBytes;
using test::WriteBytes;

std::string U8(std::u16string_view s) {
  return WideToUtf8(s);
}

// Writes each 16-bit unit high byte first; a surrogate pair comes out as two units, each swapped
// alone, which is what UTF-16BE needs.
std::string Utf16BeBytes(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

// Only right for ASCII input: each char becomes one little-endian 32-bit unit by padding it with
// three zero bytes.
std::string Utf32LeBytes(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0', '\0', '\0'};
  return out;
}

// One load expectation: the raw bytes, the root element's decoded text, the flags LoadFile should
// set (0 when there is no byte-order mark) and the exact Report text.
struct LoadCase {
  const char* what;
  std::string bytes;
  std::u16string_view root_text;  // text of the root element "a"
  unsigned flags;
  std::u16string_view report;  // the load part of the result text
};

TEST(XmlDocumentLoad, EncodingIsTakenFromMarkDeclarationOrContent) {
  // Report lengths are bytes read, then UTF-16 units after decoding. In the first case the 2-byte
  // mark plus nine units make 20 bytes and nine wide chars. In the zero-units case 22 bytes hold
  // ten units, and dropping the two zero units leaves eight. Single-byte pages keep both counts
  // equal (54 to 54), while Shift_JIS spends two bytes on each of its two characters, so 53 bytes
  // give 51 chars. Text starting with '<' skips the detection note; a leading space brings it in,
  // and invalid bytes fall back to ANSI.
  const LoadCase cases[] = {
      {"UTF-16LE mark", "\xFF\xFE" + Utf16LeBytes(u"<a>\u00E9\u65E5</a>"), u"\u00E9\u65E5",
       XmlDocument::kUtf16LE, u"UTF-16LE BOM + length 20 to 9 wide chars "},
      {"UTF-16BE mark", "\xFE\xFF" + Utf16BeBytes(u"<a>\u00E9</a>"), u"\u00E9",
       XmlDocument::kUtf16BE, u"UTF-16BE BOM + length 18 endian swap to 8 wide chars "},
      {"UTF-8 mark", "\xEF\xBB\xBF<a>\xC3\xA9</a>", u"\u00E9", XmlDocument::kUtf8Bom,
       u"UTF-8 BOM + length 12 to 8 wide chars "},
      {"UTF-16LE with zero units",
       "\xFF\xFE" + Utf16LeBytes(u"<a>x") + std::string(4, '\0') + Utf16LeBytes(u"</a>"), u"x",
       XmlDocument::kUtf16LE, u"UTF-16LE BOM + length 22 (2 nulls removed) to 8 wide chars "},
      {"no mark, starts with <", "<a>\xC3\xA9</a>", u"\u00E9", 0,
       u"UTF-8 length 9 to 8 wide chars "},
      {"declared code page", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>\xE9\x80</a>",
       u"\u00E9\u20AC", 0, u"Windows-1252 length 54 to 54 wide chars "},
      {"declared Shift_JIS", "<?xml version='1.0' encoding='shift_jis'?><a>\x93\xFA\x96\x7B</a>",
       u"\u65E5\u672C", 0, u"shift_jis length 53 to 51 wide chars "},
      {"HTML meta charset",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"/>"
       "</head><a>\xC4\xE0</a></html>",
       u"\u0414\u0430", 0, u"windows-1251 length 110 to 110 wide chars "},
      {"unknown name means the default code page",
       "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a>\xE9</a>", u"\u00E9", 0,
       u"x-no-such length 50 to 50 wide chars "},
      {"no mark, no declaration, valid UTF-8", " <a>\xC3\xA9</a>", u"\u00E9", 0,
       u"(used UTF-8 detection) UTF-8 length 10 to 9 wide chars "},
      {"no mark, no declaration, not UTF-8", " <a>caf\xE9</a>", u"caf\u00E9", 0,
       u"(used UTF-8 detection) ANSI length 12 to 12 wide chars "},
      {"8-bit file declaring UTF-16", "<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\xC3\xA9</a>",
       u"\u00E9", 0, u"UTF-8 length 48 to 47 wide chars "},
      {"UTF-16LE without mark",
       Utf16LeBytes(u"<?xml version=\"1.0\" encoding=\"utf-16\"?><a>x</a>"), u"x", 0,
       u"UTF-16LE length 94 to 47 wide chars "},
  };
  // A fresh folder and document for each case, so nothing from an earlier load carries over.
  for (const LoadCase& c : cases) {
    TempDir dir;
    const std::string path = dir.file("f.xml");
    WriteBytes(path, c.bytes);
    XmlDocument doc;
    EXPECT_TRUE(doc.LoadFile(path)) << c.what << ": " << U8(doc.Report());
    EXPECT_EQ(U8(doc.Report()), U8(c.report)) << c.what;
    EXPECT_EQ(doc.FileFlags(), c.flags) << c.what;
    doc.NextElement();
    // The HTML case's top element is html, so the test finds the child a and enters it to read the
    // same text as the other cases.
    if (doc.ElementName() == u"html") doc.NextChild(u"a"), doc.Enter();
    EXPECT_EQ(doc.ElementName(), u"a") << c.what;
    EXPECT_EQ(U8(doc.ElementText()), U8(c.root_text)) << c.what;
  }
}

// An unchanged document must save exactly the bytes it was loaded from. This requires the flags
// and declaration recorded at load to select the same encoding, mark and byte order again. The
// UTF-32 file carries no mark, so its declaration alone decides.
TEST(XmlDocumentLoad, UnchangedDocumentSavesTheSameBytes) {
  const std::string files[] = {
      "\xFF\xFE" +
          Utf16LeBytes(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<a>\u00E9</a>\r\n"),
      "\xFE\xFF" + Utf16BeBytes(u"<a>\U0001F600</a>"),
      "\xEF\xBB\xBF<a>\xC3\xA9</a>",
      "<a>\xC3\xA9</a>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\xE9\x80</a>",
      Utf32LeBytes("<?xml version=\"1.0\" encoding=\"UTF-32\"?><a>x</a>"),
  };
  TempDir dir;
  for (const std::string& bytes : files) {
    WriteBytes(dir.file("in.xml"), bytes);
    XmlDocument doc;
    doc.LoadFile(dir.file("in.xml"));
    // Report is printed on failure so the conversion summary shows which encoding was chosen.
    ASSERT_TRUE(doc.SaveFile(dir.file("out.xml"))) << U8(doc.Report());
    EXPECT_EQ(ReadBytes(dir.file("out.xml")), bytes) << U8(doc.Report());
  }
}

// The empty file still opens, so Report has the "0 length" prefix before the parse error, yet
// LoadFile returns false.
TEST(XmlDocumentLoad, EmptyFileIsReadButHasNoDocument) {
  TempDir dir;
  WriteBytes(dir.file("empty.xml"), "");
  XmlDocument doc;
  EXPECT_FALSE(doc.LoadFile(dir.file("empty.xml")));
  EXPECT_EQ(doc.Report(), u"0 length Empty document");
  EXPECT_EQ(doc.GetText(), u"");
}

TEST(XmlDocumentLoad, FailedLoadLeavesAnEmptyDocument) {
  TempDir dir;
  XmlDocument doc;
  // Text, flags and a child position are set first to show that a failed load clears all three
  // rather than leaving the earlier document.
  ASSERT_TRUE(doc.SetText(u"<a><b>1</b></a>"));
  doc.SetFileFlags(XmlDocument::kUtf16LE);
  doc.NextChild();
  EXPECT_FALSE(doc.LoadFile(dir.file("missing.xml")));
  // When the file cannot be opened, Report holds only the system message for the error number,
  // with no encoding prefix.
  EXPECT_EQ(U8(doc.Report()), std::strerror(ENOENT));
  EXPECT_EQ(doc.GetText(), u"");
  EXPECT_EQ(doc.FileFlags(), 0u);
  EXPECT_EQ(doc.ElementName(), u"");
  EXPECT_FALSE(doc.NextElement());
  EXPECT_FALSE(doc.NextChild());

  // A folder path is refused as well, reporting EISDIR's message.
  EXPECT_FALSE(doc.LoadFile(dir.folder()));
  EXPECT_EQ(U8(doc.Report()), std::strerror(EISDIR));
}

TEST(XmlDocumentLoad, DocumentWithErrorsLoadsAndStaysReadable) {
  TempDir dir;
  WriteBytes(dir.file("f.xml"), "<a>1</a><b>2</b>");
  XmlDocument doc;
  // Parse errors make LoadFile return false, but the document stays loaded, so the second
  // top-level element is still reachable.
  EXPECT_FALSE(doc.LoadFile(dir.file("f.xml")));
  EXPECT_EQ(doc.Report(), u"UTF-8 length 16 to 16 wide chars Root element has sibling");
  ASSERT_TRUE(doc.NextElement(u"b"));
  EXPECT_EQ(doc.ElementText(), u"2");
}

TEST(XmlDocumentSave, EncodingFollowsFlagsAndDeclaration) {
  struct Case {
    const char* what;
    std::u16string_view text;
    unsigned flags;
    std::string bytes;
    std::u16string_view report;
  };
  // Report lengths are source UTF-16 units, then bytes written with the mark included: 13 units
  // give 26 bytes plus a 2-byte mark, 28. In the windows-1252 case 56 units become 55 bytes. The
  // euro sign takes one byte, while the CJK character and the two-unit emoji each become one '?',
  // which also adds the loss note. The unpaired surrogate becomes a 3-byte replacement character,
  // 8 units to 10 bytes, likewise noted as a loss.
  const Case cases[] = {
      {"new UTF-16LE file", u"<?xml?>\r\n<a/>", XmlDocument::kUtf16LE,
       "\xFF\xFE" + Utf16LeBytes(u"<?xml?>\r\n<a/>"),
       u"UTF-16LE BOM + from wide length 13 to 28 bytes "},
      {"UTF-16BE", u"<a/>", XmlDocument::kUtf16BE, "\xFE\xFF" + Utf16BeBytes(u"<a/>"),
       u"UTF-16BE BOM + from wide length 4 to 10 bytes "},
      {"UTF-8 mark", u"<a>\u00E9</a>", XmlDocument::kUtf8Bom, "\xEF\xBB\xBF<a>\xC3\xA9</a>",
       u"UTF-8 BOM + from wide length 8 to 12 bytes "},
      {"starts with <, no declaration", u"<a>\u00E9</a>", 0, "<a>\xC3\xA9</a>",
       u"UTF-8 from wide length 8 to 9 bytes "},
      {"declared code page, all representable",
       u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00E9</a>", 0,
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
       u"ISO-8859-1 from wide length 51 to 51 bytes "},
      {"declared code page, characters lost",
       u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u20AC\u65E5\U0001F600</a>", 0,
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80?"
       "?</a>",
       u"windows-1252 from wide length 56 to 55 bytes (chars lost in conversion!) "},
      {"no declaration, not starting with <", u" <a>\u00E9</a>", 0, " <a>\xE9</a>",
       u"ANSI from wide length 9 to 9 bytes "},
      // The legacy code page would turn the characters into '?', and "?<?b>"
      // would read back as a processing instruction: UTF-8 keeps them.
      {"no declaration, characters the code page lacks", u"\uFFFD<\uFFFDb/>", 0,
       "\xEF\xBF\xBD<\xEF\xBF\xBD"
       "b/>",
       u"UTF-8 from wide length 6 to 10 bytes "},
      {"unpaired surrogate in UTF-8", u"<a>\xD800</a>", 0, "<a>\xEF\xBF\xBD</a>",
       u"UTF-8 from wide length 8 to 10 bytes (chars lost in conversion!) "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    XmlDocument doc;
    // The result is ignored because some of these texts do not parse cleanly; saving works on the
    // text as it is.
    doc.SetText(c.text);
    doc.SetFileFlags(c.flags);
    ASSERT_TRUE(doc.SaveFile(dir.file("out.xml"))) << c.what;
    EXPECT_EQ(ReadBytes(dir.file("out.xml")), c.bytes) << c.what;
    EXPECT_EQ(U8(doc.Report()), U8(c.report)) << c.what;
  }
}

TEST(XmlDocumentSave, FailedSaveStoresNothing) {
  TempDir dir;
  XmlDocument doc;
  doc.SetText(u"<a/>");
  // The missing folder is not created along the way; the save fails with ENOENT's message.
  EXPECT_FALSE(doc.SaveFile(dir.file("missing/out.xml")));
  EXPECT_EQ(U8(doc.Report()), std::strerror(ENOENT));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));

  // A read-only folder (not for root, whom permissions do not stop).
  if (::geteuid() != 0) {
    std::filesystem::create_directory(dir.file("ro"));
    // With read and search but no write permission on the folder, nothing can be created inside
    // it, and the save reports EACCES.
    std::filesystem::permissions(
        dir.file("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(doc.SaveFile(dir.file("ro/out.xml")));
    EXPECT_EQ(U8(doc.Report()), std::strerror(EACCES));
  }
}

// The shorter new content must leave no old trailing bytes, mode 0640 must survive, and afterwards
// only keep.xml may remain in the folder.
TEST(XmlDocumentSave, ReplacesTheFileWholeAndKeepsItsMode) {
  TempDir dir;
  const std::string path = dir.file("keep.xml");
  WriteBytes(path, "<old>a much longer old content than the new one</old>");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  XmlDocument doc;
  doc.SetText(u"<new/>");
  ASSERT_TRUE(doc.SaveFile(path));
  EXPECT_EQ(ReadBytes(path), "<new/>");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits of st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing but the file itself is left in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename(), "keep.xml");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// Saving through a link must write the target's contents while the link itself remains a link.
TEST(XmlDocumentSave, SymbolicLinkStaysALink) {
  TempDir dir;
  WriteBytes(dir.file("real.xml"), "<old/>");
  std::filesystem::create_symlink("real.xml", dir.file("link.xml"));
  XmlDocument doc;
  doc.SetText(u"<new/>");
  ASSERT_TRUE(doc.SaveFile(dir.file("link.xml")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.xml")));
  EXPECT_EQ(ReadBytes(dir.file("real.xml")), "<new/>");
}

}  // namespace
}  // namespace qm
