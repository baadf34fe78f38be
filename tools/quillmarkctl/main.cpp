// quillmarkctl: posts to, finds and impersonates windows of the system by
// title, for users, scripts and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/bus/message_bus.h"
#include "tools/quillmarkctl/ctl_arguments.h"
#include "tools/quillmarkctl/listen.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<qm::ctl::Arguments> parsed = qm::ctl::ParseArguments(args, error);
  if (!parsed) {
    std::fprintf(stderr, "quillmarkctl: %s\n", error.c_str());
    return 2;
  }
  switch (parsed->command) {
    case qm::ctl::Command::kPost:
      return qm::PostByTitle(parsed->path, parsed->msg, parsed->wParam, parsed->lParam) ? 0 : 1;
    case qm::ctl::Command::kFind:
      return qm::WindowExists(parsed->path) ? 0 : 1;
    case qm::ctl::Command::kListen:
      return qm::ctl::Listen(argc, argv, parsed->path);
  }
  return 2;
}
