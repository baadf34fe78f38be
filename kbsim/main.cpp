// quillmark-kbsim: the simulated keyboard.
//   quillmark-kbsim serve --socket PATH --log FILE [--fw 0x0105] [--unplugged]
//   quillmark-kbsim control --socket PATH plug|unplug|state|input XX XX ...
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "kbsim/control.h"
#include "kbsim/server.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmark-kbsim serve --socket PATH --log FILE [--fw 0x0105] [--unplugged]\n"
    "       quillmark-kbsim control --socket PATH plug|unplug|state|input XX XX ...\n";

int UsageError(const std::string& message) {
  std::cerr << "quillmark-kbsim: " << message << "\n" << kUsage;
  return 2;
}

bool ParseFirmware(std::string_view text, std::uint16_t& firmware) {
  int base = 10;
  if (text.size() > 2 && (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
    return false;
  }
  firmware = static_cast<std::uint16_t>(value);
  return true;
}

int RunServe(const std::vector<std::string>& args) {
  qm::sim::ServeOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--socket" && hasValue) {
      options.socketPath = args[++i];
    } else if (arg == "--log" && hasValue) {
      options.logPath = args[++i];
    } else if (arg == "--fw" && hasValue) {
      if (!ParseFirmware(args[++i], options.firmware)) {
        return UsageError("--fw takes a 16-bit number, e.g. 0x0105");
      }
    } else if (arg == "--unplugged") {
      options.plugged = false;
    } else {
      return UsageError("unexpected argument \"" + arg + "\"");
    }
  }
  if (options.socketPath.empty() || options.logPath.empty()) {
    return UsageError("serve needs --socket and --log");
  }
  return qm::sim::Serve(options);
}

int RunControl(const std::vector<std::string>& args) {
  if (args.size() < 3 || args[0] != "--socket") {
    return UsageError("control needs --socket PATH and a command");
  }
  return qm::sim::Control(args[1], args[2], {args.begin() + 3, args.end()});
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "serve") return RunServe(rest);
  if (args[0] == "control") return RunControl(rest);
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  return UsageError("unknown command \"" + args[0] + "\"");
}
