// quillmarkctl listen: a top-level window (and a child inside it) that prints
// every message it receives until SIGTERM or SIGINT.
#pragma once

#include "platform/bus/message_bus.h"

namespace qm::ctl {

// Returns the process's exit status: 0 after a signal, 1 when the title
// cannot be listened on.
int Listen(int argc, char** argv, const TitlePath& path);

}  // namespace qm::ctl
