/*
 * Tests XmlDocument's in-memory model. SetText parses the text into an index of elements, and a
 * cursor made of a main position and a child position per nesting level moves with NextElement,
 * NextChild, Enter, Leave and Rewind. Parse errors are reported with offsets while the document
 * stays walkable, and the text accessors decode references. Edits with SetElementText and
 * AppendElement must rewrite the text and keep the index in step; each is checked against a fresh
 * parse of the result. The Structure helper asserts IndexIsConsistent and leaves the document
 * rewound, so callers walk again from the top afterwards.
 */
#include "storage/xml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/text.h"
#include "storage/xml_entities.h"

namespace qm {
namespace {

std::string U8(std::u16string_view s) {
  return WideToUtf8(s);
}

// Names and texts of all elements, depth first, walked with the positions.
void Walk(XmlDocument& doc, std::string& out) {
  // Each element is written as name=text{children}, so nesting shows as braces. Enter and Leave
  // around the recursion keep every level's own positions.
  while (doc.NextElement()) {
    out += U8(doc.ElementName()) + "=" + U8(doc.ElementText()) + "{";
    doc.Enter();
    Walk(doc, out);
    doc.Leave();
    out += "}";
  }
}

std::string Structure(XmlDocument& doc) {
  EXPECT_TRUE(doc.IndexIsConsistent());
  // Rewinding first makes the walk independent of the caller's positions; rewinding after leaves
  // the document at the start.
  doc.Rewind();
  std::string out;
  Walk(doc, out);
  doc.Rewind();
  return out;
}

constexpr std::u16string_view kSample =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<!-- skin -->\r\n"
    u"<Skin version='2'>\r\n"
    u"  <Button><Name>OK</Name><Rect>1,2,3,4</Rect></Button>\r\n"
    u"  <Label/>\r\n"
    u"  <Button><Name>Cancel</Name></Button>\r\n"
    u"</Skin>\r\n";

TEST(XmlDocumentWalk, PositionsMoveAsDocumented) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(kSample)) << U8(doc.Report());
  EXPECT_FALSE(doc.HasWellFormednessError());

  // NextChild without a main position first finds the root element.
  ASSERT_TRUE(doc.NextChild(u"Button"));
  EXPECT_EQ(doc.ElementName(), u"Skin");
  // NextChild with a name took the root as main position and searched its children for Button.
  EXPECT_EQ(doc.ElementName(XmlDocument::Position::Child), u"Button");
  ASSERT_TRUE(doc.NextChild(u"Button"));
  EXPECT_FALSE(doc.NextChild(u"Button"));

  // Enter: the child becomes the main position of the level below.
  doc.Rewind();
  ASSERT_TRUE(doc.NextElement(u"Skin"));
  ASSERT_TRUE(doc.NextChild());
  ASSERT_TRUE(doc.Enter());
  EXPECT_EQ(doc.ElementName(), u"Button");
  // The level just entered has no child position yet.
  EXPECT_EQ(doc.ElementName(XmlDocument::Position::Child), u"");
  ASSERT_TRUE(doc.NextChild(u"Rect"));
  EXPECT_EQ(doc.ElementText(XmlDocument::Position::Child), u"1,2,3,4");
  // Any name: the next sibling whatever it is called.
  ASSERT_TRUE(doc.NextElement());
  EXPECT_EQ(doc.ElementName(), u"Label");
  ASSERT_TRUE(doc.NextElement(u"Button"));
  ASSERT_TRUE(doc.NextChild(u"Name"));
  EXPECT_EQ(doc.ElementText(XmlDocument::Position::Child), u"Cancel");
  EXPECT_FALSE(doc.NextElement());

  // Leave: back to the root, with the element left as the child position.
  ASSERT_TRUE(doc.Leave());
  EXPECT_EQ(doc.ElementName(), u"Skin");
  EXPECT_EQ(doc.ElementName(XmlDocument::Position::Child), u"Button");
  // After Leave the child position is the last Button, so no later child follows, and a Leave at
  // the top level fails.
  EXPECT_FALSE(doc.NextChild());
  EXPECT_FALSE(doc.Leave());

  // Enter with no child position: the first NextElement starts at the first child.
  doc.Rewind();
  ASSERT_TRUE(doc.NextElement());
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.NextElement(u"Label"));
  // Skin's text is the white space between its children joined together, four line-break pieces;
  // the declaration and comment outside the root do not appear.
  EXPECT_EQ(Structure(doc),
            "Skin=\r\n  \r\n  \r\n  "
            "\r\n{Button={Name=OK{}Rect=1,2,3,4{}}Label={}Button={Name=Cancel{}}}");
}

