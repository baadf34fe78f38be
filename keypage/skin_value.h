// Lookup of one entry in a skin, rectangle or string document: a root
// element, one element per section below it, one element per key below a
// section, the entry's value as the key element's text.
#pragma once

#include <string>
#include <string_view>

#include "storage/xml_document.h"

namespace qm {

// The value of the first element named key in the first section element
// below the root. A section without the key is searched for a nested
// element of the same section name, which is searched in turn. Empty when
// the document, the section or the key is missing. Moves the document's
// position.
std::u16string SkinValue(XmlDocument& document, std::u16string_view section,
                         std::u16string_view key);

}  // namespace qm
