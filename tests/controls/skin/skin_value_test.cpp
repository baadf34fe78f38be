/*
 * Checks SkinValue, which finds a key element inside a named section element of an XmlDocument and
 * returns its text with entities decoded, or an empty string when the section, the key or the
 * document is missing. Each test builds its document from inline text with the local Document
 * helper and then queries it. Together the tests show three things: only the first matching
 * section and same-named sections nested inside it are searched, keys never leak across sections,
 * and elements read before a parse error still count.
 */
#include "controls/skin/skin_value.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Builds a document from inline XML; SetText is the only set-up step the tests need before
// querying.
XmlDocument Document(std::u16string_view text) {
  XmlDocument document;
  document.SetText(text);
  return document;
}

TEST(SkinValue, FindsTheEntryOfASection) {
  XmlDocument doc = Document(
      u"<?xml version=\"1.0\"?><Skin><GLOBAL><LANG>UK</LANG><FONT>Arial</FONT></GLOBAL>"
      u"<MAIN><BUTTON_OK>OK &amp; go</BUTTON_OK><EMPTY></EMPTY></MAIN></Skin>");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"BUTTON_OK"), u"OK & go");
  EXPECT_EQ(SkinValue(doc, u"GLOBAL", u"FONT"), u"Arial");
  // Each lookup starts from the top, whatever the last one left behind.
  EXPECT_EQ(SkinValue(doc, u"GLOBAL", u"LANG"), u"UK");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"EMPTY"), u"");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"MISSING"), u"");
  EXPECT_EQ(SkinValue(doc, u"MISSING", u"LANG"), u"");
  // Keys belong to their own section only.
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"LANG"), u"");
}

// B exists only in the second MAIN, so an empty result for it proves the second section is never
// read.
TEST(SkinValue, ReadsOnlyTheFirstOfTwoEqualSections) {
  XmlDocument doc =
      Document(u"<r><MAIN><A>first</A></MAIN><MAIN><A>second</A><B>only in second</B></MAIN></r>");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"A"), u"first");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"B"), u"");
}

TEST(SkinValue, SearchesNestedSectionsOfTheSameName) {
  XmlDocument doc = Document(
      u"<r><MAIN><A>outer</A><MAIN><B>inner</B><MAIN><C>innermost</C></MAIN></MAIN></MAIN>"
      u"<OTHER><MAIN><D>not below the root</D></MAIN></OTHER></r>");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"A"), u"outer");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"B"), u"inner");
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"C"), u"innermost");
  // This MAIN lies under OTHER rather than in the chain of MAIN elements below the root, so D is
  // not reached.
  EXPECT_EQ(SkinValue(doc, u"MAIN", u"D"), u"");
}

TEST(SkinValue, EmptyOrUnreadableDocumentsGiveEmptyValues) {
  XmlDocument empty;
  EXPECT_EQ(SkinValue(empty, u"MAIN", u"A"), u"");
  XmlDocument missing;
  // A failed load leaves the document with no elements, and the lookup must still give an empty
  // value.
  EXPECT_FALSE(missing.LoadFile("/nonexistent/Strings.xml"));
  EXPECT_EQ(SkinValue(missing, u"MAIN", u"A"), u"");
  // A document with errors is still read as far as its elements go.
  XmlDocument broken = Document(u"<r><MAIN><A>value</A></MAIN></x>");
  EXPECT_EQ(SkinValue(broken, u"MAIN", u"A"), u"value");
}

}  // namespace
}  // namespace qm
