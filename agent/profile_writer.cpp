#include "agent/profile_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "agent/protocol/profile_image.h"
#include "storage/data_folder.h"
#include "storage/macro_file.h"
#include "storage/text.h"

namespace qm {
namespace {

constexpr std::string_view kMacroFolderName = "Macros/";

// Matrix positions in column 0, and those that hold no key: they get colour
// 0 so that nothing of an earlier colour stays lit.
constexpr int kColumnZero[] = {0, 23, 46, 69, 92, 115};
constexpr int kNoKey[] = {2,   19,  20,  21,  22,  60,  83,  85,  86,  87, 106,
                          110, 119, 120, 122, 123, 127, 129, 130, 135, 137};

}  // namespace

void ProfileWriter::DownloadProfile(const ProfileSettings& profile, const std::string& dataFolder) {
  std::vector<std::u16string> macroNames;
  ListFiles(dataFolder, kMacroFolderName, u".macro", macroNames);
  progress_(20);
  WriteMacros(profile, macroNames, dataFolder + std::string(kMacroFolderName));
  progress_(40);
  const device::KeyCodeMap map = device::BuildKeyCodeMap(profile);
  progress_(50);
  if (link_.EnsureLink()) commands_.WriteKeyCodeMap(map);
  progress_(70);
}

// Every macro key gets its macro block before the key code map makes it a
// macro key. A macro name that is not in the folder falls back to the first
// macro there; with no macro at all nothing is sent for the key.
void ProfileWriter::WriteMacros(const ProfileSettings& profile,
                                const std::vector<std::u16string>& names,
                                const std::string& folder) {
  for (int k = 0; k < kKeyCount; ++k) {
    const ButtonInfo& button = profile.buttons[k];
    if (button.byBtnFun != device::kMacroFunction) continue;
    const auto position = device::MatrixPosition(k);
    if (names.empty() || !position) continue;
    std::u16string name = FieldText(button.MacroName);
    if (std::find(names.begin(), names.end(), name) == names.end()) name = names.front();
    MacroInfo macro;
    std::memset(&macro, 0, sizeof macro);
    ReadMacroFile(folder, name, macro);
    commands_.WriteMacro(*position, device::BuildMacroBlock(macro));
    clock_.Sleep(kAfterMacroMs);
  }
}

void ProfileWriter::ApplyLighting(int index, const ProfileSettings& profile, int afterPrepare,
                                  int afterEffect) {
  const LightingInfo& lighting = profile.lighting;
  commands_.PrepareLighting();
  progress_(afterPrepare);
  commands_.SetLightingEffect(lighting);
  clock_.Sleep(kAfterEffectMs);
  progress_(afterEffect);
  if (lighting.byLightEffect == kEffectSingleColour) {
    commands_.SetEffectColor(index, lighting.byLightColor);
    clock_.Sleep(kAfterEffectColourMs);
  } else if (lighting.byLightEffect == kEffectKeyColours) {
    WriteKeyColors(index, profile);
  }
}

void ProfileWriter::WriteKeyColors(int index, const ProfileSettings& profile) {
  for (int k = 0; k < kKeyCount; ++k) {
    const auto position = device::MatrixPosition(k);
    if (!position || *position == 0) continue;
    commands_.SetKeyColor(index, *position, profile.colorSets[0].colours[k]);
  }
  for (int position : kColumnZero) commands_.SetKeyColor(index, position, 0);
  for (int position : kNoKey) commands_.SetKeyColor(index, position, 0);
}

}  // namespace qm
