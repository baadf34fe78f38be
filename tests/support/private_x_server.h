// A private X server (Xvfb) for one test: it picks a free display itself and
// writes the number to a pipe once it accepts clients, so tests never clash
// over display numbers. Stopped when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace qm::test {

class PrivateXServer {
 public:
  // extraArguments: more of Xvfb's options, such as "-noreset".
  explicit PrivateXServer(const std::vector<std::string>& extraArguments = {}) {
    int ends[2];
    if (pipe(ends) != 0) return;
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", std::to_string(ends[1]),
                                     "-nolisten", "tcp"};
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    close(ends[1]);
    // End of file before a newline means it failed to start.
    std::string number;
    for (char c; read(ends[0], &c, 1) == 1 && c != '\n';) number += c;
    close(ends[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  pid_t pid() const { return pid_; }
  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace qm::test
