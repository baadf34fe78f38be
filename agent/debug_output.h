// The agent's debug lines go to stderr, and only when QUILLMARK_DEBUG is set
// (to anything but "0"); the agent keeps no log file.
#pragma once

#include <string_view>

namespace qm {

bool DebugOutputEnabled();
void DebugOutput(std::string_view text);

}  // namespace qm
