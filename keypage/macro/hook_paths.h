// Where the page library's windows find the hook libraries: KBHook.so in the
// page library's own folder, KBHook_B.so in the library folder of the running
// program (lib/quillmark/ beside its bin/, where its other shared libraries
// are).
#pragma once

#include <string>

namespace qm {

std::string KBHookPath();
std::string KBHookBPath();
// Replaces the folder KBHook_B.so is looked for in (ending with '/'); an
// empty folder goes back to the program's. For programs that do not run
// from bin/ of a staged or installed tree, like the tests.
void SetKBHookBFolder(const std::string& folder);

}  // namespace qm
