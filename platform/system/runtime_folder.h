// The per-user runtime folder where the message bus's sockets and the
// single-instance locks live: "$XDG_RUNTIME_DIR/quillmark/", or
// "/tmp/quillmark-<uid>/" when XDG_RUNTIME_DIR is unset. The folder is created
// with mode 0700 and must belong to the user; a folder that belongs to someone
// else, or is a symbolic link, is refused.
#pragma once

#include <string>

namespace qm {

// The folder ending in '/', created if missing; empty when it cannot be used.
std::string RuntimeFolder();

}  // namespace qm
