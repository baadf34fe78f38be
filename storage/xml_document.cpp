/*
 * Holds an XML document as one UTF-16 string plus a flat table of elements addressed by 32-bit
 * indices, where index 0 is a placeholder meaning "none". Loading detects the byte encoding,
 * decodes into text_ and runs XmlParser to fill the table. A cursor of three indices (parent_,
 * main_, child_) then walks sibling lists, and edits change text_ in place through Replace, which
 * shifts the recorded offsets instead of parsing again. Saving encodes with the byte order mark
 * remembered in flags_, or else by the text's own declaration, and report_ collects a readable
 * summary of each load, parse and save.
 */
#include "storage/xml_document.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "storage/atomic_file.h"
#include "storage/text.h"
#include "storage/xml_codepage.h"
#include "storage/xml_entities.h"
#include "storage/xml_parser.h"

namespace qm {

namespace {

// Offsets are kept in 32 bits.
constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max() - 1;
// The part of a file searched for its encoding declaration.
constexpr std::size_t kHeadBytes = 1024;

std::u16string Number(std::size_t n) {
  return DecimalText(static_cast<long long>(n));
}

// The errno message from strerror, widened for report_.
std::u16string ErrorText(int error) {
  return Utf8ToWide(std::strerror(error));
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A byte order mark, the encoding name it stands for, and the XmlDocument flag remembered so that
// a save writes the same mark.
struct ByteOrderMark {
  std::string_view bytes;
  const char16_t* name;
  unsigned flag;
};

// Each mark is matched at the very start, and none is a prefix of another, so their order does not
// matter.
constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", u"UTF-8", XmlDocument::kUtf8Bom},
    {"\xFF\xFE", u"UTF-16LE", XmlDocument::kUtf16LE},
    {"\xFE\xFF", u"UTF-16BE", XmlDocument::kUtf16BE},
};

// Files without a mark that start with '<' in a wide encoding.
std::u16string WideEncodingWithoutMark(std::string_view bytes) {
  using namespace std::string_view_literals;
  // The UTF-32 patterns come first because "<\0\0\0" also starts with "<\0" and would otherwise be
  // taken for UTF-16LE.
  if (bytes.starts_with("<\0\0\0"sv)) return u"UTF-32LE";
  if (bytes.starts_with("\0\0\0<"sv)) return u"UTF-32BE";
  if (bytes.starts_with("<\0"sv)) return u"UTF-16LE";
  if (bytes.starts_with("\0<"sv)) return u"UTF-16BE";
  return {};
}

// The result of DetectEncoding. body is a view into the caller's bytes and is valid only while
// they are.
struct Detected {
  std::u16string name;  // empty for the default code page
  xml::Encoding encoding;
  unsigned flags = 0;     // of a byte order mark
  std::string_view body;  // the bytes after the mark
  bool used_detection = false;
};

// The encoding of a file: its byte order mark, else a wide encoding's
// pattern, else its declaration, else UTF-8 for a file that starts with '<',
// else UTF-8 when its bytes are valid UTF-8, else the default code page.
Detected DetectEncoding(std::string_view bytes) {
  Detected d;
  d.body = bytes;
  for (const ByteOrderMark& mark : kMarks) {
    if (bytes.starts_with(mark.bytes)) {
      d.name = mark.name;
      d.flags = mark.flag;
      d.body.remove_prefix(mark.bytes.size());
      // The name is resolved through the alias table, so "UTF-16LE" gives Codec::kUtf16LE.
      d.encoding = xml::ResolveEncoding(d.name);
      return d;
    }
  }
  d.name = WideEncodingWithoutMark(bytes);
  if (!d.name.empty()) {
    d.encoding = xml::ResolveEncoding(d.name);
    return d;
  }
  std::u16string head;
  // Only the first kHeadBytes are decoded to look for a declaration; a sequence cut at that
  // boundary just becomes U+FFFD at the end of head.
  xml::AppendUtf8AsUtf16(bytes.substr(0, kHeadBytes), head);
  d.name = xml::DeclaredEncoding(head);
  // bytes.front() needs non-empty input, and LoadBytes returns before calling here for empty
  // bytes. A file that starts with '<' but declares nothing is taken as UTF-8, the XML default.
  if (d.name.empty() && bytes.front() == '<') d.name = u"UTF-8";
  d.encoding = xml::ResolveEncoding(d.name);
  if (d.encoding.codec != xml::Codec::kUtf8 && d.encoding.codec != xml::Codec::kCodePage) {
    // An 8-bit file that declares a wide encoding (as some tools write
    // "utf-16" into UTF-8 files): its bytes are what counts.
    d.name = u"UTF-8";
    d.encoding = {xml::Codec::kUtf8, {}};
  }
  // Still no name, so the file neither declares an encoding nor starts with '<'. Example: the
  // bytes 61 E9 20 fail LooksLikeUtf8 and keep the empty name, which was already resolved to the
  // default code page.
  if (d.name.empty()) {
    d.used_detection = true;
    if (xml::LooksLikeUtf8(bytes)) {
      d.name = u"UTF-8";
      d.encoding = {xml::Codec::kUtf8, {}};
    }
  }
  return d;
}

// Decoded text plus the number of zero units DecodeWide dropped, for the load report.
struct Decoded {
  std::u16string text;
  std::size_t nulls = 0;
};

// Assembles one unit of size bytes starting at i. Example: size 2 with little-endian bytes 3C 00
// reads byte 1, then byte 0, giving 0x003C.
char32_t WideUnit(std::string_view bytes, std::size_t i, std::size_t size, bool big_endian) {
  char32_t v = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + (big_endian ? k : size - 1 - k)]);
    v = (v << 8) | b;
  }
  return v;
}

