#include "platform/bus/message_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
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
// under the lock keeps a new owner's socket safe; the lock file is made if
// missing, so that a new owner creating it at this moment waits for us.
void RemoveIfStale(const std::string& folder, std::u16string_view title) {
  Fd lock(
      open(bus::LockPath(folder, title).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0 || flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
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

enum class Answer { kYes, kNo, kBroken, kTimedOut };

// One request and its answer over a connection.
Answer Exchange(int fd, const std::string& packet) {
  if (send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) {
    return Answer::kBroken;
  }
  pollfd waiting{fd, POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return Answer::kTimedOut;
    int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Answer::kTimedOut;
    char answer = 0;
    ssize_t got = recv(fd, &answer, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got != 1) return Answer::kBroken;  // closed: refused, or the receiver ended
    return answer == 1 ? Answer::kYes : Answer::kNo;
  }
}

// Connections kept open for the next post to the same title, one per socket
// path. The lock also keeps this process's posts to other processes in order.
struct ConnectionCache {
  std::mutex mutex;
  std::map<std::string, int> connections;
  std::string runtimeEnv;  // the XDG_RUNTIME_DIR the folder below was made for
  std::string folder;

  void Drop(const std::string& path) {
    auto it = connections.find(path);
    if (it == connections.end()) return;
    close(it->second);
    connections.erase(it);
  }

  const std::string& Folder() {
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    std::string current = env != nullptr ? env : "";
    if (folder.empty() || current != runtimeEnv) {
      folder = RuntimeFolder();
      runtimeEnv = current;
    }
    return folder;
  }
};

ConnectionCache& cache() {
  static ConnectionCache* instance = new ConnectionCache;  // lives to the end of the process
  return *instance;
}

// A fresh connection to the title's socket; -1 when nobody listens.
int OpenConnection(const std::string& folder, const std::string& path, std::u16string_view title) {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (!Connect(fd, path)) {
    if (errno == ECONNREFUSED) RemoveIfStale(folder, title);
    close(fd);
    return -1;
  }
  return fd;
}

bool AskOtherProcess(const bus::Request& request) {
  std::string packet = bus::EncodeRequest(request);
  if (packet.size() > bus::kMaxRequestSize || request.top.empty()) return false;
  ConnectionCache& c = cache();
  std::lock_guard lock(c.mutex);
  const std::string& folder = c.Folder();
  if (folder.empty()) return false;
  std::string path = bus::SocketPath(folder, request.top);

  auto cached = c.connections.find(path);
  if (cached != c.connections.end()) {
    Answer answer = Exchange(cached->second, packet);
    if (answer == Answer::kYes) return true;
    c.Drop(path);
    // A closed connection never took the request, and a "no" may come from a
    // process that has given the title up since: ask the title's socket anew.
    // After a timeout the request may still be handled, so it is not repeated.
    if (answer == Answer::kTimedOut) return false;
  }
  int fd = OpenConnection(folder, path, request.top);
  if (fd < 0) return false;
  if (Exchange(fd, packet) != Answer::kYes) {
    close(fd);
    return false;
  }
  c.connections[path] = fd;
  return true;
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
