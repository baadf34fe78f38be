#include "storage/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qm {

namespace {

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while path still names the file open at fd. A cleanup may have
// removed the name between its creation and the lock.
bool StillNamed(int fd, const std::string& path) {
  struct stat named {};
  struct stat open {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// Creates a temporary file beside path and locks it. The lock is held until
// the descriptor is closed, after the rename; a cleanup that takes the lock
// in the short moment before it is ours removes the name, so then another
// name is made.
int CreateLockedTemporary(const std::string& folder, const std::string& name, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "/." + name + std::string(kTemporarySuffix);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created with mode 0600
    if (fd < 0) return -1;
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0 && StillNamed(fd, temp)) return fd;
    const int failure = errno;
    ::close(fd);
    if (locked != 0) {
      ::unlink(temp.c_str());
      errno = failure;
      return -1;
    }
  }
  errno = EAGAIN;
  return -1;
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

FileRead ReadFileBytes(const std::string& path, std::string& bytes, int* error) {
  bytes.clear();
  int ignored = 0;
  int& failure = error != nullptr ? *error : ignored;
  failure = 0;
  // Non-blocking, so that a pipe in place of a settings file cannot hang the reader.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    failure = errno;
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kFailed;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    failure = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return FileRead::kFailed;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure = errno;
      bytes.clear();
      return FileRead::kFailed;
    }
    if (n == 0) return FileRead::kOk;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteFileAtomically(const std::string& linkPath, std::string_view bytes, int* error) {
  int ignored = 0;
  int& failure = error != nullptr ? *error : ignored;
  failure = 0;
  std::string path = linkPath;
  struct stat link {};
  if (::lstat(linkPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(linkPath.c_str(), nullptr);
    if (resolved == nullptr) {
      failure = errno;
      return false;
    }
    path = resolved;
    std::free(resolved);
  }
  const std::string name = NameOf(path);
  if (name.empty()) {
    failure = EISDIR;
    return false;
  }
  const std::string folder = FolderOf(path);
  std::string temp;
  Descriptor fd(CreateLockedTemporary(folder, name, temp));
  if (fd.get() < 0) {
    failure = errno;
    return false;
  }
  struct stat existing {};
  bool ok = true;
  if (::stat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    ok = S_ISREG(existing.st_mode) && ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  if (!ok) failure = errno;
  // Renamed while still locked: until then a cleanup must leave the file be.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    failure = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    if (failure == 0) failure = EIO;
    return false;
  }
  fd.Close();  // the data are on disk already (fsync above)
  SyncFolder(folder);
  return true;
}

bool IsTemporaryFileName(std::string_view name) {
  const std::size_t suffix = kTemporarySuffix.size();
  if (name.size() < 1 + 1 + suffix || name.front() != '.') return false;
  const std::string_view tail = name.substr(name.size() - suffix);
  if (tail.front() != '.') return false;
  for (char c : tail.substr(1)) {
    const bool alphanumeric =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

bool RemoveAbandonedTemporaryFile(const std::string& path) {
  if (!IsTemporaryFileName(NameOf(path))) return false;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A writer holds its lock until its file is renamed away: a lock we get
  // belongs to a file nobody writes any more.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The name may have been renamed over a settings file in the meantime.
  if (!StillNamed(fd.get(), path)) return false;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace qm