// 16- or 32-bit units; zero units are dropped and counted.
Decoded DecodeWide(std::string_view bytes, std::size_t size, bool big_endian) {
  Decoded d;
  d.text.reserve(bytes.size() / size);
  // A trailing partial unit, such as the last byte of an odd-length UTF-16 file, is not decoded.
  for (std::size_t i = 0; i + size <= bytes.size(); i += size) {
    char32_t c = WideUnit(bytes, i, size, big_endian);
    if (c == 0) {
      ++d.nulls;
    } else if (size == 2) {
      // UTF-16 units pass through unchanged, unpaired surrogates included.
      d.text.push_back(static_cast<char16_t>(c));
    } else {
      // UTF-32 values that UTF-16 cannot carry become U+FFFD. Values above U+FFFF are split into a
      // surrogate pair.
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
      if (c >= 0x10000) {
        d.text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        d.text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        d.text.push_back(static_cast<char16_t>(c));
      }
    }
  }
  return d;
}

Decoded DecodeBytes(std::string_view bytes, const xml::Encoding& encoding) {
  switch (encoding.codec) {
    case xml::Codec::kUtf16LE:
      return DecodeWide(bytes, 2, false);
    case xml::Codec::kUtf16BE:
      return DecodeWide(bytes, 2, true);
    case xml::Codec::kUtf32LE:
      return DecodeWide(bytes, 4, false);
    case xml::Codec::kUtf32BE:
      return DecodeWide(bytes, 4, true);
    case xml::Codec::kUtf8:
      break;
    case xml::Codec::kCodePage: {
      Decoded d;
      // If iconv cannot open the resolved code page, the default one is used instead, so the file
      // is still read.
      if (!xml::AppendCodePageAsUtf16(bytes, encoding.code_page, d.text)) {
        xml::AppendCodePageAsUtf16(bytes, xml::kDefaultCodePage, d.text);
      }
      return d;
    }
  }
  Decoded d;
  xml::AppendUtf8AsUtf16(bytes, d.text);
  return d;
}

