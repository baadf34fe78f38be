#include "kbsim/control.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "usbport/sim_protocol.h"

namespace qm::sim {

namespace {

constexpr std::size_t kMaxInputBytes = 9;

bool ParseHexByte(const std::string& text, std::uint8_t& value) {
  std::string_view digits = text;
  if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
    digits.remove_prefix(2);
  }
  unsigned parsed = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 16);
  if (digits.empty() || digits.size() > 2 || error != std::errc() ||
      end != digits.data() + digits.size()) {
    return false;
  }
  value = static_cast<std::uint8_t>(parsed);
  return true;
}

// The request frame, or nullopt after telling the user what is wrong.
std::optional<Frame> Request(const std::string& command,
                             const std::vector<std::string>& arguments) {
  Frame frame;
  if (command == "plug") {
    frame.type = FrameType::Plug;
  } else if (command == "unplug") {
    frame.type = FrameType::Unplug;
  } else if (command == "state") {
    frame.type = FrameType::State;
  } else if (command == "input") {
    frame.type = FrameType::SendInput;
    if (arguments.empty() || arguments.size() > kMaxInputBytes) {
      std::cerr << "quillmark-kbsim: input takes 1 to " << kMaxInputBytes << " hex bytes\n";
      return std::nullopt;
    }
    for (const std::string& argument : arguments) {
      std::uint8_t value = 0;
      if (!ParseHexByte(argument, value)) {
        std::cerr << "quillmark-kbsim: \"" << argument << "\" is not a hex byte\n";
        return std::nullopt;
      }
      frame.bytes.push_back(value);
    }
    return frame;
  } else {
    std::cerr << "quillmark-kbsim: unknown control command \"" << command
              << "\" (plug, unplug, state or input)\n";
    return std::nullopt;
  }
  if (!arguments.empty()) {
    std::cerr << "quillmark-kbsim: " << command << " takes no arguments\n";
    return std::nullopt;
  }
  return frame;
}

}  // namespace

int Control(const std::string& socketPath, const std::string& command,
            const std::vector<std::string>& arguments) {
  const auto request = Request(command, arguments);
  if (!request) return 2;
  const int fd = ConnectSeqpacket(socketPath);
  if (fd < 0) {
    std::cerr << "quillmark-kbsim: cannot reach the simulator at " << socketPath << ": "
              << std::strerror(errno) << "\n";
    return 1;
  }
  const timeval timeout{10, 0};  // a live simulator answers at once
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  int status = 1;
  if (SendFrame(fd, *request)) {
    for (;;) {
      bool malformed = false;
      const auto frame = ReceiveFrame(fd, malformed);
      if (!frame) {
        if (malformed) continue;
        std::cerr << "quillmark-kbsim: the simulator closed the connection without an answer\n";
        break;
      }
      if (frame->type == FrameType::Text) {
        std::cout << frame->text;
      } else if (frame->type == FrameType::Done) {
        if (!frame->ok) std::cerr << "quillmark-kbsim: " << frame->text << "\n";
        status = frame->ok ? 0 : 1;
        break;
      }
    }
  }
  close(fd);
  std::cout.flush();
  return status;
}

}  // namespace qm::sim