// A default document has no text: every move fails and every read gives an empty string.
TEST(XmlDocumentWalk, EmptyDocumentFindsNothing) {
  XmlDocument doc;
  EXPECT_FALSE(doc.NextElement());
  EXPECT_FALSE(doc.NextChild());
  EXPECT_FALSE(doc.Enter());
  EXPECT_FALSE(doc.Leave());
  EXPECT_FALSE(doc.SetElementText(u"x"));
  EXPECT_EQ(doc.ElementText(), u"");
  EXPECT_EQ(doc.ElementName(), u"");
}

TEST(XmlDocumentParse, TwoTopLevelElementsStayWalkable) {
  XmlDocument doc;
  // A second top-level element is a well-formedness error, so SetText returns false, yet both
  // elements can still be found.
  EXPECT_FALSE(doc.SetText(u"<a>1</a>\r\n<b>2</b>"));
  EXPECT_EQ(doc.Report(), u"Root element has sibling");
  EXPECT_TRUE(doc.HasWellFormednessError());
  ASSERT_TRUE(doc.NextElement(u"a"));
  EXPECT_EQ(doc.ElementText(), u"1");
  ASSERT_TRUE(doc.NextElement(u"b"));
  EXPECT_EQ(doc.ElementText(), u"2");
}

TEST(XmlDocumentParse, ErrorsAreReportedWithTheirOffsets) {
  struct Case {
    std::u16string_view text;
    std::u16string_view report;
  };
  // Offsets count UTF-16 units from the start and point at the '<' of the offending markup. Only
  // the first error is described; the rest are counted, as "<a><b>" names a at offset 0 and adds
  // "1 more". The doctype case joins two messages with "; ".
  const Case cases[] = {
      {u"", u"Empty document"},
      {u"<?xml version=\"1.0\"?>\r\n<!-- none -->", u"No root element"},
      {u"<a></b></a>", u"No start tag for end tag 'b' at offset 3"},
      {u"<a><b></a>", u"End tag 'a' at offset 6 does not match start tag 'b' at offset 3"},
      {u"<a><b>", u"Element 'a' at offset 0 not ended (and 1 more errors)"},
      {u"<r>< a/></r>", u"Incorrect tag name character at offset 3"},
      {u"<r></ ></r>", u"Incorrect tag name character at offset 3"},
      {u"<r><!x></r>", u"Incorrect ! tag at offset 3"},
      {u"<r><!-x--></r>", u"Incorrect comment tag at offset 3"},
      {u"<r><a b></a></r>", u"Incorrect tag at offset 3"},
      {u"<r></r x></r>", u"Incorrect tag at offset 3 (and 1 more errors)"},
      {u"<r><a b='1", u"Element tag at offset 3 unterminated (and 1 more errors)"},
      {u"<r></r", u"Element end tag at offset 3 unterminated (and 1 more errors)"},
      {u"<r><![CDATA[x</r>", u"CDATA Section at offset 3 unterminated (and 1 more errors)"},
      {u"<r><?pi x</r>", u"Processing instruction at offset 3 unterminated (and 1 more errors)"},
      {u"<r><!-- x</r>", u"Comment at offset 3 unterminated (and 1 more errors)"},
      {u"<!DOCTYPE r [<!ENTITY e 'x'>", u"Doctype at offset 0 unterminated; No root element"},
      {u"<r/><", u"tag at offset 4 unterminated"},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(c.text)) << U8(c.text);
    EXPECT_EQ(U8(doc.Report()), U8(c.report)) << U8(c.text);
  }
}

TEST(XmlDocumentParse, WellFormedMarkupOfEveryKindParses) {
  XmlDocument doc;
  // Quoted '>' in attribute and entity values, a ']' inside a comment in the internal subset,
  // white space around '=' and before the end tag's '>', and a comment after the root must all
  // pass. CDATA content counts as raw text, so r reads "\n\t<d>".
  ASSERT_TRUE(
      doc.SetText(u"<?xml version=\"1.0\"?>\n"
                  u"<!DOCTYPE r [ <!ENTITY e \"a>b\"> <!-- ] > --> ]>\n"
                  u"<r a = \"x>y\" b='&quot;'>\n\t<?pi stuff?><!-- <c> -->"
                  u"<![CDATA[<d>]]><e\n/></r  >\n<!-- after -->"))
      << U8(doc.Report());
  EXPECT_EQ(doc.Report(), u"");
  EXPECT_FALSE(doc.HasWellFormednessError());
  EXPECT_EQ(Structure(doc), "r=\n\t<d>{e={}}");
}

