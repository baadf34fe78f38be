/*
 * Stores a MacroInfo as an XML document: a Setting element holding MacroName, Repeat and one
 * Event_n element for each of the kMacroEventCount events, each with three numeric children.
 * WriteMacroFile opens the document through OpenSettingsDocument, finds or appends every element
 * and writes its text, then saves. ReadMacroFile walks the same element names and fills only the
 * fields it finds. Every Enter is matched by a Leave at the same level, because the next
 * FindOrAppend or NextChild works at whatever level the document is on. The overloads without a
 * folder resolve the macros folder through EnsureDataFolder first.
 */
#include "storage/macro_file.h"

#include "storage/data_folder.h"
#include "storage/text.h"
#include "storage/xml_settings.h"

namespace qm {

namespace {

// The order must match EventField's indices 0, 1 and 2; reading and writing both loop over this
// array, so reordering it alone would swap the stored fields.
constexpr std::u16string_view kEventFields[] = {u"attributeH", u"attributeL", u"map"};

std::u16string EventName(int index) {
  return u"Event_" + DecimalText(index);
}

// Returns a reference so that one helper serves both directions; any index other than 0 or 1
// selects map.
std::uint8_t& EventField(MacroEvent& event, int field) {
  return field == 0 ? event.attributeH : field == 1 ? event.attributeL : event.map;
}

std::string MacroFolder() {
  return EnsureDataFolder(kMacrosFolder);
}

}  // namespace

std::string MacroFilePath(const std::string& folder, std::u16string_view name) {
  if (!IsSafeFileName(name)) return {};
  return folder + WideToUtf8(name) + ".macro";
}

bool WriteMacroFile(const std::string& folder, std::u16string_view name, const MacroInfo& macro) {
  const std::string path = MacroFilePath(folder, name);
  if (path.empty()) return false;
  XmlDocument doc;
  if (!OpenSettingsDocument(doc, path)) return false;
  FindOrAppend(doc, u"Setting");
  doc.Enter();
  WriteValue(doc, u"MacroName", FieldText(macro.name));
  WriteNumber(doc, u"Repeat", macro.repeat);
  for (int n = 0; n < kMacroEventCount; ++n) {
    FindOrAppend(doc, EventName(n));
    doc.Enter();
    // The event is copied because EventField takes a non-const reference while macro is const
    // here.
    MacroEvent event = macro.events[n];
    for (int f = 0; f < 3; ++f) WriteNumber(doc, kEventFields[f], EventField(event, f));
    doc.Leave();
  }
  doc.Leave();
  return doc.SaveFile(path);
}

bool ReadMacroFile(const std::string& folder, std::u16string_view name, MacroInfo& macro) {
  const std::string path = MacroFilePath(folder, name);
  XmlDocument doc;
  // The checks short-circuit, so an unsafe name never reaches the disk, and a document without a
  // Setting element reads as a failure.
  if (path.empty() || !doc.LoadFile(path) || !doc.NextChild(u"Setting")) return false;
  doc.Enter();
  std::u16string text;
  if (ReadValue(doc, u"MacroName", text)) CopyToField(macro.name, text);
  long long value = 0;
  // The cast keeps the low 16 bits, so a stored 70000 reads back as 4464.
  if (ReadNumber(doc, u"Repeat", value)) macro.repeat = static_cast<std::uint16_t>(value);
  for (int n = 0; n < kMacroEventCount; ++n) {
    // A missing Event_n element leaves that event as the caller had it.
    if (!doc.NextChild(EventName(n))) continue;
    doc.Enter();
    for (int f = 0; f < 3; ++f) {
      if (ReadNumber(doc, kEventFields[f], value)) {
        // Only the low 8 bits survive, so a stored 300 becomes 44.
        EventField(macro.events[n], f) = static_cast<std::uint8_t>(value);
      }
    }
    doc.Leave();
  }
  return true;
}

bool WriteMacroFile(std::u16string_view name, const MacroInfo& macro) {
  return WriteMacroFile(MacroFolder(), name, macro);
}

bool ReadMacroFile(std::u16string_view name, MacroInfo& macro) {
  return ReadMacroFile(MacroFolder(), name, macro);
}

}  // namespace qm
