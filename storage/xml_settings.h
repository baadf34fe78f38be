// Find-or-add steps shared by the writers of the macro and profile files,
// and the typed reads shared by their readers.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/xml_document.h"

namespace qm {

// The first line of every XML settings file the system creates.
inline constexpr std::u16string_view kUtf16Declaration =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n";

// Loads the file; when it is missing, empty, not well-formed or holds no
// element, starts a new UTF-16LE document with the declaration line and a
// root element. A file that is not well-formed is first copied beside itself
// as path + ".malformed" (or ".malformed-2" and so on when that name is
// taken), so a hand edit with a typo is not lost when the new document is
// saved. Leaves the document inside its top-level element. False, with the
// document empty, when the file exists but cannot be read or its copy cannot
// be made: the caller must then not save over it.
bool OpenSettingsDocument(XmlDocument& doc, const std::string& path);

// Finds the next sibling element of that name after the main position, or
// adds it there. With a text, the element's text is replaced or written.
void FindOrAppend(XmlDocument& doc, std::u16string_view name);
void WriteValue(XmlDocument& doc, std::u16string_view name, std::u16string_view text);
void WriteNumber(XmlDocument& doc, std::u16string_view name, long long value);

// Reads the next child of that name after the child position; false when it
// is not there (the search then stays where it was).
bool ReadNumber(XmlDocument& doc, std::u16string_view name, long long& value);
bool ReadValue(XmlDocument& doc, std::u16string_view name, std::u16string& text);

}  // namespace qm