TEST(XmlDocumentParse, MisnestedElementsKeepTheirValues) {
  XmlDocument doc;
  // Despite the stray </b>, a and r still close at their own end tags, so c stays inside a and
  // every value survives.
  EXPECT_FALSE(doc.SetText(u"<r><a>1</b><c>2</c></a><d>3</d></r>"));
  EXPECT_TRUE(doc.HasWellFormednessError());
  EXPECT_EQ(Structure(doc), "r={a=1{c=2{}}d=3{}}");
}

TEST(XmlDocumentParse, NameEndsAtEveryNameEndingCharacter) {
  // Space, tab, line breaks, '/' and '>' each end a tag name. A name holding ';' is not matched,
  // even by its full spelling.
  for (std::u16string_view text :
       {u"<n a='1'/>", u"<n\t/>", u"<n\r\n/>", u"<n/>", u"<n>x</n>", u"<n\na=\"1\"></n\n>"}) {
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(text)) << U8(text) << " " << U8(doc.Report());
    ASSERT_TRUE(doc.NextElement(u"n")) << U8(text);
  }
  XmlDocument doc;
  doc.SetText(u"<n;x/>");
  EXPECT_FALSE(doc.NextElement(u"n;x"));
}

TEST(XmlText, ReferencesAreDecoded) {
  struct Case {
    std::u16string_view in;
    std::u16string_view out;
  };
  // An exact entity name wins (&Eacute;, &Omega;); a name with no exact match falls back to its
  // lower-case form, so &EACUTE; and &OMEGA; give the small letters. Numeric references accept
  // leading zeros and x or X for hex, and values above the BMP become surrogate pairs. A '&' with
  // no ';' stays literal, so "&&amp;" gives "&&".
  const Case cases[] = {
      {u"&lt;&amp;&gt;&quot;&apos;", u"<&>\"'"},
      {u"&#65;&#x42;&#X43;&#0065;", u"ABCA"},
      {u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
      {u"&eacute;&Eacute;&EACUTE;&omega;&OMEGA;&Omega;&trade;&AMP;&thetasym;", u"éÉéωωΩ™&ϑ"},
      // Unknown, zero, too long, surrogate, out of range, malformed: as written.
      {u"&unknown;&#0;&#x0;&abcdefghij;&#xD800;&#1114112;&#x;&#12a;&;",
       u"&unknown;&#0;&#x0;"
       u"&abcdefghij;&#xD800;"
       u"&#1114112;&#x;&#12a;&;"},
      {u"a & b &amp c &&amp; &#x10FFFF;", u"a & b &amp c && \U0010FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(DecodeXmlText(c.in)), U8(c.out)) << U8(c.in);
  // Only <, & and > are escaped; quotes stay as they are.
  EXPECT_EQ(EscapeXmlText(u"a<b&c>d\"e'"), u"a&lt;b&amp;c&gt;d\"e'");
}

TEST(XmlText, EveryHtml4EntityIsKnown) {
  const auto entities = xml::NamedEntities();
  // The five XML entities and the 252 of HTML 4 share four names.
  EXPECT_EQ(entities.size(), 253u);
  for (std::size_t i = 1; i < entities.size(); ++i) {
    EXPECT_LT(entities[i - 1].name, entities[i].name);
  }
  for (const auto& e : entities) {
    std::u16string ref = u"&" + std::u16string(e.name) + u";";
    const std::u16string decoded = DecodeXmlText(ref);
    // One unit per reference: the test requires each entity's value to fit a single UTF-16 unit.
    ASSERT_EQ(decoded.size(), 1u) << U8(e.name);
    EXPECT_EQ(static_cast<char32_t>(decoded[0]), e.value) << U8(e.name);
  }
  EXPECT_EQ(xml::NamedEntityValue(u"nbsp"), 160u);
  EXPECT_EQ(xml::NamedEntityValue(u"yuml"), 255u);
  EXPECT_EQ(xml::NamedEntityValue(u"Yuml"), 376u);
  EXPECT_EQ(xml::NamedEntityValue(u"diams"), 9830u);
  EXPECT_EQ(xml::NamedEntityValue(u"euro"), 8364u);
  EXPECT_EQ(xml::NamedEntityValue(u"fnof"), 402u);
}

TEST(XmlText, ElementTextIsTheElementsOwnCharacterData) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<a>x&amp;<!-- c -->y<b>z</b><![CDATA[<&amp;>]]><?p ?>&#33;</a>"));
  ASSERT_TRUE(doc.NextElement());
  // The element's own character data is joined, with references decoded and CDATA kept raw.
  // Comments, processing instructions and the child b's text are skipped.
  EXPECT_EQ(doc.ElementText(), u"x&y<&amp;>!");
  EXPECT_EQ(doc.ElementText(XmlDocument::Position::Child), u"");
}

TEST(XmlEdit, SetElementTextEscapesAndShiftsWhatFollows) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><s><a>1</a><b>2</b></s><t>3</t></r>"));
  ASSERT_TRUE(doc.NextElement());
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.NextElement());
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.NextElement(u"a"));
  ASSERT_TRUE(doc.SetElementText(u"x<y & z>"));
  EXPECT_EQ(doc.ElementText(), u"x<y & z>");
  // The new text is longer than "1", so everything after a shifts. Comparing Structure with a
  // fresh parse checks that b, s's end and t moved with it.
  EXPECT_EQ(doc.GetText(), u"<r><s><a>x&lt;y &amp; z&gt;</a><b>2</b></s><t>3</t></r>");
  // The index still fits the text: every element reads as a fresh parse reads it.
  const std::string edited = Structure(doc);
  EXPECT_EQ(edited, "r={s={a=x<y & z>{}b=2{}}t=3{}}");
  XmlDocument fresh;
  ASSERT_TRUE(fresh.SetText(doc.GetText()));
  EXPECT_EQ(Structure(fresh), edited);

  // Shorter text, then an empty one.
  ASSERT_TRUE(doc.NextElement());
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.NextElement());
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.NextElement(u"b"));
  ASSERT_TRUE(doc.SetElementText(u""));
  EXPECT_EQ(Structure(doc), "r={s={a=x<y & z>{}b={}}t=3{}}");
}

