// The agent's in-memory copy of the user's settings.
#pragma once

#include <cstdint>
#include <string>

#include "storage/records.h"

namespace qm {

// The general settings, the profile list and the current profile. The
// settings page keeps the same three pieces in its own layout.
struct AgentSettings {
  ConfigSettings config;
  PROFILE_ICONINFO list[kProfileCount];
  // Always the profile whose index was config.Profile when it was loaded.
  ProfileSettings profile;
};

// Set once at start-up and read everywhere in the agent.
struct AgentFolders {
  std::string program;  // the folder of the agent's executable, ending in '/'
  std::string data;     // the user's data folder, ending in '/'
  // Strings.xml and skins/ of the agent, ending in '/'; the program folder
  // when empty.
  std::string resources;
  const std::string& resourceFolder() const { return resources.empty() ? program : resources; }
};

// Timers of the agent's main window.
inline constexpr std::uint64_t TIMER_FOREGROUND = 0x1001;
inline constexpr std::uint64_t TIMER_LAUNCH_GUARD = 0x0689;

}  // namespace qm
