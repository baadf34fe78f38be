// Writing a full profile file and reading it back: what the agent does for
// every change made on the keyboard and what the page does on every apply.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "storage/profile_file.h"
#include "storage/text.h"

namespace {

// Every key gets the same function, repeat and launch text, its own index, a numbered macro name
// and a colour one above the last, so the file is written with every field filled.
qm::ProfileSettings FullProfile() {
  qm::ProfileSettings p;
  std::memset(&p, 0, sizeof p);
  for (int k = 0; k < qm::kKeyCount; ++k) {
    p.buttons[k].bySelFunc = 0x52;
    p.buttons[k].byBtnFun = 512;
    p.buttons[k].repeatTime = 3;
    p.buttons[k].byKeyNumber = static_cast<std::uint8_t>(k);
    qm::CopyToField(p.buttons[k].launch, u"/usr/bin/some-program --with-arguments");
    qm::CopyToField(p.buttons[k].MacroName, u"Macro " + qm::DecimalText(k));
    p.colorSets[0].colours[k] = 0x00A0B0C0u + static_cast<std::uint32_t>(k);
  }
  qm::ValidateProfile(p, false, 1);
  return p;
}

void ProfileFileRoundTrip(benchmark::State& state) {
  // mkdtemp replaces the trailing XXXXXX in place, which folder.data() permits because the string
  // is writable.
  std::string folder = (std::filesystem::temp_directory_path() / "qmbench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  folder += "/";
  const qm::ProfileSettings profile = FullProfile();
  qm::ProfileSettings back;
  for (auto _ : state) {
    if (!qm::WriteProfileFile(profile, u"Bench", folder)) state.SkipWithError("write failed");
    // Zeroing the target each round means the read must fill it rather than leave the previous
    // round's values.
    std::memset(&back, 0, sizeof back);
    if (!qm::ReadProfileFile(u"Bench", folder, back)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(back);
  }
  // Removes the folder together with the profile file written into it.
  std::filesystem::remove_all(folder);
}
BENCHMARK(ProfileFileRoundTrip)->Name("ProfileFile/RoundTrip")->Unit(benchmark::kMillisecond);

}  // namespace
