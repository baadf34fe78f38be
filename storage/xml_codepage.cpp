/*
 * Converts between byte encodings and UTF-16. An encoding name comes from an XML declaration or an
 * HTML meta element; it is checked against a fixed alias table and then against iconv. UTF-8 is
 * decoded and encoded by hand, while legacy code pages go through iconv in 4096-byte output steps.
 * DeclaredEncoding finds a name, ResolveEncoding turns it into a Codec and an iconv code page, and
 * the Append functions do the conversion, appending to the caller's string. Bad input never stops
 * a conversion: invalid UTF-8 and undefined bytes become U+FFFD, and characters a code page cannot
 * hold become '?' and are counted.
 */
#include "storage/xml_codepage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <iconv.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm::xml {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

char16_t LowerAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c;
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// ASCII lower case of a name, or empty when it holds anything but ASCII.
std::string LowerName(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    // A NUL counts as non-ASCII here, so a name with an embedded zero also resolves to the
    // default.
    if (c == 0 || c >= 0x80) return {};
    out.push_back(static_cast<char>(LowerAscii(c)));
  }
  return out;
}

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool CodePageKnown(const std::string& code_page) {
  // Opening a converter to UTF-16LE is the test: iconv_open gives (iconv_t)-1 for a name it does
  // not know, and a converter that opens is closed at once.
  iconv_t cd = iconv_open("UTF-16LE", code_page.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// One alias: an exact lower-case name, the codec it selects and, for kCodePage, the iconv name.
// The Unicode codecs carry an empty code page.
struct NamedEncoding {
  std::string_view name;
  Codec codec;
  const char* code_page;
};

// Names the Windows code pages are known by, where iconv spells them
// differently or means something else by the same name.
constexpr NamedEncoding kNames[] = {
    {"utf-8", Codec::kUtf8, ""},
    {"utf8", Codec::kUtf8, ""},
    {"utf-16", Codec::kUtf16LE, ""},
    {"utf-16le", Codec::kUtf16LE, ""},
    {"unicode", Codec::kUtf16LE, ""},
    {"ucs-2", Codec::kUtf16LE, ""},
    {"iso-10646-ucs-2", Codec::kUtf16LE, ""},
    {"utf-16be", Codec::kUtf16BE, ""},
    {"unicodefffe", Codec::kUtf16BE, ""},
    {"utf-32", Codec::kUtf32LE, ""},
    {"utf-32le", Codec::kUtf32LE, ""},
    {"utf-32be", Codec::kUtf32BE, ""},
    {"us-ascii", Codec::kCodePage, "ASCII"},
    {"ascii", Codec::kCodePage, "ASCII"},
    {"latin1", Codec::kCodePage, "ISO-8859-1"},
    {"shift_jis", Codec::kCodePage, "CP932"},
    {"shift-jis", Codec::kCodePage, "CP932"},
    {"sjis", Codec::kCodePage, "CP932"},
    {"x-sjis", Codec::kCodePage, "CP932"},
    {"ms_kanji", Codec::kCodePage, "CP932"},
    {"csshiftjis", Codec::kCodePage, "CP932"},
    {"gb2312", Codec::kCodePage, "CP936"},
    {"gbk", Codec::kCodePage, "CP936"},
    {"x-gbk", Codec::kCodePage, "CP936"},
    {"chinese", Codec::kCodePage, "CP936"},
    {"big5", Codec::kCodePage, "CP950"},
    {"cn-big5", Codec::kCodePage, "CP950"},
    {"ks_c_5601-1987", Codec::kCodePage, "CP949"},
    {"ks_c_5601", Codec::kCodePage, "CP949"},
    {"euc-kr", Codec::kCodePage, "CP949"},
    {"korean", Codec::kCodePage, "CP949"},
    {"macintosh", Codec::kCodePage, "MACINTOSH"},
    {"x-mac-roman", Codec::kCodePage, "MACINTOSH"},
    {"tis-620", Codec::kCodePage, "CP874"},
};

Encoding DefaultEncoding() {
  // Used alike for empty, non-ASCII and unrecognised names.
  return {Codec::kCodePage, kDefaultCodePage};
}

// "windows-1251" and "x-cp1251" are iconv's "CP1251".
std::string IconvName(const std::string& lower) {
  // Example: "windows-1251" loses its 8-character prefix and becomes "CP1251". A name with none of
  // these prefixes, such as "iso-8859-2", is only upper-cased to "ISO-8859-2".
  for (std::string_view prefix : {"windows-", "x-cp", "cp-"}) {
    if (StartsWith(lower, prefix)) return "CP" + lower.substr(prefix.size());
  }
  return UpperAscii(lower);
}

// The value of `attribute` = value (quoted or not) at or after pos in a
// lower-cased copy of the text; the value is cut from the original text.
std::u16string AttributeValue(std::u16string_view lower, std::u16string_view text,
                              std::u16string_view attribute, std::size_t pos, std::size_t end) {
  // The search runs in the lower-cased copy, and pos < end keeps matches beyond the tag from
  // counting. The value is cut at the same offsets from the original, so its letter case survives.
  while ((pos = lower.find(attribute, pos)) != std::u16string_view::npos && pos < end) {
    std::size_t i = pos + attribute.size();
    // Setting pos past the attribute name first means that a match not followed by '=', such as
    // "charsetx", moves the search on instead of being found again.
    pos = i;
    while (i < end && IsSpace(lower[i])) ++i;
    if (i >= end || lower[i] != u'=') continue;
    ++i;
    while (i < end && IsSpace(lower[i])) ++i;
    char16_t quote = 0;
    if (i < end && (lower[i] == u'"' || lower[i] == u'\'')) quote = lower[i++];
    const std::size_t from = i;
    // An unquoted value stops at white space, '/', a quote, '>' or ';'. Example: in
    // content="text/html; charset=utf-8" the match of charset gives utf-8, ended by the closing
    // double quote.
    while (i < end && lower[i] != u'>' && lower[i] != u';' &&
           (quote != 0 ? lower[i] != quote
                       : !IsSpace(lower[i]) && lower[i] != u'/' && lower[i] != u'"' &&
                             lower[i] != u'\'')) {
      ++i;
    }
    return std::u16string(text.substr(from, i - from));
  }
  return {};
}

std::u16string XmlDeclarationEncoding(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  // The declaration must open the text, after optional white space, with "<?xml" followed by white
  // space, so "<?xml-stylesheet" does not count.
  if (text.substr(i, 5) != u"<?xml" || i + 5 >= text.size() || !IsSpace(text[i + 5])) return {};
  const std::size_t end = text.find(u"?>", i);
  if (end == std::u16string_view::npos) return {};
  // The original text also serves as the lower-case copy, so the attribute must be spelled
  // "encoding" in lower case, as XML names are case-sensitive. The search stops at the first "?>".
  return AttributeValue(text, text, u"encoding", i, end);
}

std::u16string MetaCharset(std::u16string_view text) {
  std::u16string lower(text);
  // Only ASCII letters are lowered, so offsets in lower match those in text one to one.
  for (char16_t& c : lower) c = LowerAscii(c);
  std::size_t pos = 0;
  while ((pos = lower.find(u"<meta", pos)) != std::u16string::npos) {
    std::size_t end = lower.find(u'>', pos);
    // A meta element without '>' is searched to the end of the text.
    if (end == std::u16string::npos) end = lower.size();
    std::u16string value = AttributeValue(lower, text, u"charset", pos, end);
    if (!value.empty()) return value;
    // Going on from that element's '>' tries each later meta element in turn, for example one with
    // http-equiv after one that had no charset.
    pos = end;
  }
  return {};
}

// Decodes one multi-byte UTF-8 sequence at p (lead byte >= 0x80); advances p.
// Rejects overlong forms, surrogates and values above U+10FFFF.
char32_t DecodeSequence(const unsigned char*& p, const unsigned char* end) {
  const unsigned lead = *p++;
  int extra;
  char32_t cp;
  char32_t min;
  // The lead byte fixes the length and the smallest value that length may encode: two bytes from
  // 0x80, three from 0x800, four from 0x10000.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    // A stray continuation byte (0x80..0xBF) or a lead byte of 0xF8 and above is consumed alone as
    // one U+FFFD.
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // A missing or wrong continuation byte is left unconsumed, so the caller decodes it afresh;
    // the bytes before it give one U+FFFD.
    if (p >= end || (*p & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (*p++ & 0x3F);
  }
  // Example: E2 82 AC builds 2, then 0x82, then 0x20AC, which passes. C0 80 builds 0, which is
  // below 0x80, so it is an overlong form and is rejected.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

bool IsAsciiWord(const unsigned char* p) {
  std::uint64_t word;
  // memcpy reads eight bytes from any alignment, and the caller must leave eight to read. Any byte
  // with its top bit set makes the word non-ASCII.
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// Low byte first, the byte order of the UTF-16LE side of each converter opened here.
void PutLe16(std::string& out, char16_t c) {
  out.push_back(static_cast<char>(c & 0xFF));
  out.push_back(static_cast<char>(c >> 8));
}

// Owns one iconv descriptor and closes it on destruction. Copying is deleted, so two objects never
// close the same descriptor.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; returns false with errno on a stop.
  bool Convert(const char*& in, std::size_t& in_left, std::string& out) {
    char buffer[4096];
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    // A null in becomes a null input pointer, which asks iconv to write the sequence that returns
    // a stateful encoding to its initial state.
    char** in_ptr = in == nullptr ? nullptr : const_cast<char**>(&in);
    const std::size_t r = iconv(cd_, in_ptr, &in_left, &to, &to_left);
    // errno is saved before the append, which may allocate and change it, because callers read
    // errno after a false return.
    const int error = errno;
    // Output written before a stop is kept. A full buffer stops with E2BIG, and the callers answer
    // that by calling again.
    out.append(buffer, sizeof buffer - to_left);
    if (r != static_cast<std::size_t>(-1)) return true;
    errno = error;
    return false;
  }

 private:
  iconv_t cd_;
};

}  // namespace

Encoding ResolveEncoding(std::u16string_view name) {
  // Example: u" Windows-1251 " lowers and trims to "windows-1251", misses the table, and becomes
  // "CP1251" if iconv knows that name.
  std::string lower = LowerName(name);
  while (!lower.empty() && lower.back() == ' ') lower.pop_back();
  while (!lower.empty() && lower.front() == ' ') lower.erase(0, 1);
  if (lower.empty()) return DefaultEncoding();
  for (const NamedEncoding& n : kNames) {
    if (n.name == lower) return {n.codec, n.code_page};
  }
  std::string code_page = IconvName(lower);
  // A name iconv cannot open falls back to the default instead of giving an error.
  if (!CodePageKnown(code_page)) return DefaultEncoding();
  return {Codec::kCodePage, code_page};
}

std::u16string DeclaredEncoding(std::u16string_view text) {
  std::u16string name = XmlDeclarationEncoding(text);
  if (name.empty()) name = MetaCharset(text);
  return name;
}

void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
  // Decoded in chunks through a small buffer, so that the output is written
  // once (growing the string first would clear all of it).
  constexpr std::size_t kChunk = 4096;
  char16_t buffer[kChunk];
  // The last 32 slots are headroom: a step that starts below limit writes at most 16 units through
  // SSE2, or 2 for a surrogate pair.
  char16_t* const limit = buffer + kChunk - 32;
  // One UTF-16 unit per byte is the most UTF-8 can need, because each multi-byte sequence yields
  // fewer units than it has bytes.
  out.reserve(out.size() + bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    char16_t* w = buffer;
    while (p < end && w < limit) {
#ifdef __SSE2__
      // Runs of ASCII are widened sixteen bytes at a time.
      if (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i zero = _mm_setzero_si128();
        // All sixteen bytes are widened and stored even when some are not ASCII. Only the leading
        // ASCII units are kept, and later writes overwrite the rest.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(v, zero));
        const int mask = _mm_movemask_epi8(v);
        if (mask == 0) {
          p += 16;
          w += 16;
          continue;
        }
        // The lowest set bit of the mask marks the first byte with its top bit set. Example: mask
        // 0x0010 gives 4, so four ASCII bytes are kept and byte 4 is decoded below.
        const int ascii = __builtin_ctz(static_cast<unsigned>(mask));
        p += ascii;
        w += ascii;
      }
#endif
      if (*p < 0x80) {
        *w++ = *p++;
        continue;
      }
      const char32_t cp = DecodeSequence(p, end);
      // Code points above U+FFFF are split into a surrogate pair: U+1F600 gives 0xD83D and 0xDE00.
      if (cp >= 0x10000) {
        *w++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *w++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        *w++ = static_cast<char16_t>(cp);
      }
    }
    // Each chunk is appended in one call, into the room reserved above.
    out.append(buffer, static_cast<std::size_t>(w - buffer));
  }
}

std::size_t AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
  std::size_t unpaired = 0;
  // One byte per unit is only a lower bound; the string grows further as needed.
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Example: 0xD83D followed by 0xDE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
    // both units are consumed.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
      ++unpaired;
    }
    // The branches write the lead byte and the middle continuation bytes. The final continuation
    // byte, holding the low six bits, is shared by all three and written after them.
    if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return unpaired;
}

