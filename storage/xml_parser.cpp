/*
 * Builds the XmlDocument's element index from its UTF-16 text in one forward pass. Run jumps from
 * one '<' to the next with FindUnit and hands each to Markup, which dispatches to the readers for
 * start tags, end tags, comments, CDATA, processing instructions and the doctype. Each reader
 * returns the offset where scanning resumes. Open elements are kept on a stack: AddElement links
 * each new element after the last child of the innermost open one, and Close sets its final
 * length. first_error_ describes only the first error while errors_ counts all of them, so
 * malformed text still yields a walkable index.
 */
#include "storage/xml_parser.h"

#include <array>
#include <cstring>

#include "storage/text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm {

namespace {

// Only ASCII units are listed, so every unit from 128 up counts as part of a name.
constexpr std::array<bool, 128> MakeNameEndTable() {
  std::array<bool, 128> table{};
  for (char c : std::string_view(" \t\n\r<>=\\/?!\"';"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 128> kNameEnd = MakeNameEndTable();

inline bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

inline bool IsNameEnd(char16_t c) {
  return c < 128 && kNameEnd[c];
}

}  // namespace

bool EndsName(char16_t c) {
  return IsNameEnd(c);
}

// Returns the offset of the first c in [pos, end), or end when there is none. With SSE2 it
// compares 16 units per step in two blocks of 8. movemask sets two bits per matching unit and the
// second block is shifted by 16, so the lowest set bit halved is the unit's index. For example, a
// match at unit 10 sets bits 20 and 21 and gives pos + 10.
std::size_t FindUnit(const char16_t* s, std::size_t pos, std::size_t end, char16_t c) {
#ifdef __SSE2__
  const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
  while (pos + 16 <= end) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos + 8));
    const int ma = _mm_movemask_epi8(_mm_cmpeq_epi16(a, needle));
    const int mb = _mm_movemask_epi8(_mm_cmpeq_epi16(b, needle));
    if ((ma | mb) != 0) {
      const unsigned mask = static_cast<unsigned>(ma) | static_cast<unsigned>(mb) << 16;
      return pos + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    pos += 16;
  }
#endif
  while (pos < end && s[pos] != c) ++pos;
  return pos;
}

XmlParser::XmlParser(XmlDocument& doc)
    : doc_(doc), s_(doc.text_.data()), n_(doc.text_.size()), elements_(doc.elements_) {}

void XmlParser::Run() {
  elements_.clear();
  // Guesses one element per 64 units plus slack; more elements only cost a reallocation.
  elements_.reserve(n_ / 64 + 8 + 1);
  elements_.emplace_back();  // element 0 stands for none
  doc_.first_top_ = 0;
  open_.reserve(64);
  std::size_t pos = 0;
  while ((pos = FindUnit(s_, pos, n_, u'<')) < n_) pos = Markup(pos);
  // Elements still open when the text ends are errors. Only a first error gets a message, and the
  // loop runs from the bottom of the stack, so that message names the outermost one.
  for (const Open& o : open_) {
    if (errors_ == 0) {
      first_error_.append(u"Element '").append(NameOf(o.element)).append(u"' at offset ");
      first_error_.append(DecimalText(elements_[o.element].start)).append(u" not ended");
    }
    ++errors_;
  }
  // These elements are closed innermost first with no end tag, so each one's length reaches the
  // end of the text.
  while (!open_.empty()) {
    Close(open_.back().element, n_, 0);
    open_.pop_back();
  }
}

void XmlParser::Error(std::u16string_view what, std::size_t offset, std::u16string_view suffix) {
  // Only the first error is written out; later ones are only counted.
  if (errors_++ > 0) return;
  first_error_.append(what)
      .append(u" at offset ")
      .append(DecimalText(static_cast<long long>(offset)));
  first_error_.append(suffix);
}

// Counts one error and tells whether it is the first, for messages that callers build piece by
// piece.
bool XmlParser::Recording() {
  return errors_++ == 0;
}

std::u16string_view XmlParser::NameOf(std::uint32_t element) const {
  const XmlDocument::Element& e = elements_[element];
  return {s_ + e.start + 1, e.name_length};
}

std::size_t XmlParser::Markup(std::size_t pos) {
  // A '<' as the last unit leaves no room for a tag.
  if (pos + 1 >= n_) {
    Error(u"tag", pos, u" unterminated");
    return n_;
  }
  const char16_t c = s_[pos + 1];
  if (c == u'/') return EndTag(pos);
  if (c == u'!') return Bang(pos);
  if (c == u'?') return SkipTo(pos, u"?>", u"Processing instruction");
  // For input such as "< a" or "<=", the '<' is reported and scanning resumes just after it, so
  // the rest is read as text.
  if (IsNameEnd(c)) {
    Error(u"Incorrect tag name character", pos);
    return pos + 1;
  }
  return StartTag(pos);
}

std::size_t XmlParser::SkipTo(std::size_t pos, std::u16string_view end, std::u16string_view what) {
  // The search starts after the two units that opened the markup. For example, "<?x?>" at 0 finds
  // "?>" at 3 and returns 5, the offset after the terminator.
  const std::u16string_view rest(s_ + pos + 2, n_ - pos - 2);
  const std::size_t found = rest.find(end);
  if (found == std::u16string_view::npos) {
    Error(what, pos, u" unterminated");
    return n_;
  }
  return pos + 2 + found + end.size();
}

std::size_t XmlParser::Bang(std::size_t pos) {
  const std::u16string_view rest(s_ + pos, n_ - pos);
  if (rest.starts_with(u"<!--")) return SkipTo(pos, u"-->", u"Comment");
  // A comment must open with "<!--"; "<!-" followed by anything else is an error.
  if (rest.starts_with(u"<!-")) {
    Error(u"Incorrect comment tag", pos);
    return pos + 1;
  }
  if (rest.starts_with(u"<![CDATA[")) return SkipTo(pos, u"]]>", u"CDATA Section");
  if (rest.starts_with(u"<!DOCTYPE")) return Doctype(pos);
  Error(u"Incorrect ! tag", pos);
  return pos + 1;
}

// The document type declaration ends at the first '>' outside quotes,
// comments and its internal subset in brackets.
std::size_t XmlParser::Doctype(std::size_t pos) {
  char16_t quote = 0;
  int depth = 0;
  // Scanning starts after the 9 units of "<!DOCTYPE".
  for (std::size_t i = pos + 9; i < n_; ++i) {
    const char16_t c = s_[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == u'<' && std::u16string_view(s_ + i, n_ - i).starts_with(u"<!--")) {
      const std::size_t close = std::u16string_view(s_ + i + 4, n_ - i - 4).find(u"-->");
      if (close == std::u16string_view::npos) break;
      // Moves to the '>' of "-->", and the loop's increment then steps past it.
      i += 4 + close + 2;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'[') {
      ++depth;
    } else if (c == u']') {
      // A stray ']' never makes the depth negative.
      if (depth > 0) --depth;
    } else if (c == u'>' && depth == 0) {
      return i + 1;
    }
  }
  Error(u"Doctype", pos, u" unterminated");
  return n_;
}

std::size_t XmlParser::NameEnd(std::size_t pos) const {
  while (pos < n_ && !IsNameEnd(s_[pos])) ++pos;
  return pos;
}

// Reads the attributes after the name and returns the offset just after '>' or "/>", or 0 when the
// text ends first. Anything that is not name = quoted value sets incorrect and falls back to the
// next '>'.
std::size_t XmlParser::TagEnd(std::size_t i, bool& incorrect) const {
  for (;;) {
    while (i < n_ && IsSpace(s_[i])) ++i;
    if (i >= n_) return 0;
    const char16_t c = s_[i];
    if (c == u'>') return i + 1;
    if (c == u'/' && i + 1 < n_ && s_[i + 1] == u'>') return i + 2;
    // Any other name-ending unit, such as '=' or '<', cannot start an attribute.
    if (IsNameEnd(c)) break;
    // An attribute: name, '=', quoted value.
    i = NameEnd(i);
    while (i < n_ && IsSpace(s_[i])) ++i;
    if (i >= n_) return 0;
    if (s_[i] != u'=') break;
    ++i;
    while (i < n_ && IsSpace(s_[i])) ++i;
    if (i >= n_) return 0;
    const char16_t quote = s_[i];
    if (quote != u'"' && quote != u'\'') break;
    // The value runs to the next quote of the same kind, so a '>' inside it does not end the tag.
    i = FindUnit(s_, i + 1, n_, quote);
    if (i >= n_) return 0;
    ++i;
  }
  // Malformed attributes: the tag ends at the next '>'.
  incorrect = true;
  const std::size_t gt = FindUnit(s_, i, n_, u'>');
  return gt < n_ ? gt + 1 : 0;
}

std::size_t XmlParser::StartTag(std::size_t pos) {
  const std::size_t name_end = NameEnd(pos + 1);
  bool incorrect = false;
  const std::size_t end = TagEnd(name_end, incorrect);
  if (incorrect) Error(u"Incorrect tag", pos);
  if (end == 0) {
    Error(u"Element tag", pos, u" unterminated");
    return n_;
  }
  // "<a/>" at 0 gives end 4 with '/' at 2, so it is an empty-element tag that opens no content.
  const bool empty = s_[end - 2] == u'/' && end - 2 >= name_end;
  AddElement(pos, end, name_end - pos - 1, empty);
  return end;
}

void XmlParser::AddElement(std::size_t start, std::size_t tag_end, std::size_t name_length,
                           bool empty) {
  const auto index = static_cast<std::uint32_t>(elements_.size());
  XmlDocument::Element& e = elements_.emplace_back();
  e.start = static_cast<std::uint32_t>(start);
  e.start_tag_length = static_cast<std::uint32_t>(tag_end - start);
  e.length = e.start_tag_length;
  e.name_length = static_cast<std::uint32_t>(name_length);
  // last is the counter to update: the last child of the innermost open element, or top_last_ at
  // the top level. A second top-level element is therefore linked after the first.
  std::uint32_t& last = open_.empty() ? top_last_ : open_.back().last_child;
  e.parent = open_.empty() ? 0 : open_.back().element;
  e.prev = last;
  // The new element becomes the next of its previous sibling, or else the first child of its
  // parent, or else the first top-level element.
  if (last != 0) {
    elements_[last].next = index;
  } else if (e.parent != 0) {
    elements_[e.parent].first_child = index;
  } else {
    doc_.first_top_ = index;
  }
  last = index;
  // An empty-element tag is complete at once. Any other element stays open, and Close later
  // extends its length over content and end tag.
  if (!empty) open_.push_back({index, 0});
}

void XmlParser::Close(std::uint32_t element, std::size_t end, std::size_t end_tag_length) {
  XmlDocument::Element& e = elements_[element];
  // end is the offset after the end tag, or the point where the element is cut off; end_tag_length
  // 0 then marks that it has no end tag.
  e.length = static_cast<std::uint32_t>(end - e.start);
  e.end_tag_length = static_cast<std::uint32_t>(end_tag_length);
}

std::size_t XmlParser::EndTag(std::size_t pos) {
  const std::size_t name_end = NameEnd(pos + 2);
  // name_end reaching the end of the text means nothing follows the name, not even '>'.
  if (name_end >= n_) {
    Error(u"Element end tag", pos, u" unterminated");
    return n_;
  }
  if (name_end == pos + 2) {
    Error(u"Incorrect tag name character", pos);
    return pos + 1;
  }
  std::size_t gt = name_end;
  while (gt < n_ && IsSpace(s_[gt])) ++gt;
  // Anything but spaces between the name and '>' is an error, and the tag is taken to end at the
  // next '>'.
  if (gt < n_ && s_[gt] != u'>') {
    Error(u"Incorrect tag", pos);
    gt = FindUnit(s_, gt, n_, u'>');
  }
  if (gt >= n_) {
    Error(u"Element end tag", pos, u" unterminated");
    return n_;
  }
  const std::size_t end = gt + 1;
  const std::u16string_view name(s_ + pos + 2, name_end - pos - 2);
  std::size_t depth = open_.size();
  while (depth > 0 && NameOf(open_[depth - 1].element) != name) --depth;
  // An end tag that matches no open element is reported and otherwise ignored.
  if (depth == 0) {
    if (Recording()) {
      first_error_.append(u"No start tag for end tag '").append(name).append(u"' at offset ");
      first_error_.append(DecimalText(static_cast<long long>(pos)));
    }
    return end;
  }
  if (depth < open_.size()) {
    const std::uint32_t inner = open_.back().element;
    if (Recording()) {
      first_error_.append(u"End tag '").append(name).append(u"' at offset ");
      first_error_.append(DecimalText(static_cast<long long>(pos)));
      first_error_.append(u" does not match start tag '").append(NameOf(inner));
      first_error_.append(u"' at offset ").append(DecimalText(elements_[inner].start));
    }
    // The elements left open inside end where this end tag begins.
    while (open_.size() > depth) {
      Close(open_.back().element, pos, 0);
      open_.pop_back();
    }
  }
  // The matched element ends after its end tag, which runs from '<' to '>'. For example, "</b>" at
  // offset 20 gives end 24 and end_tag_length 4.
  Close(open_.back().element, end, end - pos);
  open_.pop_back();
  return end;
}

}  // namespace qm
