// "quillmark-kbsim serve": plays the keyboard on a Unix socket until SIGTERM.
#pragma once

#include <cstdint>
#include <string>

namespace qm::sim {

struct ServeOptions {
  std::string socketPath;
  std::string logPath;
  std::uint16_t firmware = 0x0105;
  bool plugged = true;
};

// The process's exit status: 0 after SIGTERM or SIGINT, 1 when the socket or
// the log cannot be made (the reason goes to stderr).
int Serve(const ServeOptions& options);

}  // namespace qm::sim
