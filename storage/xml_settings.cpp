#include "storage/xml_settings.h"

#include <string>

#include "storage/text.h"

namespace qm {

void OpenSettingsDocument(XmlDocument& doc, const std::string& path) {
  doc.Rewind();
  if (!doc.LoadFile(path) || !doc.NextElement()) {
    doc.SetText(kUtf16Declaration);
    doc.SetFileFlags(XmlDocument::kUtf16LE);
    doc.Rewind();
    doc.AppendElement(u"root");
  }
  doc.Enter();
}

void FindOrAppend(XmlDocument& doc, std::u16string_view name) {
  if (!doc.NextElement(name)) doc.AppendElement(name);
}

void WriteValue(XmlDocument& doc, std::u16string_view name, std::u16string_view text) {
  if (doc.NextElement(name)) {
    doc.SetElementText(text);
  } else {
    doc.AppendElement(name, text);
  }
}

void WriteNumber(XmlDocument& doc, std::u16string_view name, long long value) {
  WriteValue(doc, name, DecimalText(value));
}

bool ReadValue(XmlDocument& doc, std::u16string_view name, std::u16string& text) {
  if (!doc.NextChild(name)) return false;
  text = doc.ElementText(XmlDocument::Position::Child);
  return true;
}

bool ReadNumber(XmlDocument& doc, std::u16string_view name, long long& value) {
  std::u16string text;
  if (!ReadValue(doc, name, text)) return false;
  value = ParseDecimal(text);
  return true;
}

}  // namespace qm
