/*
 * IniText holds an INI file as decoded UTF-16 lines. It reads marked UTF-16, UTF-16 without a
 * mark, UTF-8 with or without a mark, and Latin-1, but always encodes as UTF-16LE with a mark and
 * CRLF line ends. Find and Set match section and key names ignoring ASCII case only, and Set
 * changes as few lines as it can. IniFile keeps only a path: every Get loads and decodes the file
 * again. Every write loads it, edits it as an IniText and replaces it through WriteFileAtomically.
 * A missing file reads as empty, while an unreadable one gives fallbacks to reads and refuses
 * writes.
 */
#include "storage/ini_file.h"

#include <sys/stat.h>

#include "storage/atomic_file.h"
#include "storage/text.h"

namespace qm {

namespace {

// Only spaces and tabs are trimmed, so "\r" and other white space stay part of the text.
constexpr std::u16string_view kWhiteSpace = u" \t";

std::u16string_view Trim(std::u16string_view text) {
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::u16string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

char16_t FoldCase(char16_t c) {
  // Only A to Z fold, so "É" and "é" stay different.
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // A dangling odd byte at the end is not a character and is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
    text.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return text;
}

// UTF-8 when the bytes are valid UTF-8; otherwise Latin-1, which maps every
// byte to one character, so a rewrite keeps the file's bytes as characters.
std::u16string DecodeSingleByteText(std::string_view bytes) {
  std::u16string text = Utf8ToWide(bytes);
  // Bytes that do not come back the same are not valid UTF-8. Each byte then becomes the character
  // of the same value, so 0xE9 gives U+00E9.
  if (WideToUtf8(text) == bytes) return text;
  text.clear();
  for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
  return text;
}

enum class WideOrder { kNone, kLittleEndian, kBigEndian };

// Some editors save UTF-16 without a mark. Its section names, keys, '=' and
// line ends are ASCII, so a zero byte sits in every other place: in the odd
// places for little-endian, in the even ones for big-endian. Text files of
// 8 bits hold no zero bytes, or a stray one at most.
WideOrder DetectUtf16WithoutMark(std::string_view bytes) {
  std::size_t zeroEven = 0;
  std::size_t zeroOdd = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    zeroEven += bytes[i] == 0 ? 1 : 0;
    zeroOdd += bytes[i + 1] == 0 ? 1 : 0;
  }
  const std::size_t units = bytes.size() / 2;
  // For "[a]\r\n" in UTF-16LE without a mark: 10 bytes, 5 units, 5 zeros in odd places and 0 in
  // even ones. 5*4 >= 5 and 5 > 0, so the text is little-endian.
  if (zeroOdd * 4 >= units && zeroOdd > 4 * zeroEven && zeroOdd > 0)
    return WideOrder::kLittleEndian;
  if (zeroEven * 4 >= units && zeroEven > 4 * zeroOdd && zeroEven > 0) return WideOrder::kBigEndian;
  return WideOrder::kNone;
}

std::u16string DecodeText(std::string_view bytes) {
  // A byte-order mark decides the encoding before any guess is made. The UTF-8 mark is dropped,
  // and the rest is still tested for valid UTF-8.
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  if (bytes.starts_with("\xEF\xBB\xBF")) return DecodeSingleByteText(bytes.substr(3));
  switch (DetectUtf16WithoutMark(bytes)) {
    case WideOrder::kLittleEndian:
      return DecodeUtf16(bytes, false);
    case WideOrder::kBigEndian:
      return DecodeUtf16(bytes, true);
    case WideOrder::kNone:
      break;
  }
  return DecodeSingleByteText(bytes);
}

// name and value point into the text given to ParseLine, and are valid only while that text lives.
struct Line {
  enum class Kind { kOther, kSection, kEntry };
  Kind kind = Kind::kOther;
  std::u16string_view name;   // section or key name
  std::u16string_view value;  // entries only
};

Line ParseLine(std::u16string_view text) {
  const std::u16string_view line = Trim(text);
  if (line.starts_with(u'[')) {
    const auto close = line.find(u']');
    return {
        Line::Kind::kSection, Trim(line.substr(1, close == line.npos ? line.npos : close - 1)), {}};
  }
  if (line.starts_with(u';') || line.starts_with(u'#')) return {};
  const auto equals = line.find(u'=');
  // Only the first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
  if (equals == line.npos) return {};
  const std::u16string_view key = Trim(line.substr(0, equals));
  if (key.empty()) return {};
  return {Line::Kind::kEntry, key, Trim(line.substr(equals + 1))};
}

bool HasLineBreakOrNul(std::u16string_view text) {
  // The explicit length 3 keeps the NUL in the set. Without it, the literal would end before the
  // NUL.
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != text.npos;
}

// Index range [first, last) of the lines inside a section; first is npos when
// the section is missing, else the line after its header.
struct SectionRange {
  std::size_t first = std::u16string::npos;
  std::size_t last = 0;
};

// The range runs from the first matching header up to the next header of any name. A later header
// with the same name is never reached. For ["[A]","x=1","[B]"], A gives [1, 2).
SectionRange FindSection(const std::vector<std::u16string>& lines, std::u16string_view section) {
  SectionRange range;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line line = ParseLine(lines[i]);
    if (line.kind != Line::Kind::kSection) continue;
    if (range.first != std::u16string::npos) {
      range.last = i;
      return range;
    }
    if (EqualsIgnoringCase(line.name, section)) range.first = i + 1;
  }
  range.last = lines.size();
  return range;
}

std::size_t FindKey(const std::vector<std::u16string>& lines, SectionRange range,
                    std::u16string_view key) {
  // When a key appears twice in the range, the first one wins.
  for (std::size_t i = range.first; i < range.last; ++i) {
    const Line line = ParseLine(lines[i]);
    if (line.kind == Line::Kind::kEntry && EqualsIgnoringCase(line.name, key)) return i;
  }
  return std::u16string::npos;
}

}  // namespace

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

