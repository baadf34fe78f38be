// Writing a profile to the keyboard: its macros and key code map, its
// lighting and, for the per-key effect, every key's colour. The work reports
// its progress at fixed points; the pauses between reports come from the
// commands and from the clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "agent/protocol/device_commands.h"
#include "storage/records.h"

namespace qm {

// Lighting effects with extra commands.
inline constexpr std::uint8_t kEffectSingleColour = 16;  // 0A 0B: the effect's colour
inline constexpr std::uint8_t kEffectKeyColours = 19;    // 0A 0C: a colour per key

// Pauses of the write besides the commands' own.
inline constexpr int kAfterMacroMs = 100;
inline constexpr int kAfterEffectMs = 100;
inline constexpr int kAfterEffectColourMs = 200;
inline constexpr int kAfterDownloadMs = 200;

class ProfileWriter {
 public:
  using Progress = std::function<void(int percent)>;

  ProfileWriter(device::DeviceCommands& commands, device::ReportWriter& link, device::Clock& clock,
                Progress progress)
      : commands_(commands), link_(link), clock_(clock), progress_(std::move(progress)) {}

  // The macros of every macro key (from the Macros folder of dataFolder),
  // then the key code map. Progress 20, 40, 50 and 70 on the way.
  void DownloadProfile(const ProfileSettings& profile, const std::string& dataFolder);

  // The lighting of profile with index used in the commands. Progress
  // afterPrepare after 0A 03, afterEffect after 0A 0A and its extra pause.
  void ApplyLighting(int index, const ProfileSettings& profile, int afterPrepare, int afterEffect);

  // A colour for every matrix position but 14: the keys' colours of colour
  // set 0, and 0 for column 0 and the positions without a key.
  void WriteKeyColors(int index, const ProfileSettings& profile);

 private:
  void WriteMacros(const ProfileSettings& profile, const std::vector<std::u16string>& names,
                   const std::string& folder);

  device::DeviceCommands& commands_;
  device::ReportWriter& link_;
  device::Clock& clock_;
  Progress progress_;
};

}  // namespace qm
