// The command line of quillmarkctl:
//   quillmarkctl post TITLE[/CHILD] MSG [WPARAM [LPARAM]]
//   quillmarkctl find TITLE[/CHILD]
//   quillmarkctl listen TITLE[/CHILD]
// Numbers are decimal or 0x-hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/bus/message_bus.h"

namespace qm::ctl {

enum class Command { kPost, kFind, kListen };

struct Arguments {
  Command command;
  TitlePath path;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The arguments after the program name; on failure error holds a one-line reason.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

// A decimal or 0x-hexadecimal number of at most 64 bits.
std::optional<std::uint64_t> ParseNumber(const std::string& text);

}  // namespace qm::ctl
