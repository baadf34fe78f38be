// Post-to-delivery latency of the message bus between two processes.
//
//   quillmark-bus-latency [COUNT]
//
// Starts a copy of itself as the receiver (a window "Quillmark_BusBench" in
// another process), posts COUNT messages to it by title one after another,
// each carrying the moment of its post, and prints the median and the 99th
// percentile of the time from the post to the receiver's windowProc.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/bus/message_bus.h"
#include "platform/window/window.h"

extern char** environ;

namespace {

constexpr char16_t kTitle[] = u"Quillmark_BusBench";
constexpr qm::UINT kSample = qm::WM_USER + 1;
constexpr qm::UINT kDone = qm::WM_USER + 2;

std::int64_t NowNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);  // one clock for both processes
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

class Receiver : public qm::Window {
 protected:
  qm::LRESULT windowProc(qm::UINT msg, qm::WPARAM, qm::LPARAM lParam) override {
    if (msg == kSample) latencies_.push_back(NowNs() - lParam);
    if (msg == kDone) Report();
    return 0;
  }

 private:
  void Report() {
    std::sort(latencies_.begin(), latencies_.end());
    auto at = [&](double q) {
      return static_cast<double>(
                 latencies_[static_cast<std::size_t>(q * double(latencies_.size() - 1))]) /
             1000.0;
    };
    std::printf("posts %zu  median %.1f us  p99 %.1f us  max %.1f us\n", latencies_.size(), at(0.5),
                at(0.99), at(1.0));
    std::fflush(stdout);
    DestroyWindow();
  }
  std::vector<std::int64_t> latencies_;
};

int Receive(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  Receiver receiver;
  if (!receiver.Create(kTitle, qm::WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr)) return 1;
  qm::SetMainWindow(&receiver);
  return app.exec();
}

int Send(int count, const char* self) {
  char folder[] = "/tmp/qmbench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  setenv("XDG_RUNTIME_DIR", folder, 1);
  char receive[] = "receive";
  char* args[] = {const_cast<char*>(self), receive, nullptr};
  pid_t receiver;
  if (posix_spawn(&receiver, self, nullptr, nullptr, args, environ) != 0) return 1;

  qm::TitlePath path{kTitle, {}};
  QElapsedTimer waited;
  waited.start();
  while (!qm::WindowExists(path) && waited.elapsed() < 10000) usleep(10000);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!qm::PostByTitle(path, kSample, 0, NowNs())) ++failed;
  }
  qm::PostByTitle(path, kDone);
  int status = 0;
  waitpid(receiver, &status, 0);
  if (failed > 0) std::printf("%d posts failed\n", failed);
  std::string cleanup = std::string(folder);
  std::remove((cleanup + "/quillmark/Quillmark_BusBench.lock").c_str());
  rmdir((cleanup + "/quillmark").c_str());
  rmdir(folder);
  return failed == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "receive") return Receive(argc, argv);
  int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (count <= 0) {
    std::fprintf(stderr, "usage: quillmark-bus-latency [COUNT]\n");
    return 2;
  }
  return Send(count, "/proc/self/exe");
}
