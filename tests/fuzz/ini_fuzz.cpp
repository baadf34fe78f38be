// Feeds arbitrary bytes to the INI reader as a file, reads, writes one value
// and checks that the write kept everything else that was readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "storage/atomic_file.h"
#include "storage/ini_file.h"

namespace {

const std::string& FuzzFile() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-ini-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/fuzz.ini";
  }();
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// A section and key picked from the input itself, so matches happen often.
std::u16string NameFrom(std::string_view bytes, std::size_t at) {
  std::u16string name;
  for (std::size_t i = at; i < bytes.size() && name.size() < 8; ++i) {
    const char c = bytes[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name.push_back(static_cast<char16_t>(c));
    } else if (!name.empty()) {
      break;
    }
  }
  return name.empty() ? u"Setting" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qm::IniText before = qm::IniText::Decode(bytes);

  // Encoding and decoding again gives back exactly the same lines.
  Check(qm::IniText::Decode(before.Encode()).lines() == before.lines());

  const std::u16string section = NameFrom(bytes, size / 3);
  const std::u16string key = NameFrom(bytes, size / 2);
  const std::u16string other_key = NameFrom(bytes, size / 4);
  const auto other_before = before.Find(section, other_key);

  if (!qm::WriteFileAtomically(FuzzFile(), bytes)) return 0;
  const qm::IniFile ini(FuzzFile());
  const std::u16string read = ini.GetString(section, key, u"fallback");
  Check(read.size() <= qm::kIniValueMaxLength);
  const auto found = before.Find(section, key);
  Check(found ? found->substr(0, qm::kIniValueMaxLength) == read : read == u"fallback");
  ini.GetInt(section, key, -1);

  Check(ini.WriteString(section, key, u"written value"));
  std::string stored;
  Check(qm::ReadFileBytes(FuzzFile(), stored) == qm::FileRead::kOk);
  const qm::IniText after = qm::IniText::Decode(stored);
  Check(after.Find(section, key) == u"written value");
  if (!qm::EqualsIgnoringCase(key, other_key))
    Check(after.Find(section, other_key) == other_before);
  // A write changes or adds lines, never drops one.
  Check(after.lines().size() >= before.lines().size());
  Check(after.lines().size() <= before.lines().size() + 2);
  return 0;
}
