#include "keypage/skin_value.h"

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

}  // namespace qm
