// Arbitrary bytes as an XML file: loading, walking, editing and saving must
// never crash, and edits must leave a text whose fresh parse gives the same
// elements as the edited index.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "storage/text.h"
#include "storage/xml_document.h"

namespace {

using qm::XmlDocument;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "qmxmlfuzz-XXXXXX").string();
    if (mkdtemp(f.data()) == nullptr) std::abort();
    return f + "/";
  }();
  return folder;
}

// The input's bytes, one at a time, steer the walk and the edits.
class Choices {
 public:
  explicit Choices(std::string_view bytes) : bytes_(bytes) {}
  unsigned Next() {
    return bytes_.empty() ? 0 : static_cast<unsigned char>(bytes_[i_++ % bytes_.size()]);
  }
  std::u16string Text() {
    const unsigned n = Next() % 8;
    std::u16string t;
    for (unsigned k = 0; k < n; ++k)
      t.push_back(static_cast<char16_t>(Next() | (Next() % 4 == 0 ? 0xD800 : 0)));
    return t;
  }

 private:
  std::string_view bytes_;
  std::size_t i_ = 0;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Names and texts of the elements, depth first, at most `budget` of them.
void Walk(XmlDocument& doc, std::u16string& out, int& budget) {
  while (budget-- > 0 && doc.NextElement()) {
    out += doc.ElementName() + u"=" + doc.ElementText() + u"{";
    while (doc.NextChild()) out += doc.ElementText(XmlDocument::Position::Child);
    Check(doc.Enter());
    Walk(doc, out, budget);
    Check(doc.Leave());
    out += u"}";
  }
}

std::u16string Structure(XmlDocument& doc) {
  Check(doc.IndexIsConsistent());
  doc.Rewind();
  std::u16string out;
  int budget = 2000;
  Walk(doc, out, budget);
  doc.Rewind();
  return out;
}

// Moves to some element (or none) at some depth.
void Wander(XmlDocument& doc, Choices& choices) {
  doc.Rewind();
  const unsigned steps = choices.Next() % 8;
  for (unsigned s = 0; s < steps; ++s) {
    switch (choices.Next() % 4) {
      case 0:
        doc.NextElement();
        break;
      case 1:
        doc.NextChild();
        break;
      case 2:
        doc.Enter();
        break;
      default:
        doc.Leave();
        break;
    }
  }
}

void Edit(XmlDocument& doc, Choices& choices) {
  for (int round = 0; round < 4; ++round) {
    Wander(doc, choices);
    const std::u16string text = choices.Text();
    if (choices.Next() % 2 == 0) {
      if (doc.SetElementText(text)) Check(doc.ElementText() == text);
      Check(doc.IndexIsConsistent());
    } else {
      const std::u16string name = choices.Next() % 2 ? u"n" : u"item";
      const bool with_text = choices.Next() % 2;
      if (doc.AppendElement(name,
                            with_text ? std::optional<std::u16string_view>(text) : std::nullopt)) {
        Check(doc.ElementName() == name);
        Check(doc.ElementText() == (with_text ? text : u""));
      }
      Check(doc.IndexIsConsistent());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  XmlDocument doc;
  const bool well_formed = doc.LoadBytes(bytes);
  Structure(doc);

  Choices choices(bytes);
  Edit(doc, choices);
  const std::u16string edited = Structure(doc);
  XmlDocument fresh;
  const bool reparsed = fresh.SetText(doc.GetText());
  if (well_formed) {
    // Appending at the top level may give the root a sibling.
    Check(reparsed || fresh.Report() == u"Root element has sibling");
    Check(Structure(fresh) == edited);
  }

  // A UTF-16 document reads back exactly what was saved.
  doc.SetFileFlags(choices.Next() % 2 ? XmlDocument::kUtf16LE : doc.FileFlags());
  const bool exact = doc.FileFlags() == XmlDocument::kUtf16LE &&
                     doc.GetText().find(char16_t{0}) == std::u16string::npos;
  XmlDocument back;
  back.LoadBytes(doc.SaveBytes());
  if (exact) Check(back.GetText() == doc.GetText());
  // The file itself now and then (each save is flushed to disk, which is slow).
  if (choices.Next() % 32 == 0) {
    const std::string path = Folder() + "doc.xml";
    if (doc.SaveFile(path)) {
      back.LoadFile(path);
      if (exact) Check(back.GetText() == doc.GetText());
    }
  }
  return 0;
}
