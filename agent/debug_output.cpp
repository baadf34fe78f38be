/*
 * Decides once per process whether debug output is on, then writes each non-empty text straight to
 * stderr.
 */
#include "agent/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm {

bool DebugOutputEnabled() {
  // The environment is read on the first call only.
  static const bool enabled = [] {
    const char* value = std::getenv("QUILLMARK_DEBUG");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return enabled;
}

void DebugOutput(std::string_view text) {
  if (!DebugOutputEnabled() || text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace qm