void PutWide(std::string& out, char32_t c, std::size_t size, bool big_endian) {
  for (std::size_t k = 0; k < size; ++k) {
    // Example: c = 0x3C with size 2 writes 3C 00 in little-endian order and 00 3C in big-endian
    // order.
    const std::size_t shift = 8 * (big_endian ? size - 1 - k : k);
    out.push_back(static_cast<char>((c >> shift) & 0xFF));
  }
}

void EncodeWide(std::u16string_view text, std::size_t size, bool big_endian, std::string& out) {
  out.reserve(out.size() + text.size() * size);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only UTF-32 combines surrogate pairs. UTF-16 writes each unit as it is, and an unpaired
    // surrogate goes into UTF-32 output as its own value.
    if (size == 4 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    }
    PutWide(out, c, size, big_endian);
  }
}

// The result of EncodeText. name and bom feed the save report, and lost tells whether any
// character was replaced.
struct Encoded {
  std::string bytes;
  std::u16string name;
  bool bom = false;
  bool lost = false;
};

Encoded EncodeText(std::u16string_view text, unsigned flags) {
  Encoded e;
  // A UTF-16 mark remembered from loading decides on its own, whatever the declaration says. With
  // both UTF-16 flags set, little-endian is chosen.
  if (flags & (XmlDocument::kUtf16LE | XmlDocument::kUtf16BE)) {
    const bool big_endian = (flags & XmlDocument::kUtf16LE) == 0;
    e.name = big_endian ? u"UTF-16BE" : u"UTF-16LE";
    e.bom = true;
    e.bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    EncodeWide(text, 2, big_endian, e.bytes);
    return e;
  }
  xml::Encoding encoding{xml::Codec::kUtf8, {}};
  bool undeclared_code_page = false;
  if (flags & XmlDocument::kUtf8Bom) {
    // The mark says UTF-8, whatever the declaration says.
    e.name = u"UTF-8";
    e.bom = true;
    e.bytes = "\xEF\xBB\xBF";
  } else {
    // Without a mark, the text's own declaration decides, looked up in its first kHeadBytes units.
    // A document that says encoding="windows-1252" is written in CP1252, and one that starts with
    // '<' and declares nothing is written in UTF-8.
    e.name = xml::DeclaredEncoding(text.substr(0, kHeadBytes));
    if (e.name.empty() && text.starts_with(u'<')) e.name = u"UTF-8";
    encoding = xml::ResolveEncoding(e.name);
    // With no declaration and no leading '<', the text is written in the default code page and
    // reported as "ANSI".
    if (e.name.empty()) {
      e.name = u"ANSI";
      undeclared_code_page = true;
    }
  }
  // A declared UTF-16 or UTF-32 encoding is written without a mark. DetectEncoding reads such a
  // file back through its leading '<' pattern when the text starts with '<'.
  switch (encoding.codec) {
    case xml::Codec::kUtf8:
      e.lost = xml::AppendUtf16AsUtf8(text, e.bytes) > 0;
      break;
    case xml::Codec::kUtf16LE:
      EncodeWide(text, 2, false, e.bytes);
      break;
    case xml::Codec::kUtf16BE:
      EncodeWide(text, 2, true, e.bytes);
      break;
    case xml::Codec::kUtf32LE:
      EncodeWide(text, 4, false, e.bytes);
      break;
    case xml::Codec::kUtf32BE:
      EncodeWide(text, 4, true, e.bytes);
      break;
    case xml::Codec::kCodePage: {
      const std::size_t start = e.bytes.size();
      long lost = xml::AppendUtf16AsCodePage(text, encoding.code_page, e.bytes);
      // A code page iconv cannot open is replaced by the default one, as on reading.
      if (lost < 0) lost = xml::AppendUtf16AsCodePage(text, xml::kDefaultCodePage, e.bytes);
      if (lost != 0 && undeclared_code_page) {
        // A file that names no encoding is read back as UTF-8 when its bytes
        // are valid UTF-8. Writing UTF-8 keeps the characters the legacy code
        // page cannot hold; a '?' in their place could even change the markup.
        e.bytes.resize(start);
        e.name = u"UTF-8";
        // The count is now of unpaired surrogates, the only loss UTF-8 has.
        lost = static_cast<long>(xml::AppendUtf16AsUtf8(text, e.bytes));
      }
      e.lost = lost != 0;
      break;
    }
  }
  return e;
}

