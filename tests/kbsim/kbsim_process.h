// Runs quillmark-kbsim for a test: a simulator serving a socket in a folder
// of the test, and control commands against it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "usbport/sim_protocol.h"

namespace qm::test {

struct CommandResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;  // what it wrote to stdout
};

// Runs the simulator program with the arguments and waits for it to end.
inline CommandResult RunKbsim(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv{const_cast<char*>(QM_KBSIM_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(QM_KBSIM_PATH, argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  CommandResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// The reports a simulator logged, one "u<usage> xx xx ..." line each; its
// own notes ("# ...") are left out.
inline std::vector<std::string> ReportLines(const std::string& logPath) {
  std::vector<std::string> lines;
  std::ifstream log(logPath);
  for (std::string line; std::getline(log, line);) {
    if (!line.starts_with("#")) lines.push_back(line);
  }
  return lines;
}

// A simulator serving until the object goes (SIGTERM, then waited for).
class KbsimProcess {
 public:
  KbsimProcess(std::string socketPath, std::string logPath, std::vector<std::string> extra = {})
      : socket_(std::move(socketPath)), log_(std::move(logPath)) {
    std::vector<std::string> args = {"serve", "--socket", socket_, "--log", log_};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv{const_cast<char*>(QM_KBSIM_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(QM_KBSIM_PATH, argv.data());
      _exit(127);
    }
    ready_ = WaitUntilServing();
  }
  ~KbsimProcess() { Terminate(); }
  KbsimProcess(const KbsimProcess&) = delete;
  KbsimProcess& operator=(const KbsimProcess&) = delete;

  bool ready() const { return ready_; }
  const std::string& socket() const { return socket_; }

  CommandResult Control(std::vector<std::string> command) const {
    command.insert(command.begin(), {"control", "--socket", socket_});
    return RunKbsim(command);
  }

  // SIGTERM and the exit status; -1 when it had already gone.
  int Terminate() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // The simulator is ready once its socket answers; it gets a few seconds to
  // start on a busy machine.
  bool WaitUntilServing() const {
    for (int attempt = 0; attempt < 500; ++attempt) {
      const int fd = sim::ConnectSeqpacket(socket_);
      if (fd >= 0) {
        close(fd);
        return true;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string socket_;
  std::string log_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace qm::test
