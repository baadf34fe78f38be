#include "controls/skin/skin_rect.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qm {
namespace {

bool IsSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads one "%d" field at pos the way the C library does: leading white space,
// an optional sign, at least one digit. Values beyond int are clamped, so a
// huge field cannot wrap into a negative size.
bool ReadInt(std::u16string_view text, std::size_t& pos, int& out) {
  std::size_t i = pos;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::size_t digits = i;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min<std::int64_t>(value * 10 + (text[i] - u'0'), std::int64_t{INT_MAX} + 1);
  }
  if (i == digits) return false;
  value = negative ? -value : value;
  out = static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
  pos = i;
  return true;
}

int ClampedSum(int a, int b) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT_MIN, INT_MAX));
}

}  // namespace

SkinRect ParseSkinRect(std::u16string_view value) {
  const std::size_t firstComma = value.find(u',');
  std::u16string_view rest =
      firstComma == std::u16string_view::npos ? value : value.substr(firstComma + 1);

  int fields[4] = {0, 0, 0, 0};
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= rest.size() || rest[pos] != u',') break;
      ++pos;
    }
    if (!ReadInt(rest, pos, fields[i])) break;
  }

  SkinRect rect;
  rect.left = fields[0];
  rect.top = fields[1];
  rect.right = ClampedSum(fields[0], fields[2]);
  rect.bottom = ClampedSum(fields[1], fields[3]);
  rect.toggle = rest.find(u"TRUE") != std::u16string_view::npos;

  std::u16string_view head = rest.substr(0, std::min(rest.rfind(u','), rest.size()));
  const std::size_t tipComma = head.rfind(u',');
  rect.tip =
      std::u16string(tipComma == std::u16string_view::npos ? head : head.substr(tipComma + 1));
  return rect;
}

}  // namespace qm
