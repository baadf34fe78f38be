// A program started by a test with its own environment: some variables of the
// test's environment changed or removed, its standard output and error
// collected together.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace qm::test {

class SpawnedProgram {
 public:
  // changes: variables to set; an empty value removes the variable.
  SpawnedProgram(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& changes = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      if (changes.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
      if (!value.empty()) env.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~SpawnedProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }

  // The exit status; -1 when it could not start, died of a signal, or still
  // runs after limitMs.
  int Wait(int limitMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (pid_ > 0) {
      Drain();
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (waited.elapsed() > limitMs) return -1;
      usleep(10000);
    }
    Drain();
    return exitStatus_;
  }

  // What it wrote so far.
  const std::string& Output() {
    Drain();
    return output_;
  }

 private:
  void Drain() {
    char chunk[4096];
    for (ssize_t got; out_ >= 0 && (got = read(out_, chunk, sizeof chunk)) > 0;) {
      output_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int exitStatus_ = -1;
  std::string output_;
};

}  // namespace qm::test
