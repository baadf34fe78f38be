/*
 * Converts between UTF-16 and UTF-8 through the shared codec routines, formats and parses decimal
 * text, and copies text into fixed, zero-terminated char16_t fields. Each routine returns a new
 * string or writes only inside the field it is given.
 */
#include "storage/text.h"

#include "storage/xml_codepage.h"

namespace qm {

std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string out;
  xml::AppendUtf8AsUtf16(utf8, out);
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  xml::AppendUtf16AsUtf8(wide, out);
  return out;
}

std::u16string DecimalText(long long value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

long long ParseDecimal(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  // The sign is consumed even when no digit follows, so "-" and "+x" both give 0.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  unsigned long long value = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    value = value * 10 + static_cast<unsigned>(text[i++] - u'0');
  }
  // Negating in unsigned arithmetic wraps instead of overflowing: "-5" gives 2^64-5, which
  // converts back to -5.
  if (negative) value = 0 - value;
  return static_cast<long long>(value);
}

void CopyToField(char16_t* field, std::size_t size, std::u16string_view text) {
  if (size == 0) return;
  // Example: size 4 and "abcdef" give n = 3, so the field holds "abc" and one zero.
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  // Do not leave the high half of a surrogate pair without its low half.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::size_t i = 0;
  for (; i < n; ++i) field[i] = text[i];
  for (; i < size; ++i) field[i] = 0;
}

bool IsSafeFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find(u'/') == std::u16string_view::npos &&
         name.find(char16_t{0}) == std::u16string_view::npos;
}

}  // namespace qm
