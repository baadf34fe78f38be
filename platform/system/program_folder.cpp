/*
 * Reads the /proc/self/exe link and keeps everything up to and including its last '/'; for
 * example, "/opt/qm/bin/agent" gives "/opt/qm/bin/".
 */
#include "platform/system/program_folder.h"

#include <unistd.h>

#include <vector>

namespace qm {

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink does not add a terminator, and a result that fills the whole buffer may be cut short,
  // so it is refused.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  std::string path(buffer.data(), static_cast<size_t>(length));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace qm
