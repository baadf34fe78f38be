// Whole-file reads and atomic whole-file writes for the XML document.
#pragma once

#include <string>
#include <string_view>

namespace qm::xml {

// Reads the whole file into bytes. Returns 0 or the errno of the failure.
int ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file with bytes so that a crash leaves either the old file or
// the new one: a temporary file in the same folder is written, flushed to
// disk and renamed over the target. A new file gets the usual mode (0666
// less the umask), a replaced one keeps its mode; a symbolic link is
// followed, so the file it points to is replaced. Returns 0 or an errno.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace qm::xml
