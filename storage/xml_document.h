// The XML document used for every XML file of the system: skin and string
// files, the key table, macro and profile files, the update description.
//
// The whole document is kept as one UTF-16 text with an index of its
// elements. Callers walk elements by name with three positions (parent, main,
// child), read and replace element text and append elements. A document with
// errors stays walkable; problems are reported as one result text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class XmlDocument {
 public:
  // File flags: set by loading, read by saving, set by callers of new files.
  static constexpr unsigned kUtf16LE = 0x01;
  static constexpr unsigned kUtf8Bom = 0x04;
  static constexpr unsigned kUtf16BE = 0x80;

  enum class Position { Main, Child };

  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&);
  XmlDocument& operator=(const XmlDocument&);
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  // Reads the file, detects its encoding and parses it. False when the file
  // cannot be read or the parse fails; a failed read leaves an empty document.
  bool LoadFile(const std::string& path);
  // Replaces the document text and parses it.
  bool SetText(std::u16string_view text);
  const std::u16string& GetText() const;
  // Writes the document in the encoding its file flags and declaration ask for.
  bool SaveFile(const std::string& path);
  // The result text of the last load, parse or save.
  const std::u16string& Report() const;

  unsigned FileFlags() const;
  void SetFileFlags(unsigned flags);
  // True when the last parse found a well-formedness error.
  bool HasWellFormednessError() const;

  void Rewind();
  // An empty name matches any element.
  bool NextElement(std::u16string_view name = {});
  bool NextChild(std::u16string_view name = {});
  bool Enter();
  bool Leave();
  std::u16string ElementText(Position which = Position::Main) const;
  bool SetElementText(std::u16string_view text);
  // Without a text the element is written as an empty-element tag.
  bool AppendElement(std::u16string_view name,
                     std::optional<std::u16string_view> text = std::nullopt);

  // Name of the element at a position; empty for none.
  std::u16string ElementName(Position which = Position::Main) const;

 private:
  struct Impl;
  Impl* impl_;
};

// Escapes '<', '&' and '>' for element text.
std::u16string EscapeXmlText(std::u16string_view text);
// Decodes character references and the XML and HTML 4 named entities.
std::u16string DecodeXmlText(std::u16string_view text);

}  // namespace qm
