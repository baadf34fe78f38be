// Wide text helpers shared by every reader and writer of the settings files.
// Text is UTF-16 throughout (std::u16string); file paths are UTF-8 byte
// strings, as Linux file names are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// UTF-8 -> UTF-16. Invalid sequences become U+FFFD.
std::u16string Utf8ToWide(std::string_view utf8);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::u16string_view wide);

// Decimal text of a signed number, as "%d" writes it.
std::u16string DecimalText(long long value);

// Reads a decimal number the way atoi does: optional leading white space, an
// optional sign, then digits up to the first non-digit. No number gives 0.
// The value wraps modulo 2^64 on overflow; callers keep the low bits they need.
long long ParseDecimal(std::u16string_view text);

// Length of a zero-terminated field, never beyond its size.
template <std::size_t N>
std::size_t FieldLength(const char16_t (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return n;
}

template <std::size_t N>
std::u16string FieldText(const char16_t (&field)[N]) {
  return std::u16string(field, FieldLength(field));
}

// Copies text into a fixed field. Text longer than the field is cut to N-1
// characters so the field always ends with a zero; a cut never splits a
// surrogate pair. The rest of the field is cleared.
void CopyToField(char16_t* field, std::size_t size, std::u16string_view text);

template <std::size_t N>
void CopyToField(char16_t (&field)[N], std::u16string_view text) {
  CopyToField(field, N, text);
}

// True when a name may be used as a file name inside its folder: not empty,
// not "." or "..", and without '/' or NUL. Names of macros and profiles come
// from users and from imported files, so they are checked before they become
// part of a path.
bool IsSafeFileName(std::u16string_view name);

}  // namespace qm
