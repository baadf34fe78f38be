/*
 * Checks the text helpers: conversion between UTF-8 and UTF-16, atoi-style decimal parsing,
 * copying into fixed char16_t fields, and the file name check.
 */
#include "storage/text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Text, Utf8RoundTripIncludingSurrogatePairs) {
  const std::string utf8 = "K\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x8E\xB9";
  const std::u16string wide = Utf8ToWide(utf8);
  EXPECT_EQ(wide, u"Käse € \U0001F3B9");
  EXPECT_EQ(WideToUtf8(wide), utf8);
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters) {
  // Invalid input becomes U+FFFD rather than making the conversion fail.
  EXPECT_EQ(Utf8ToWide("a\xC0\xAF" "b"), u"a\uFFFD" "b");  // overlong '/'
  EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), u"\uFFFD");               // encoded surrogate
  EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, ParseDecimalReadsLikeAtoi) {
  struct Case {
    std::u16string_view text;
    long long value;
  };
  const Case cases[] = {{u"300", 300}, {u"  \t-42x", -42}, {u"+7", 7},     {u"abc", 0},
                        {u"", 0},      {u"- 5", 0},        {u"70000", 70000}};
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << WideToUtf8(c.text);
  // ParseDecimal keeps 70000 whole; only the cast to 16 bits wraps it to 70000 - 65536 = 4464.
  EXPECT_EQ(static_cast<std::uint16_t>(ParseDecimal(u"70000")), 4464);
}

TEST(Text, CopyToFieldCutsWithTerminatorAndKeepsSurrogatePairsWhole) {
  char16_t field[5];
  CopyToField(field, u"abcdefg");
  EXPECT_EQ(FieldText(field), u"abcd");
  EXPECT_EQ(field[4], 0);
  // With room for three units plus the terminator, the two-unit pair is dropped whole rather than
  // split.
  CopyToField(field, u"abc\U0001F3B9");  // the pair would straddle the cut
  EXPECT_EQ(FieldText(field), u"abc");
  CopyToField(field, u"xy");
  EXPECT_EQ(FieldText(field), u"xy");
  // The shorter copy also clears the 'c' that the copy before it left at index 3.
  EXPECT_EQ(field[3], 0);
}

TEST(Text, SafeFileNames) {
  EXPECT_TRUE(IsSafeFileName(u"Macro 1"));
  EXPECT_TRUE(IsSafeFileName(u"..hidden"));
  for (std::u16string_view bad : {u"", u".", u"..", u"a/b", u"../x"}) {
    EXPECT_FALSE(IsSafeFileName(bad)) << WideToUtf8(bad);
  }
  // A name with an embedded NUL is refused.
  EXPECT_FALSE(IsSafeFileName(std::u16string(u"a\0b", 3)));
}

}  // namespace
}  // namespace qm
