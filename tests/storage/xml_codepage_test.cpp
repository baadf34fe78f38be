/*
 * Checks the byte-level helpers of the XML code-page layer against the general text conversions.
 * The streaming UTF-8 to UTF-16 appender must agree with Utf8ToWide on a long random mix of valid
 * and broken sequences, and the reverse direction must return zero for valid text. LooksLikeUtf8
 * must judge bytes only up to the first zero byte. ResolveEncoding must map Windows encoding names
 * to a codec and, for legacy pages, an iconv name, falling back to kDefaultCodePage.
 */
#include "storage/xml_codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "storage/text.h"

namespace qm::xml {
namespace {

TEST(XmlUtf8, DecodesLikeTheReferenceAcrossChunkBoundaries) {
  // ASCII runs, every sequence length, and broken sequences (bad lead byte,
  // cut sequence, surrogate, overlong form) at every alignment.
  const std::string pieces[] = {"abc",     "\xC3\xA9", "\xE6\x97\xA5",         "\xF0\x9F\x98\x80",
                                "\xFF",    "\xC3",     "0123456789abcdef0123", "\xED\xA0\x80",
                                "\xC0\xAF"};
  // A fixed seed gives the same 20000-piece mix on every run, so a failure can be reproduced.
  // Pieces of 1 to 20 bytes make chunk boundaries land inside different kinds of sequence.
  std::mt19937 rng(7);
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += pieces[rng() % std::size(pieces)];
  bytes += "\xE6\x97";  // cut off by the end
  // The output starts non-empty to show that the function appends rather than replaces.
  std::u16string out = u"kept";
  AppendUtf8AsUtf16(bytes, out);
  EXPECT_EQ(out, u"kept" + Utf8ToWide(bytes));

  std::string back;
  // Zero is expected for this all-valid input, which includes a character outside the BMP held as
  // a surrogate pair.
  EXPECT_EQ(AppendUtf16AsUtf8(u"a\u00E9\u65E5\U0001F600", back), 0u);
  EXPECT_EQ(back, "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
}

TEST(XmlUtf8, DetectionLooksUpToTheFirstZeroByte) {
  using namespace std::string_literals;
  EXPECT_TRUE(LooksLikeUtf8("plain text"));
  EXPECT_TRUE(LooksLikeUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(LooksLikeUtf8("caf\xE9"));
  EXPECT_FALSE(LooksLikeUtf8("cut \xC3"));
  EXPECT_FALSE(LooksLikeUtf8("overlong \xC0\xAF"));
  // The s suffix keeps the embedded zero in the string. The bytes after it would fail detection,
  // so true shows the scan stops at the zero.
  EXPECT_TRUE(LooksLikeUtf8("ok\0caf\xE9"s));
}

TEST(XmlEncodingNames, WindowsNamesMapToIconvNames) {
  struct Case {
    std::u16string_view name;
    Codec codec;
    std::string code_page;
  };
  const Case cases[] = {
      {u"UTF-8", Codec::kUtf8, ""},
      {u"utf-16", Codec::kUtf16LE, ""},
      {u"UnicodeFFFE", Codec::kUtf16BE, ""},
      {u"UTF-32", Codec::kUtf32LE, ""},
      {u"Windows-1251", Codec::kCodePage, "CP1251"},
      {u"SHIFT_JIS", Codec::kCodePage, "CP932"},
      {u"gb2312", Codec::kCodePage, "CP936"},
      {u"ks_c_5601-1987", Codec::kCodePage, "CP949"},
      {u"iso-8859-2", Codec::kCodePage, "ISO-8859-2"},
      {u"koi8-r", Codec::kCodePage, "KOI8-R"},
      {u"", Codec::kCodePage, kDefaultCodePage},
      {u"no-such-code-page", Codec::kCodePage, kDefaultCodePage},
  };
  for (const Case& c : cases) {
    const Encoding e = ResolveEncoding(c.name);
    EXPECT_EQ(e.codec, c.codec) << WideToUtf8(c.name);
    EXPECT_EQ(e.code_page, c.code_page) << WideToUtf8(c.name);
  }
}

}  // namespace
}  // namespace qm::xml
