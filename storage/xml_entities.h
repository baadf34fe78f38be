// Entity and character references in XML element text.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qm::xml {

struct NamedEntity {
  std::u16string_view name;
  char32_t value;
};

// The five XML entities and the HTML 4 named character entities, sorted by
// name (UTF-16 order).
std::span<const NamedEntity> NamedEntities();

// The character a named entity stands for. The exact name wins; otherwise
// the name is compared without regard to letter case (so "EACUTE" is the
// small letter). 0 when the name is not known.
char32_t NamedEntityValue(std::u16string_view name);

// Appends text with its references decoded: "&" followed by at most nine
// characters and ";". Unknown references and those of value 0 stay as written.
void AppendDecoded(std::u16string_view text, std::u16string& out);

// Appends text with '<', '&' and '>' escaped.
void AppendEscaped(std::u16string_view text, std::u16string& out);

}  // namespace qm::xml
