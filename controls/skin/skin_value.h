// Lookup of one entry in a skin, rectangle or string document: a root
// element, one element per section below it, one element per key below a
// section, the entry's value as the key element's text.
#pragma once

#include <optional>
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

// GLOBAL FONT and SIZE of a string document: the face and the decimal height
// every skinned text is drawn with. No height when the entry is empty.
std::u16string GlobalFontFace(XmlDocument& strings);
std::optional<int> GlobalFontSize(XmlDocument& strings);

// The documents a window's skinned buttons are made from.
struct SkinDocuments {
  XmlDocument* rects = nullptr;    // Buttons.xml, or the frame's FrameButtons.xml
  XmlDocument* strings = nullptr;  // the string document; null where there is none
  // The folder (ending with '/') whose Strings.xml fills an empty string document.
  std::string libraryFolder;
};

}  // namespace qm