TEST(XmlEdit, SetElementTextOnEmptyElementTagWritesBothTags) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><a x='1' /><b>2</b></r>"));
  // With no main position, NextChild finds the root and its first child a; Enter then makes a the
  // main position.
  doc.NextChild();
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.SetElementText(u"v"));
  // The empty-element tag is split into start and end tags, keeping the attribute but dropping the
  // space before "/>".
  EXPECT_EQ(doc.GetText(), u"<r><a x='1'>v</a><b>2</b></r>");
  EXPECT_EQ(Structure(doc), "r={a=v{}b=2{}}");
}

TEST(XmlEdit, SetElementTextKeepsChildElements) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><a>1</a></r>"));
  ASSERT_TRUE(doc.NextElement());
  // r has a child element, so setting its text is refused and the text stays unchanged.
  EXPECT_FALSE(doc.SetElementText(u"x"));
  EXPECT_EQ(doc.GetText(), u"<r><a>1</a></r>");
}

TEST(XmlEdit, NewFileIsBuiltLineByLine) {
  XmlDocument doc;
  // A declaration alone has no root, so SetText fails, but the text is kept and elements can be
  // appended after it.
  EXPECT_FALSE(doc.SetText(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n"));
  doc.SetFileFlags(XmlDocument::kUtf16LE);
  ASSERT_TRUE(doc.AppendElement(u"root"));
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.AppendElement(u"A", u"1"));
  ASSERT_TRUE(doc.AppendElement(u"B"));
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.AppendElement(u"C", u"x<y"));
  ASSERT_TRUE(doc.AppendElement(u"D", u""));
  ASSERT_TRUE(doc.Leave());
  ASSERT_TRUE(doc.AppendElement(u"E", u"5"));
  EXPECT_EQ(U8(doc.GetText()),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n"
            "<root>\r\n<A>1</A>\r\n<B>\r\n<C>x&lt;y</C>\r\n<D></D>\r\n</B>\r\n<E>5</E>\r\n"
            "</root>\r\n");
  const std::string built = Structure(doc);
  EXPECT_EQ(built, "root=\r\n\r\n\r\n\r\n{A=1{}B=\r\n\r\n\r\n{C=x<y{}D={}}E=5{}}");
  XmlDocument fresh;
  ASSERT_TRUE(fresh.SetText(doc.GetText()));
  EXPECT_EQ(Structure(fresh), built);
}