bool LooksLikeUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    while (end - p >= 8 && IsAsciiWord(p)) p += 8;
    if (p >= end) break;
    // Bytes after the first zero are not examined, so input containing a NUL counts as UTF-8 when
    // everything before that NUL is valid.
    if (*p == 0) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // Any invalid sequence, including one cut off at the end, makes the whole input not UTF-8.
    if (DecodeSequence(p, end) == kReplacement) return false;
  }
  return true;
}

bool AppendCodePageAsUtf16(std::string_view bytes, const std::string& code_page,
                           std::u16string& out) {
  // Output is collected as UTF-16LE bytes and paired into units afterwards, so the result does not
  // depend on the host byte order.
  Iconv cd("UTF-16LE", code_page.c_str());
  if (!cd.ok()) return false;
  std::string units;
  units.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // True means iconv consumed all remaining input.
    if (cd.Convert(in, left, units)) break;
    // E2BIG only means the 4096-byte buffer filled. What was written is already in units, so the
    // conversion simply resumes.
    if (errno == E2BIG) continue;
    // A byte the code page does not define, or a sequence cut off at the end.
    PutLe16(units, kReplacement);
    // Skipping one byte and retrying keeps the rest of the input. An undefined byte costs one
    // U+FFFD, and a sequence cut off at the end yields one U+FFFD per remaining byte.
    ++in;
    --left;
  }
  out.reserve(out.size() + units.size() / 2);
  // Each pair of bytes, low byte first, makes one unit.
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                        static_cast<unsigned char>(units[i + 1]) << 8));
  }
  return true;
}