// AppendElement refuses a name that is empty or that holds a character for which EndsName is true,
// a control character or '&', since these cannot go into markup as they are.
bool IsValidName(std::u16string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char16_t c) { return EndsName(c) || c < 0x20 || c == u'&'; });
}

// True when only spaces and tabs stand between pos and the end of its line.
bool LineEndsAt(std::u16string_view text, std::size_t pos) {
  while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
  // The end of the text also counts as a line end.
  return pos == text.size() || text[pos] == u'\r' || text[pos] == u'\n';
}

}  // namespace

// Element 0 is a placeholder, so index 0 can mean "none" in every link and cursor field.
XmlDocument::XmlDocument() : elements_(1) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(const XmlDocument&) = default;
XmlDocument& XmlDocument::operator=(const XmlDocument&) = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// report_ is left alone here; LoadBytes clears it and LoadFile overwrites it.
void XmlDocument::Clear() {
  text_.clear();
  elements_.assign(1, Element{});
  first_top_ = 0;
  Rewind();
  // Forgetting the mark means the next save takes its encoding from the declaration.
  flags_ = 0;
  malformed_ = false;
}

bool XmlDocument::LoadFile(const std::string& path) {
  std::string bytes;
  // When the read does not give FileRead::kOk, the document is emptied and the report holds the
  // system's error message instead of a load summary.
  if (int error = 0; ReadFileBytes(path, bytes, &error) != FileRead::kOk) {
    Clear();
    report_ = ErrorText(error);
    return false;
  }
  return LoadBytes(bytes);
}

bool XmlDocument::LoadBytes(std::string_view bytes) {
  Clear();
  report_.clear();
  // Empty input is still parsed, so the report ends with Parse's "Empty document" and the result
  // is false.
  if (bytes.empty()) {
    report_ = u"0 length ";
    return Parse();
  }
  const Detected d = DetectEncoding(bytes);
  // The mark is remembered in flags_ so that saving writes the same mark and encoding.
  flags_ = d.flags;
  Decoded decoded = DecodeBytes(d.body, d.encoding);
  if (d.used_detection) report_ = u"(used UTF-8 detection) ";
  report_.append(d.name.empty() ? u"ANSI" : d.name);
  if (d.flags != 0) report_.append(u" BOM +");
  // The length counts all bytes, mark included. Example: a 120-byte file with a UTF-8 mark and 117
  // ASCII characters reports "UTF-8 BOM + length 120 to 117 wide chars ", and Parse appends its
  // messages after that.
  report_.append(u" length ").append(Number(bytes.size())).append(u" ");
  // Big-endian input is reported as an endian swap, since its byte order is reversed while
  // decoding.
  if (d.encoding.codec == xml::Codec::kUtf16BE || d.encoding.codec == xml::Codec::kUtf32BE) {
    report_.append(u"endian swap ");
  }
  if (decoded.nulls > 0) {
    report_.append(u"(").append(Number(decoded.nulls)).append(u" nulls removed) ");
  }
  report_.append(u"to ").append(Number(decoded.text.size())).append(u" wide chars ");
  text_ = std::move(decoded.text);
  return Parse();
}

bool XmlDocument::SetText(std::u16string_view text) {
  // flags_ is kept, so a later save still uses the mark of the loaded file.
  text_.assign(text);
  report_.clear();
  return Parse();
}

const std::u16string& XmlDocument::GetText() const {
  return text_;
}

// Produces the bytes SaveFile would write, without touching the report or the disk.
std::string XmlDocument::SaveBytes(bool* lost) const {
  Encoded e = EncodeText(text_, flags_);
  if (lost != nullptr) *lost = e.lost;
  return std::move(e.bytes);
}