IniText IniText::Decode(std::string_view bytes) {
  const std::u16string text = DecodeText(bytes);
  IniText ini;
  std::size_t start = 0;
  // A trailing line break gives no empty last line, and empty text gives no lines.
  while (start < text.size()) {
    auto end = text.find(u'\n', start);
    if (end == text.npos) end = text.size();
    std::u16string_view line(text.data() + start, end - start);
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    ini.lines_.emplace_back(line);
    start = end + 1;
  }
  return ini;
}

std::string IniText::Encode() const {
  // Whatever encoding was read, a rewrite stores UTF-16LE with a mark and CRLF after every line.
  std::string bytes = "\xFF\xFE";
  auto put = [&bytes](char16_t c) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  };
  for (const std::u16string& line : lines_) {
    for (char16_t c : line) put(c);
    put(u'\r');
    put(u'\n');
  }
  return bytes;
}

std::optional<std::u16string> IniText::Find(std::u16string_view section,
                                            std::u16string_view key) const {
  const SectionRange range = FindSection(lines_, Trim(section));
  if (range.first == std::u16string::npos) return std::nullopt;
  const std::size_t at = FindKey(lines_, range, Trim(key));
  if (at == std::u16string::npos) return std::nullopt;
  return std::u16string(ParseLine(lines_[at]).value);
}

bool IniText::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  section = Trim(section);
  key = Trim(key);
  // These characters would make the written line parse back as another kind of line or another
  // name. Examples are ']' in a section, '=' in a key, a key starting with '[', ';' or '#', and
  // line breaks or NUL in any part.
  if (section.empty() || key.empty() || HasLineBreakOrNul(section) || HasLineBreakOrNul(key) ||
      HasLineBreakOrNul(value) || section.find(u']') != section.npos ||
      key.find(u'=') != key.npos || key.starts_with(u'[') || key.starts_with(u';') ||
      key.starts_with(u'#')) {
    return false;
  }
  std::u16string entry = std::u16string(key) + u'=' + std::u16string(value);
  const SectionRange range = FindSection(lines_, section);
  if (range.first == std::u16string::npos) {
    // A missing section is appended at the end, with its one entry.
    lines_.push_back(u'[' + std::u16string(section) + u']');
    lines_.push_back(std::move(entry));
    return true;
  }
  const std::size_t at = FindKey(lines_, range, key);
  if (at != std::u16string::npos) {
    // The key keeps the spelling it has in the file.
    lines_[at] = std::u16string(ParseLine(lines_[at]).name) + u'=' + std::u16string(value);
    return true;
  }
  // A new key goes after the last non-blank line of the section. For ["[A]","x=1","","[B]"] the
  // insert is at 2, so the blank line still separates the sections.
  std::size_t insert = range.first;
  for (std::size_t i = range.first; i < range.last; ++i) {
    if (!Trim(lines_[i]).empty()) insert = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::move(entry));
  return true;
}

bool IniFile::Exists() const {
  struct stat st {};
  // A folder or another kind of file at the path gives false.
  return ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<IniText> IniFile::Load() const {
  std::string bytes;
  // A missing file loads as empty text, so reads give fallbacks and writes create the file. A file
  // that cannot be read gives nullopt, so it is never overwritten.
  switch (ReadFileBytes(path_, bytes)) {
    case FileRead::kOk:
      return IniText::Decode(bytes);
    case FileRead::kMissing:
      return IniText();
    case FileRead::kFailed:
      break;
  }
  return std::nullopt;
}

std::u16string IniFile::GetString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view fallback) const {
  const std::optional<IniText> ini = Load();
  std::optional<std::u16string> value;
  if (ini) value = ini->Find(section, key);
  std::u16string text = value ? std::move(*value) : std::u16string(fallback);
  // The fallback is cut as well. If the last unit kept would be a high surrogate, the text is cut
  // one unit shorter.
  if (text.size() > kIniValueMaxLength) {
    std::size_t cut = kIniValueMaxLength;
    if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;  // keep a pair whole
    text.resize(cut);
  }
  return text;
}

std::int32_t IniFile::GetInt(std::u16string_view section, std::u16string_view key,
                             std::int32_t fallback) const {
  const std::optional<IniText> ini = Load();
  if (!ini) return fallback;
  const std::optional<std::u16string> value = ini->Find(section, key);
  // An empty value gives the fallback, not 0.
  if (!value || value->empty()) return fallback;
  // The result passes through std::uint32_t, so only the low 32 bits count and they are read as
  // two's complement.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ParseDecimal(*value)));
}

bool IniFile::WriteString(std::u16string_view section, std::u16string_view key,
                          std::u16string_view text) const {
  std::optional<IniText> ini = Load();
  // An unreadable file or a rejected name leaves the file untouched.
  if (!ini || !ini->Set(section, key, text)) return false;
  return WriteFileAtomically(path_, ini->Encode());
}

bool IniFile::WriteStrings(std::u16string_view section, std::span<const Entry> entries) const {
  std::optional<IniText> ini = Load();
  if (!ini) return false;
  for (const Entry& entry : entries) {
    // One rejected entry ends the whole batch, and nothing is written.
    if (!ini->Set(section, entry.key, entry.value)) return false;
  }
  return WriteFileAtomically(path_, ini->Encode());
}

bool IniFile::WriteInt(std::u16string_view section, std::u16string_view key,
                       std::int32_t value) const {
  return WriteString(section, key, DecimalText(value));
}

}  // namespace qm
