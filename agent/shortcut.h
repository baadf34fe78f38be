// Shortcuts of the Linux desktop, resolved to the program they start: a
// .desktop file to the program of its Exec line, a symbolic link to its
// target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The target of the shortcut at path; nullopt when path is neither a
// readable .desktop file with an Exec line nor a symbolic link. The program
// of an Exec line that names no folder is looked up in PATH. Only the program
// is taken: a key starts it without the line's arguments.
std::optional<std::string> ResolveShortcut(const std::string& path);

// The program of an Exec value: its first argument after the desktop file's
// escapes and quoting are undone and field codes (%f, %U, ...) removed; empty
// when there is none.
std::string ExecProgram(std::string_view exec);

// Every occurrence of " (x86)" removed.
std::string WithoutX86(std::string path);

}  // namespace qm
