// The self-check of the XML document's element index.
#include "storage/xml_document.h"
#include "storage/xml_parser.h"

namespace qm {

// Checks each element's fields against the text, then walks the tree to show that every element is
// reached once. It returns false at the first disagreement. An index with no entries is consistent
// only for an empty text.
bool XmlDocument::IndexIsConsistent() const {
  if (elements_.empty()) return text_.empty() && first_top_ == 0;
  const std::size_t count = elements_.size();
  for (std::size_t i = 1; i < count; ++i) {
    const Element& e = elements_[i];
    const std::size_t end = std::size_t{e.start} + e.length;
    if (end > text_.size() || e.start_tag_length + e.end_tag_length > e.length) return false;
    // The shortest start tag, "<a>", is three units and begins with '<'.
    if (e.start_tag_length < 3 || text_[e.start] != u'<' || e.name_length == 0) return false;
    if (e.end_tag_length != 0 &&
        (e.end_tag_length < 3 || text_[end - e.end_tag_length] != u'<' ||
         text_[end - e.end_tag_length + 1] != u'/' || text_[end - 1] != u'>')) {
      return false;
    }
    const std::size_t name_end = std::size_t{e.start} + 1 + e.name_length;
    // The name must stop just before a name-ending unit and contain none itself, e.g. "<ab>" with
    // name_length 2 has '>' at start + 3.
    if (name_end >= text_.size() || !EndsName(text_[name_end])) return false;
    for (std::size_t k = e.start + 1; k < name_end; ++k) {
      if (EndsName(text_[k])) return false;
    }
    if (text_[e.start + e.start_tag_length - 1] != u'>') return false;
    if (e.parent >= count || e.prev >= count || e.next >= count || e.first_child >= count) {
      return false;
    }
    // A child must lie within its parent's content, between the parent's start tag and end tag.
    if (e.parent != 0 && (e.start < ContentStart(e.parent) || end > ContentEnd(e.parent))) {
      return false;
    }
    if (e.next != 0) {
      const Element& next = elements_[e.next];
      if (next.prev != i || next.parent != e.parent || next.start < end) return false;
    }
    if (e.prev != 0 && elements_[e.prev].next != i) return false;
    if (e.prev == 0) {
      const std::uint32_t first = e.parent != 0 ? elements_[e.parent].first_child : first_top_;
      if (first != i) return false;
    }
  }
  // Every element is reached from the top through first children and next
  // siblings exactly once.
  std::vector<std::uint32_t> pending{first_top_};
  std::size_t reached = 0;
  while (!pending.empty()) {
    std::uint32_t e = pending.back();
    pending.pop_back();
    for (; e != 0; e = elements_[e].next) {
      // Reaching as many elements as exist means a cycle or a shared element, and this stops the
      // walk before it can loop forever.
      if (++reached >= count) return false;
      pending.push_back(elements_[e].first_child);
    }
  }
  // Reaching fewer than were indexed means some element hangs off no chain.
  return reached == count - 1;
}

}  // namespace qm
