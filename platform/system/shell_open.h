// Opening a program or a document for the user. Programs are started directly,
// documents with xdg-open; the path is passed as one argument and never
// through a shell. The started process is detached: it does not end with the
// caller and is never left as a zombie.
#pragma once

#include <string>
#include <vector>

namespace qm {

// Starts program (a path, or a name looked up in PATH) with the arguments,
// detached, in the caller's working folder. True when the program was started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// An executable file is started directly; anything else goes to xdg-open.
bool ShellOpen(const std::string& path);

// A regular file the caller may execute (a folder of the same name is not).
bool IsExecutableFile(const std::string& path);

}  // namespace qm
