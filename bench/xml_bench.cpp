// Parsing one large UTF-8 document (like a big skin or string file) with the
// XML document, pugixml and tinyxml2. The XML document takes the path a file
// load takes: UTF-8 bytes decoded to UTF-16, then parsed into its index.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>
#include <pugixml.hpp>

#include <string>

#include "storage/xml_document.h"

namespace {

// 4u << 20 is 4,194,304 bytes; sections are appended until the text reaches at least this size.
constexpr std::size_t kDocumentBytes = 4u << 20;

// Each section holds 24 entries cycling through four kinds of text, with named entities, numeric
// character references, multibyte UTF-8 sequences, CRLF line ends, a comment and a single-quoted
// attribute, so every parser has entities and non-ASCII bytes to decode.
void AppendSection(std::string& out, int section) {
  const std::string s = std::to_string(section);
  out += "  <Section name=\"Page" + s + "\" id=\"" + s + "\" visible='true'>\r\n";
  out += "    <!-- controls of page " + s + " -->\r\n";
  for (int entry = 0; entry < 24; ++entry) {
    const std::string e = std::to_string(entry);
    out += "    <Entry key=\"BUTTON_" + s + "_" + e + "\" rect=\"" + e + ",10," + e +
           "0,24\" font=\"Tahoma\" size=\"12\">";
    switch (entry % 4) {
      case 0:
        out += "Apply the settings &amp; write them to the keyboard";
        break;
      case 1:
        out +=
            "Einstellungen \xC3\xBC"
            "bernehmen \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F"
            "e &lt;12&gt;";
        break;
      case 2:
        out += "Macro &quot;" + e + "&quot; repeats &#49;&#x30; times";
        break;
      default:
        out += "\xE9\x85\x8D\xE7\xBD\xAE\xE6\x96\x87\xE4\xBB\xB6 profile " + e;
        break;
    }
    out += "</Entry>\r\n";
  }
  out += "    <Image file=\"skins/page" + s + ".png\" rect=\"0,0,640,480\"/>\r\n";
  out += "  </Section>\r\n";
}

const std::string& Document() {
  // Built once, on the first call; each benchmark calls it before its timed loop, so building the
  // text is never timed and all three parse the same bytes.
  static const std::string doc = [] {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Strings language=\"101\">\r\n";
    // The size check comes before each section, so the document overshoots the target by less than
    // one section.
    for (int section = 0; out.size() < kDocumentBytes; ++section) AppendSection(out, section);
    out += "</Strings>\r\n";
    return out;
  }();
  return doc;
}

void ParseQuillmark(benchmark::State& state) {
  const std::string& bytes = Document();
  for (auto _ : state) {
    qm::XmlDocument doc;
    if (!doc.LoadBytes(bytes)) state.SkipWithError("XmlDocument did not parse the document");
    benchmark::DoNotOptimize(doc);
  }
  // Lets the library report throughput: iterations() times the document size is the total number
  // of bytes parsed.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void ParsePugixml(benchmark::State& state) {
  const std::string& bytes = Document();
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) state.SkipWithError("pugixml failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void ParseTinyxml2(benchmark::State& state) {
  const std::string& bytes = Document();
  for (auto _ : state) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
      state.SkipWithError("tinyxml2 failed");
    }
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Registration runs during static initialization through this constant's initializer, so the three
// parsers are registered before the benchmarks run and are reported side by side under the
// XmlParse prefix.
const bool kRegistered = [] {
  benchmark::RegisterBenchmark("XmlParse/Quillmark", ParseQuillmark)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("XmlParse/pugixml", ParsePugixml)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("XmlParse/tinyxml2", ParseTinyxml2)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
