#include "platform/system/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qm {
namespace {

std::string BaseFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    std::string base(runtime);
    if (base.back() != '/') base += '/';
    return base + "quillmark/";
  }
  return "/tmp/quillmark-" + std::to_string(geteuid()) + "/";
}

// The folder exists, is a real folder of this user and nobody else may enter it.
bool MakePrivate(const std::string& folder) {
  // Without the trailing '/', which would make lstat follow a symbolic link.
  std::string path = folder.substr(0, folder.size() - 1);
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string RuntimeFolder() {
  std::string folder = BaseFolder();
  if (!MakePrivate(folder)) {
    std::fprintf(stderr, "quillmark: cannot use the runtime folder %s\n", folder.c_str());
    return {};
  }
  return folder;
}

}  // namespace qm
