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
  // The same for the bytes of a file already in memory.
  bool LoadBytes(std::string_view bytes);
  // Replaces the document text and parses it.
  bool SetText(std::u16string_view text);
  const std::u16string& GetText() const;
  // Writes the document in the encoding its file flags and declaration ask
  // for. The file is replaced whole or not at all (temporary file, flush,
  // rename); false when it cannot be written.
  bool SaveFile(const std::string& path);
  // The bytes SaveFile writes; `lost` tells whether characters could not be
  // represented in the target encoding.
  std::string SaveBytes(bool* lost = nullptr) const;
  // The result text of the last load, parse or save.
  const std::u16string& Report() const;

  unsigned FileFlags() const;
  void SetFileFlags(unsigned flags);
  // True when the last parse found a well-formedness error: a tag error or a
  // second top-level element. An empty text or one without any element is
  // not counted here (a new document starts that way), though its parse fails.
  bool HasWellFormednessError() const;

  void Rewind();
  // An empty name matches any element.
  bool NextElement(std::u16string_view name = {});
  bool NextChild(std::u16string_view name = {});
  bool Enter();
  // False at the top level, where there is no parent to go back to.
  bool Leave();
  // The element's own character data: text with references decoded and
  // CDATA sections as written; child elements, comments and processing
  // instructions are left out.
  std::u16string ElementText(Position which = Position::Main) const;
  // Replaces the content of the main position with the escaped text. False
  // for an element with child elements, which would be lost.
  bool SetElementText(std::u16string_view text);
  // Without a text the element is written as an empty-element tag. False for
  // a name that would not read back as one element name.
  bool AppendElement(std::u16string_view name,
                     std::optional<std::u16string_view> text = std::nullopt);

  // Name of the element at a position; empty for none.
  std::u16string ElementName(Position which = Position::Main) const;

  // True when the element index fits the text: every element starts with
  // its name's tag, lies inside its parent's content, after its previous
  // sibling, with all links agreeing. For tests and fuzzing.
  bool IndexIsConsistent() const;

 private:
  // One element of the index. Offsets and lengths count UTF-16 units of the
  // document text; element numbers start at 1 so that 0 can mean none.
  struct Element {
    std::uint32_t start = 0;
    std::uint32_t start_tag_length = 0;
    std::uint32_t length = 0;
    std::uint32_t name_length = 0;
    std::uint32_t end_tag_length = 0;  // 0 for an empty-element tag or one not ended
    std::uint32_t parent = 0;
    std::uint32_t first_child = 0;
    std::uint32_t prev = 0;
    std::uint32_t next = 0;
  };
  friend class XmlParser;

  void Clear();
  bool Parse();
  std::uint32_t At(Position which) const;
  std::uint32_t FirstInLevel(std::uint32_t parent) const;
  std::uint32_t FindSibling(std::uint32_t from, std::u16string_view name) const;
  std::u16string_view NameOf(std::uint32_t element) const;
  std::size_t ContentStart(std::uint32_t element) const;
  std::size_t ContentEnd(std::uint32_t element) const;
  bool Replace(std::size_t pos, std::size_t old_length, std::u16string_view with,
               std::uint32_t container);
  bool IsEmptyElementTag(std::uint32_t element) const;
  bool ExpandEmptyElement(std::uint32_t element, std::u16string_view content);
  void LinkAfter(std::uint32_t element, std::uint32_t prev);

  std::u16string text_;
  std::vector<Element> elements_;  // elements_[0] is unused
  std::uint32_t first_top_ = 0;    // first top-level element
  std::uint32_t parent_ = 0;
  std::uint32_t main_ = 0;
  std::uint32_t child_ = 0;
  unsigned flags_ = 0;
  bool malformed_ = false;
  std::u16string report_;
};

// Escapes '<', '&' and '>' for element text.
std::u16string EscapeXmlText(std::u16string_view text);
// Decodes character references and the XML and HTML 4 named entities.
std::u16string DecodeXmlText(std::u16string_view text);

}  // namespace qm