bool XmlDocument::SaveFile(const std::string& path) {
  const Encoded e = EncodeText(text_, flags_);
  // On failure, the report holds the error message and the file is not written.
  if (int error = 0; !WriteFileAtomically(path, e.bytes, &error)) {
    report_ = ErrorText(error);
    return false;
  }
  // Example: 117 ASCII characters with a UTF-8 mark report "UTF-8 BOM + from wide length 117 to
  // 120 bytes ".
  report_ = e.name;
  if (e.bom) report_.append(u" BOM +");
  report_.append(u" from wide length ").append(Number(text_.size()));
  report_.append(u" to ").append(Number(e.bytes.size())).append(u" bytes ");
  if (e.lost) report_.append(u"(chars lost in conversion!) ");
  return true;
}

const std::u16string& XmlDocument::Report() const {
  return report_;
}
unsigned XmlDocument::FileFlags() const {
  return flags_;
}
void XmlDocument::SetFileFlags(unsigned flags) {
  flags_ = flags;
}
bool XmlDocument::HasWellFormednessError() const {
  return malformed_;
}

bool XmlDocument::Parse() {
  // Everything derived from text_ is reset first, because the parser rebuilds the element table
  // and the cursor indices would otherwise point into the old one.
  Rewind();
  elements_.assign(1, Element{});
  first_top_ = 0;
  malformed_ = false;
  std::u16string message;
  // Offsets are 32-bit, so text beyond kMaxText is dropped and reported instead of parsed.
  if (text_.size() > kMaxText) {
    text_.clear();
    message = u"Document too large";
  } else {
    XmlParser parser(*this);
    parser.Run();
    message = parser.FirstError();
    // Example: with three parser errors, the message is the first error followed by " (and 2 more
    // errors)".
    if (parser.ErrorCount() > 1) {
      message.append(u" (and ").append(Number(parser.ErrorCount() - 1)).append(u" more errors)");
    }
    malformed_ = parser.ErrorCount() > 0;
  }
  auto add = [&message](std::u16string_view piece) {
    if (!message.empty()) message.append(u"; ");
    message.append(piece);
  };
  // ok starts as the parser's verdict, and the checks below can only turn it false.
  bool ok = !malformed_;
  if (text_.empty()) {
    add(u"Empty document");
    ok = false;
  } else if (first_top_ == 0) {
    add(u"No root element");
    ok = false;
  } else if (elements_[first_top_].next != 0) {
    add(u"Root element has sibling");
    malformed_ = true;
    ok = false;
  }
  // Appended, so a load's encoding summary comes first and the parse messages follow it.
  report_.append(message);
  return ok;
}

void XmlDocument::Rewind() {
  parent_ = main_ = child_ = 0;
}

std::uint32_t XmlDocument::At(Position which) const {
  // Any value other than Main selects the child position.
  return which == Position::Main ? main_ : child_;
}

std::uint32_t XmlDocument::FirstInLevel(std::uint32_t parent) const {
  // Parent 0 stands for the top level, whose list starts at first_top_.
  return parent != 0 ? elements_[parent].first_child : first_top_;
}

std::u16string_view XmlDocument::NameOf(std::uint32_t element) const {
  const Element& e = elements_[element];
  // start is the offset of '<', so the name begins one unit later.
  return std::u16string_view(text_).substr(e.start + 1, e.name_length);
}

std::uint32_t XmlDocument::FindSibling(std::uint32_t from, std::u16string_view name) const {
  for (std::uint32_t e = from; e != 0; e = elements_[e].next) {
    // An empty name matches the first element in the list.
    if (name.empty() || NameOf(e) == name) return e;
  }
  return 0;
}

