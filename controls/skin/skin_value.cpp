#include "controls/skin/skin_value.h"

#include <climits>

#include "storage/text.h"

namespace qm {

std::u16string SkinValue(XmlDocument& document, std::u16string_view section,
                         std::u16string_view key) {
  document.Rewind();
  // With no current element, the first child search starts at the root.
  if (!document.NextChild(section)) return {};
  document.Enter();
  while (!document.NextChild(key)) {
    // The search for the key found nothing, so the child position is still
    // before the first child: this search looks at every child again.
    if (!document.NextChild(section)) return {};
    document.Enter();
  }
  return document.ElementText(XmlDocument::Position::Child);
}

std::u16string GlobalFontFace(XmlDocument& strings) {
  return SkinValue(strings, u"GLOBAL", u"FONT");
}

std::optional<int> GlobalFontSize(XmlDocument& strings) {
  const std::u16string size = SkinValue(strings, u"GLOBAL", u"SIZE");
  if (size.empty()) return std::nullopt;
  const long long value = ParseDecimal(size);
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace qm
