// The folder of the running executable, where a program finds the files that
// are installed beside it.
#pragma once

#include <string>

namespace qm {

// The folder ending in '/'; empty when the executable's path cannot be read.
std::string ProgramFolder();

}  // namespace qm