bool XmlDocument::NextElement(std::u16string_view name) {
  // Without a main element, the search starts at the first element of the level; otherwise it
  // starts after the main element, so repeated calls visit each matching sibling in order.
  const std::uint32_t from = main_ != 0 ? elements_[main_].next : FirstInLevel(parent_);
  const std::uint32_t found = FindSibling(from, name);
  if (found == 0) return false;
  main_ = found;
  // A new main element has no child position yet.
  child_ = 0;
  return true;
}

bool XmlDocument::NextChild(std::u16string_view name) {
  // Without a main element, the first element of the level becomes main first; an empty level
  // leaves nothing to search.
  if (main_ == 0 && !NextElement()) return false;
  const std::uint32_t from = child_ != 0 ? elements_[child_].next : elements_[main_].first_child;
  const std::uint32_t found = FindSibling(from, name);
  if (found == 0) return false;
  child_ = found;
  return true;
}

bool XmlDocument::Enter() {
  if (main_ == 0) return false;
  parent_ = main_;
  // The child position, possibly 0, becomes the main position one level down. A following
  // NextElement then goes on after that child, or starts from the first child when none was
  // chosen.
  main_ = child_;
  child_ = 0;
  return true;
}

bool XmlDocument::Leave() {
  if (parent_ == 0) return false;
  // The element being left becomes the child position, so NextChild goes on after it.
  child_ = main_;
  main_ = parent_;
  parent_ = elements_[parent_].parent;
  return true;
}

std::u16string XmlDocument::ElementName(Position which) const {
  const std::uint32_t e = At(which);
  return e == 0 ? std::u16string() : std::u16string(NameOf(e));
}

std::size_t XmlDocument::ContentStart(std::uint32_t element) const {
  const Element& e = elements_[element];
  return e.start + e.start_tag_length;
}

std::size_t XmlDocument::ContentEnd(std::uint32_t element) const {
  const Element& e = elements_[element];
  // For an element without an end tag, end_tag_length is 0, and the content ends where the element
  // ends.
  return e.start + e.length - e.end_tag_length;
}

// The character data of the element itself: text with its references
// decoded and CDATA sections as written; child elements, comments and
// processing instructions are left out.
std::u16string XmlDocument::ElementText(Position which) const {
  const std::uint32_t element = At(which);
  std::u16string out;
  if (element == 0) return out;
  const std::u16string_view text(text_);
  const char16_t* s = text_.data();
  std::size_t pos = ContentStart(element);
  const std::size_t end = ContentEnd(element);
  // Child elements come in text order, so one walk through the child list meets them as they
  // appear.
  std::uint32_t child = elements_[element].first_child;
  while (pos < end) {
    const std::size_t lt = FindUnit(s, pos, end, u'<');
    // Text up to the next '<' has its references decoded.
    xml::AppendDecoded(text.substr(pos, lt - pos), out);
    if (lt >= end) break;
    const std::u16string_view rest = text.substr(lt, end - lt);
    auto skip = [&](std::u16string_view close, std::size_t from) {
      const std::size_t found = rest.find(close, from);
      // An unclosed comment, instruction or end tag ends the scan at the end of the content.
      return found == std::u16string_view::npos ? end : lt + found + close.size();
    };
    if (child != 0 && elements_[child].start == lt) {
      // A child element is skipped whole, using its recorded length.
      pos = lt + elements_[child].length;
      child = elements_[child].next;
    } else if (rest.starts_with(u"<![CDATA[")) {
      const std::size_t close = rest.find(u"]]>", 9);
      const std::size_t stop = close == std::u16string_view::npos ? rest.size() : close;
      out.append(rest.substr(9, stop - 9));
      // An unclosed CDATA section runs to the end of the content.
      pos = close == std::u16string_view::npos ? end : lt + close + 3;
    } else if (rest.starts_with(u"<!--")) {
      pos = skip(u"-->", 4);
    } else if (rest.starts_with(u"<?")) {
      pos = skip(u"?>", 2);
    } else if (rest.starts_with(u"</")) {
      // An end tag that belongs to no recorded child is skipped.
      pos = skip(u">", 2);
    } else {
      // A '<' that starts none of these constructs is kept as text.
      out.push_back(u'<');
      pos = lt + 1;
    }
  }
  return out;
}

