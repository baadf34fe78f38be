#include "platform/bus/message_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/bus/bus_protocol.h"
#include "platform/system/runtime_folder.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_registry.h"

namespace qm {
namespace {

// How long a sender waits at most: for room in a full connection queue, and
// for the receiving process's bus thread to answer.
constexpr int kConnectAttempts = 50;
constexpr auto kConnectRetryPause = std::chrono::milliseconds(2);
constexpr int kReplyTimeoutMs = 250;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A socket whose owner is gone: nobody holds the title's lock. Removing it
// under the lock keeps a new owner's socket safe.
void RemoveIfStale(const std::string& folder, std::u16string_view title) {
  Fd lock(open(bus::LockPath(folder, title).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (lock.get() >= 0 && flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
  unlink(bus::SocketPath(folder, title).c_str());
}

bool Connect(int fd, const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EAGAIN && errno != EINTR) return false;
    std::this_thread::sleep_for(kConnectRetryPause);  // the listener's queue is full
  }
  return false;
}

bool AwaitReply(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char answer = 0;
    return recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && answer == 1;
  }
}

bool AskOtherProcess(const bus::Request& request) {
  std::string packet = bus::EncodeRequest(request);
  if (packet.size() > bus::kMaxRequestSize || request.top.empty()) return false;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  std::string path = bus::SocketPath(folder, request.top);
  Fd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  if (!Connect(fd.get(), path)) {
    if (errno == ECONNREFUSED) RemoveIfStale(folder, request.top);
    return false;
  }
  if (send(fd.get(), packet.data(), packet.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(packet.size())) {
    return false;
  }
  return AwaitReply(fd.get());
}

}  // namespace

TitlePath ParseTitlePath(std::u16string_view text) {
  auto slash = text.find(u'/');
  if (slash == std::u16string_view::npos) return {std::u16string(text), {}};
  return {std::u16string(text.substr(0, slash)), std::u16string(text.substr(slash + 1))};
}

bool PostByTitle(const TitlePath& path, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A title this process owns is never looked up on the bus: its socket is ours.
  if (registry::FindTopLevel(path.top) != kNoWindow) {
    HWND target = registry::FindByPath(path.top, path.child);
    return target != kNoWindow && queue::Post(target, msg, wParam, lParam);
  }
  return AskOtherProcess({bus::RequestKind::kPost, path.top, path.child, msg, wParam, lParam});
}

bool WindowExists(const TitlePath& path) {
  if (registry::FindTopLevel(path.top) != kNoWindow) {
    return registry::FindByPath(path.top, path.child) != kNoWindow;
  }
  return AskOtherProcess({bus::RequestKind::kFind, path.top, path.child, 0, 0, 0});
}

}  // namespace qm
