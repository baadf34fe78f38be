// Builds the element index of an XML document from its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/xml_document.h"

namespace qm {

// Finds c in s[pos, end); returns end when it is not there.
std::size_t FindUnit(const char16_t* s, std::size_t pos, std::size_t end, char16_t c);

// True for the characters that end an element name: white space and
// < > = \ / ? ! " ' ;
bool EndsName(char16_t c);

class XmlParser {
 public:
  explicit XmlParser(XmlDocument& doc);
  // Fills the document's index. Errors are counted; the text of the first
  // one is kept.
  void Run();
  const std::u16string& FirstError() const { return first_error_; }
  std::size_t ErrorCount() const { return errors_; }

 private:
  struct Open {
    std::uint32_t element;
    std::uint32_t last_child;
  };

  std::size_t Markup(std::size_t pos);
  std::size_t Bang(std::size_t pos);
  std::size_t SkipTo(std::size_t pos, std::u16string_view end, std::u16string_view what);
  std::size_t Doctype(std::size_t pos);
  std::size_t StartTag(std::size_t pos);
  std::size_t EndTag(std::size_t pos);
  std::size_t NameEnd(std::size_t pos) const;
  // Where the tag whose name ends at name_end ends (after its '>'), walking its
  // attributes; 0 when it is cut off by the end of the text, and `incorrect`
  // set when its attributes are malformed.
  std::size_t TagEnd(std::size_t name_end, bool& incorrect) const;
  void AddElement(std::size_t start, std::size_t tag_end, std::size_t name_length, bool empty);
  void Close(std::uint32_t element, std::size_t end, std::size_t end_tag_length);
  std::u16string_view NameOf(std::uint32_t element) const;

  void Error(std::u16string_view what, std::size_t offset, std::u16string_view suffix = {});
  bool Recording();

  XmlDocument& doc_;
  const char16_t* s_;
  std::size_t n_;
  std::vector<XmlDocument::Element>& elements_;
  std::vector<Open> open_;
  std::uint32_t top_last_ = 0;
  std::u16string first_error_;
  std::size_t errors_ = 0;
};

}  // namespace qm