TEST(XmlEdit, AppendedElementGoesOnItsOwnLine) {
  struct Case {
    std::u16string_view text;
    int advance;  // elements to step over inside the root first
    std::u16string_view result;
  };
  const Case cases[] = {
      {u"<r><a/><b/></r>", 1, u"<r><a/>\r\n<n/>\r\n<b/></r>"},
      {u"<r>\r\n  <a/>\r\n</r>", 1, u"<r>\r\n  <a/>\r\n<n/>\r\n</r>"},
      {u"<r>\r\n  <a/>\r\n  </r>", 0, u"<r>\r\n  <a/>\r\n<n/>\r\n  </r>"},
      {u"<r><a/></r>", 0, u"<r><a/>\r\n<n/>\r\n</r>"},
      {u"<r></r>", 0, u"<r>\r\n<n/>\r\n</r>"},
      {u"<r  />", 0, u"<r>\r\n<n/>\r\n</r>"},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(c.text));
    doc.NextElement();
    doc.Enter();
    for (int i = 0; i < c.advance; ++i) doc.NextElement();
    ASSERT_TRUE(doc.AppendElement(u"n")) << U8(c.text);
    EXPECT_EQ(U8(doc.GetText()), U8(c.result)) << U8(c.text);
    // The appended element becomes the main position.
    EXPECT_EQ(doc.ElementName(), u"n");
    XmlDocument fresh;
    ASSERT_TRUE(fresh.SetText(doc.GetText()));
    EXPECT_EQ(Structure(fresh), Structure(doc)) << U8(c.text);
  }
}

TEST(XmlEdit, AppendAtTopLevelAndRejectedNames) {
  XmlDocument doc;
  // At top level the root is written with a trailing CRLF and its text escaped.
  ASSERT_TRUE(doc.AppendElement(u"root", u"a&b"));
  EXPECT_EQ(doc.GetText(), u"<root>a&amp;b</root>\r\n");
  EXPECT_EQ(Structure(doc), "root=a&b{}");
  for (std::u16string_view bad :
       {u"", u"a b", u"a>", u"a/", u"<a", u"a&b", u"a=b", u"a\"", u"a;"}) {
    // Empty names and names holding space, '>', '/', '<', '&', '=', '"' or ';' are refused, and
    // the text is left alone.
    EXPECT_FALSE(doc.AppendElement(bad)) << U8(bad);
  }
  EXPECT_EQ(doc.GetText(), u"<root>a&amp;b</root>\r\n");
}

TEST(XmlEdit, EditsOfADocumentWithErrorsKeepTheIndexInStep) {
  // An element that is not ended reaches to the end of the text, trailing
  // white space included: what is appended after it must stay outside it.
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(u"<z>\n\t"));
  ASSERT_TRUE(doc.AppendElement(u"n"));
  EXPECT_EQ(doc.GetText(), u"<z>\n\t\r\n<n/>\r\n");
  doc.Rewind();
  ASSERT_TRUE(doc.NextElement(u"z"));
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.AppendElement(u"c", u"1"));
  // Structure below shows z's text as "\n" and "\r\n\t" only: the line break written before n on
  // the earlier append stays outside z.
  EXPECT_EQ(doc.GetText(), u"<z>\n<c>1</c>\r\n\t\r\n<n/>\r\n");
  EXPECT_EQ(Structure(doc), "z=\n\r\n\t{c=1{}}n={}");

  // A start tag that is not ended is no empty-element tag to expand.
  EXPECT_FALSE(doc.SetText(u"<r><a>"));
  doc.NextChild();
  ASSERT_TRUE(doc.Enter());
  // The first Enter makes a, set by NextChild, the main position; the second descends into a, so c
  // is appended inside a.
  ASSERT_TRUE(doc.Enter());
  ASSERT_TRUE(doc.AppendElement(u"c"));
  EXPECT_EQ(doc.GetText(), u"<r><a>\r\n<c/>\r\n");
  EXPECT_EQ(Structure(doc), "r={a=\r\n\r\n{c={}}}");
}

TEST(XmlDocumentCopy, CopiesAreIndependent) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><a>1</a></r>"));
  doc.NextChild();
  // The copy takes the text, the index and the positions: its Enter uses the child position set
  // before copying, and editing it leaves the original untouched.
  XmlDocument copy = doc;
  ASSERT_TRUE(copy.Enter());
  ASSERT_TRUE(copy.SetElementText(u"2"));
  EXPECT_EQ(doc.GetText(), u"<r><a>1</a></r>");
  EXPECT_EQ(copy.GetText(), u"<r><a>2</a></r>");
  XmlDocument moved = std::move(copy);
  // The move carries the main position along with the edited text.
  EXPECT_EQ(moved.ElementText(), u"2");
}

}  // namespace
}  // namespace qm