long AppendUtf16AsCodePage(std::u16string_view text, const std::string& code_page,
                           std::string& out) {
  Iconv cd(code_page.c_str(), "UTF-16LE");
  if (!cd.ok()) return -1;
  std::string units;
  units.reserve(text.size() * 2);
  // The text is laid out as UTF-16LE bytes, the form the converter was opened for.
  for (char16_t c : text) PutLe16(units, c);
  const char* in = units.data();
  std::size_t left = units.size();
  long lost = 0;
  while (left > 0) {
    if (cd.Convert(in, left, out)) break;
    if (errno == E2BIG) continue;
    // Skip the whole character: both halves of a surrogate pair.
    std::size_t skip = 2;
    // in points at the character iconv stopped on; its first unit is rebuilt from two bytes.
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                            static_cast<unsigned char>(in[1]) << 8);
    // A high half followed by a low half is one character, so both halves are skipped and a single
    // '?' is written. An unpaired surrogate, or any other unit, skips two bytes.
    if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
      const auto low = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                             static_cast<unsigned char>(in[3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) skip = 4;
    }
    out.push_back('?');
    ++lost;
    in += skip;
    left -= skip;
  }
  // Stateful code pages end with a shift back to their initial state.
  const char* none = nullptr;
  std::size_t zero = 0;
  // Called once after all input, even when characters were lost. A stateless code page writes
  // nothing here.
  cd.Convert(none, zero, out);
  return lost;
}

}  // namespace qm::xml
