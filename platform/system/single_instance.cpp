/*
 * Takes an exclusive, non-blocking flock on a lock file in the runtime folder and keeps the
 * descriptor in fd_ for as long as the lock is held.
 */
#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/system/runtime_folder.h"

namespace qm {

bool SingleInstance::Acquire(std::string_view name) {
  // Releasing first means a repeated Acquire gives up any lock this object already holds, even if
  // the new one then fails.
  Release();
  std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  std::string path = folder + std::string(name) + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void SingleInstance::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

}  // namespace qm