bool XmlDocument::Replace(std::size_t pos, std::size_t old_length, std::u16string_view with,
                          std::uint32_t container) {
  // Refused when the result would exceed kMaxText; the text and the table stay unchanged.
  if (text_.size() - old_length + with.size() > kMaxText) return false;
  const std::size_t old_end = pos + old_length;
  text_.replace(pos, old_length, with);
  // In modulo 2^32 arithmetic, the same addition shifts offsets forward or back. Example:
  // replacing 5 units by 2 gives a delta of 0xFFFFFFFD, and a start of 100 becomes 97.
  const auto delta = static_cast<std::uint32_t>(with.size() - old_length);  // modulo 2^32
  for (std::size_t i = 1; i < elements_.size(); ++i) {
    // Only elements that start at or after the end of the replaced range move; those starting
    // inside it keep their offsets.
    if (elements_[i].start >= old_end) elements_[i].start += delta;
  }
  // container and each of its ancestors enclose the change, so each grows or shrinks by the same
  // delta. Parent 0 ends the walk.
  for (std::uint32_t a = container; a != 0; a = elements_[a].parent) elements_[a].length += delta;
  return true;
}

bool XmlDocument::IsEmptyElementTag(std::uint32_t element) const {
  const Element& e = elements_[element];
  // Besides the missing end tag and a start tag that fills the element, the tag must also close
  // with "/>".
  return e.end_tag_length == 0 && e.length == e.start_tag_length &&
         std::u16string_view(text_).substr(e.start, e.start_tag_length).ends_with(u"/>");
}

// Turns <name .../> into <name ...>content</name>.
bool XmlDocument::ExpandEmptyElement(std::uint32_t element, std::u16string_view content) {
  // A copy, because Replace changes the entry's length while the old values are still needed
  // below.
  const Element e = elements_[element];
  // cut starts at the '/' and backs over white space, never into the name. Example: for <a x="1"
  // /> at offset 0 (11 units), cut moves from 9 to 8, units 8..10 are replaced by >content</a>,
  // and the result has a 9-unit start tag <a x="1"> and a 4-unit end tag.
  std::size_t cut = e.start + e.start_tag_length - 2;
  while (cut > e.start + 1 + e.name_length && IsSpace(text_[cut - 1])) --cut;
  std::u16string with = u">";
  with.append(content).append(u"</").append(NameOf(element)).append(u">");
  // The element itself is the container, so its length and its ancestors' lengths follow the new
  // text.
  if (!Replace(cut, e.start + e.start_tag_length - cut, with, element)) return false;
  elements_[element].start_tag_length = static_cast<std::uint32_t>(cut + 1 - e.start);
  elements_[element].end_tag_length = e.name_length + 3;
  return true;
}

bool XmlDocument::SetElementText(std::u16string_view text) {
  if (main_ == 0) return false;
  const Element& e = elements_[main_];
  // Replacing the content would drop the child elements with it.
  if (e.first_child != 0) return false;
  std::u16string escaped;
  // The text is escaped first, so characters such as '<' and '&' become references.
  xml::AppendEscaped(text, escaped);
  if (IsEmptyElementTag(main_)) return ExpandEmptyElement(main_, escaped);
  const std::size_t from = ContentStart(main_);
  // The whole content between the tags is replaced, and Replace adjusts the lengths of main_ and
  // its ancestors.
  return Replace(from, ContentEnd(main_) - from, escaped, main_);
}

// Links a new entry after prev, or at the front of its parent's list (or of the top level) when
// prev is 0. e.parent must already be set.
void XmlDocument::LinkAfter(std::uint32_t element, std::uint32_t prev) {
  Element& e = elements_[element];
  e.prev = prev;
  if (prev != 0) {
    e.next = elements_[prev].next;
    elements_[prev].next = element;
  } else if (e.parent != 0) {
    e.next = elements_[e.parent].first_child;
    elements_[e.parent].first_child = element;
  } else {
    e.next = first_top_;
    first_top_ = element;
  }
  // The back link of the following sibling keeps the list doubly linked.
  if (e.next != 0) elements_[e.next].prev = element;
}

