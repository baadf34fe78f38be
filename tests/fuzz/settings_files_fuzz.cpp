// Arbitrary bytes as a profile file and as a macro file: the readers must
// never crash, and a writer updating such a file must leave a file that reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/macro_file.h"
#include "storage/profile_file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "qmfuzz-XXXXXX").string();
    if (mkdtemp(f.data()) == nullptr) std::abort();
    return f + "/";
  }();
  return folder;
}

void Put(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = Folder();
  Put(folder + "f.profile", data, size);
  Put(folder + "f.macro", data, size);

  qm::ProfileSettings profile;
  std::memset(&profile, 0, sizeof profile);
  qm::ReadProfileFile(u"f", folder, profile);
  qm::MacroInfo macro;
  std::memset(&macro, 0, sizeof macro);
  qm::ReadMacroFile(folder, u"f", macro);

  // Updating whatever was there must give files the readers take back whole;
  // a file the writer could not take as it was is kept beside it, byte for byte.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool profileWritten = qm::WriteProfileFile(profile, u"f", folder);
  const bool macroWritten = qm::WriteMacroFile(folder, u"f", macro);
  for (const char* kept : {"f.profile.malformed", "f.macro.malformed"}) {
    std::ifstream in(folder + kept, std::ios::binary);
    if (!in) continue;
    const std::string copy{std::istreambuf_iterator<char>(in), {}};
    if (copy != input) std::abort();
    std::filesystem::remove(folder + kept);
  }
  if (profileWritten) {
    qm::ProfileSettings back;
    std::memcpy(&back, &profile, sizeof back);
    if (!qm::ReadProfileFile(u"f", folder, back)) std::abort();
  }
  if (macroWritten) {
    qm::MacroInfo back;
    std::memset(&back, 0, sizeof back);
    if (!qm::ReadMacroFile(folder, u"f", back)) std::abort();
    if (back.repeat != macro.repeat || std::memcmp(back.events, macro.events, sizeof back.events)) {
      std::abort();
    }
  }
  return 0;
}
