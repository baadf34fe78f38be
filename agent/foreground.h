// Which program the user works with: the executable of the active window of
// the X11 session, from the window manager's EWMH properties.
#pragma once

#include <optional>
#include <string>

namespace qm {

// The file name of the executable behind the active window ("gedit"); nullopt
// without an X11 display, without an active window, or when the window does
// not tell its process.
std::optional<std::string> ForegroundExecutableName();

// The file name of the executable of a process: the target of
// /proc/<pid>/exe, else its command name; nullopt when neither can be read.
std::optional<std::string> ProcessExecutableName(int pid);

}  // namespace qm
