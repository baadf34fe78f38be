/*
 * Reads a whole file into memory and replaces a file whole through a temporary file in the same
 * folder. Both public functions return 0 or an errno value, and Fd closes its descriptor on every
 * early return. WriteFileAtomically first resolves a symbolic link. It then creates the temporary
 * with CreateTemp, copies the old mode, writes with WriteAll, flushes, closes, renames over the
 * target and finally syncs the folder. A failure at any step up to the rename removes the
 * temporary.
 */
#include "storage/xml_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::xml {

namespace {

// Owns one descriptor (negative for none) and closes it when destroyed, so early returns need no
// cleanup.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error close gives (a delayed write error).
  int Close() {
    const int r = ::close(fd_);
    // Setting -1 keeps the destructor from closing the same descriptor a second time.
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may store fewer bytes than asked. The loop resumes after the stored part, and EINTR
    // repeats the same call.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A bare name belongs to the current folder and "/x" to the root: "cfg/a.xml" gives "cfg",
  // "/a.xml" gives "/".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file in the target's folder, created with mode 0666 less the umask.
int CreateTemp(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The pid and a counter shared by all threads keep names apart across processes and calls,
    // e.g. "a.xml.tmp42-0" then "a.xml.tmp42-1". O_EXCL refuses a name already taken, so only
    // EEXIST moves on to the next attempt.
    temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  // After 100 taken names the caller still sees EEXIST.
  errno = EEXIST;
  return -1;
}

// Makes the rename itself durable.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is skipped; the file itself is already in place.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // Only a regular file reports a usable size to reserve; pipes and devices just grow the buffer.
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // A read error drops what was read so far, so the caller never gets part of a file.
      bytes.clear();
      return error;
    }
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

int WriteFileAtomically(const std::string& link_path, std::string_view bytes) {
  // A symbolic link stays a link: the file it points to is replaced.
  std::string path = link_path;
  struct stat link {};
  if (::lstat(link_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // realpath follows the whole chain of links, so the temporary and the rename land beside the
    // final file and the link stays as it is.
    char* resolved = ::realpath(link_path.c_str(), nullptr);
    if (resolved == nullptr) return errno;
    path = resolved;
    std::free(resolved);
  }
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) return EISDIR;
  std::string temp;
  Fd fd(CreateTemp(path, temp));
  if (fd.get() < 0) return errno;
  int error = 0;
  // Copies the old file's permission and special bits (07777); the file type bits are masked off.
  if (exists && ::fchmod(fd.get(), target.st_mode & 07777) != 0) error = errno;
  if (error == 0) error = WriteAll(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  // Closing can report a write error that write and fsync did not. It counts only when nothing
  // failed before it.
  const int close_error = fd.Close();
  if (error == 0) error = close_error;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  SyncFolder(FolderOf(path));
  return 0;
}

}  // namespace qm::xml
