// "quillmark-kbsim control": one request to a running simulator.
#pragma once

#include <string>
#include <vector>

namespace qm::sim {

// command is plug, unplug, state or input; arguments are the input report's
// bytes in hex. Returns the exit status; state prints to stdout, failures to
// stderr.
int Control(const std::string& socketPath, const std::string& command,
            const std::vector<std::string>& arguments);

}  // namespace qm::sim