bool XmlDocument::AppendElement(std::u16string_view name, std::optional<std::u16string_view> text) {
  // A rejected name changes nothing.
  if (!IsValidName(name)) return false;
  if (elements_.empty()) elements_.emplace_back();  // a moved-from document
  std::u16string markup = u"<";
  markup.append(name);
  // With text, the element is written as <name>text</name>; without text, as <name/>.
  if (text) {
    markup.append(u">");
    xml::AppendEscaped(*text, markup);
    markup.append(u"</").append(name).append(u">");
  } else {
    markup.append(u"/>");
  }

  std::size_t pos;
  std::uint32_t prev = main_;
  std::u16string insert;
  if (main_ != 0) {
    // On the line after the main position.
    pos = elements_[main_].start + elements_[main_].length;
    // Lines are joined with CR LF. The trailing CR LF is added only when more than spaces and tabs
    // follow on the line, so the content after the new element keeps a line of its own.
    insert.append(u"\r\n").append(markup);
    if (!LineEndsAt(text_, pos)) insert.append(u"\r\n");
  } else {
    // As the last child of the parent, on a line of its own before the
    // parent's end tag (or at the end of the document at the top level).
    if (parent_ != 0 && IsEmptyElementTag(parent_) && !ExpandEmptyElement(parent_, u"\r\n")) {
      return false;
    }
    prev = 0;
    // prev becomes the last element of the level, so the new element links after it.
    for (std::uint32_t c = FirstInLevel(parent_); c != 0; c = elements_[c].next) prev = c;
    // Never back into the last child: one that is not ended reaches up to here.
    std::size_t from = parent_ != 0 ? ContentStart(parent_) : 0;
    if (prev != 0)
      from = std::max<std::size_t>(from, elements_[prev].start + elements_[prev].length);
    // The insertion point is the parent's end tag, or the end of the text at the top level.
    pos = parent_ != 0 ? ContentEnd(parent_) : text_.size();
    std::size_t line = pos;
    while (line > from && (text_[line - 1] == u' ' || text_[line - 1] == u'\t')) --line;
    // If only spaces and tabs stand between a line start and the insertion point, the element goes
    // at that line start, before the indentation; otherwise a leading CR LF puts it on a new line.
    // Example: in <r>\r\n<a/>\r\n</r>, the point just before </r> already starts a line, so
    // <b/>\r\n goes there.
    if (line == 0 || text_[line - 1] == u'\n') {
      pos = line;
    } else {
      insert.append(u"\r\n");
    }
    insert.append(markup).append(u"\r\n");
  }
  // The parent is the container whose length grows; at the top level, nothing encloses the text.
  if (!Replace(pos, 0, insert, parent_)) return false;

  Element added;
  // The new element's offset is that of its '<', after any leading CR LF in insert.
  added.start = static_cast<std::uint32_t>(pos + insert.find(u'<'));
  added.name_length = static_cast<std::uint32_t>(name.size());
  added.length = static_cast<std::uint32_t>(markup.size());
  // The start tag <name> is the name plus 2 units and the end tag </name> the name plus 3; an
  // empty-element tag is the whole element.
  added.start_tag_length = text ? added.name_length + 2 : added.length;
  added.end_tag_length = text ? added.name_length + 3 : 0;
  added.parent = parent_;
  elements_.push_back(added);
  const auto index = static_cast<std::uint32_t>(elements_.size() - 1);
  LinkAfter(index, prev);
  // The new element becomes the main position, so a further AppendElement puts the next element
  // after it.
  main_ = index;
  child_ = 0;
  return true;
}

}  // namespace qm
