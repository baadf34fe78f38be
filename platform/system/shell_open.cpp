#include "platform/system/shell_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

namespace {

// Marks every descriptor above standard error close-on-exec, so the started
// program inherits none of ours (device handles, sockets, locks), also those
// that a library opened without the flag. The error pipe has it already.
void CloseOursOnExec(int highestFd) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd <= highestFd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
// A path is run as it is; only a bare name is looked up in PATH. execv never
// hands a file without a known executable format to a shell, execvp would.
[[noreturn]] void ExecOrReport(char* const argv[], int errorPipe, int highestFd) {
  CloseOursOnExec(highestFd);
  if (std::strchr(argv[0], '/') != nullptr) {
    execv(argv[0], argv);
  } else {
    execvp(argv[0], argv);
  }
  int error = errno;
  ssize_t written = write(errorPipe, &error, sizeof error);
  (void)written;
  _exit(127);
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec
  // closes it (close-on-exec), so the parent reads end-of-file.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  // Worked out before fork: the child may only make async-signal-safe calls.
  long openMax = sysconf(_SC_OPEN_MAX);
  int highestFd = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) - 1 : 65535;
  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    close(pipeFds[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) ExecOrReport(argv.data(), pipeFds[1], highestFd);
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(pipeFds[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(pipeFds[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

namespace {

constexpr char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};

// A program is an executable file that the kernel can run: a binary or a
// script with its interpreter line. Documents carry the executable bit too on
// some file systems (a FAT or NTFS stick gives it to every file); those are
// opened like any other document.
bool IsProgram(const std::string& path) {
  if (!IsExecutableFile(path)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;  // runnable without being readable: let exec decide
  char start[4] = {};
  ssize_t got = read(fd, start, sizeof start);
  close(fd);
  bool script = got >= 2 && start[0] == '#' && start[1] == '!';
  return script || (got == 4 && std::memcmp(start, kElfMagic, 4) == 0);
}

}  // namespace

bool ShellOpen(const std::string& path) {
  if (path.empty()) return false;
  if (IsProgram(path)) {
    // A relative name must not be looked up in PATH: it names a file here.
    std::string program = path.find('/') == std::string::npos ? "./" + path : path;
    return StartDetached(program, {});
  }
  // xdg-open would read a leading '-' as an option.
  return StartDetached("xdg-open", {path[0] == '-' ? "./" + path : path});
}

}  // namespace qm
