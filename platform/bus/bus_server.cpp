#include "platform/bus/bus_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bus/bus_protocol.h"
#include "platform/system/runtime_folder.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_registry.h"

namespace qm::bus {
namespace {

constexpr std::size_t kMaxConnections = 256;
constexpr int kLockAttempts = 50;
constexpr auto kLockRetryPause = std::chrono::milliseconds(2);

struct Listener {
  int socketFd = -1;  // -1 when another process owns the title
  int lockFd = -1;
  int refs = 0;
  std::string socketPath;
};

struct Connection {
  int fd;
};

int OpenListeningSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  unlink(path.c_str());  // a leftover of a dead owner: we hold the title's lock
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void Reply(int fd, bool found) {
  char byte = found ? 1 : 0;
  send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void Answer(int fd, const Request& request) {
  HWND target = registry::FindByPath(request.top, request.child);
  bool found = target != kNoWindow;
  if (found && request.kind == RequestKind::kPost) {
    found = queue::Post(target, request.msg, request.wParam, request.lParam);
  }
  Reply(fd, found);
}

bool SameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == geteuid();
}

class Server {
 public:
  ~Server() { Stop(); }

  void Publish(const std::u16string& title) {
    std::lock_guard lock(mutex_);
    Listener& listener = listeners_[title];
    if (listener.refs++ > 0) return;
    if (!EnsureStarted()) return;
    listener.lockFd = ReclaimLock(title);
    if (listener.lockFd < 0) listener.lockFd = TakeTitleLock(title);
    if (listener.lockFd < 0) return;
    listener.socketPath = SocketPath(folder_, title);
    listener.socketFd = OpenListeningSocket(listener.socketPath);
    if (listener.socketFd < 0) {
      std::fprintf(stderr, "quillmark: cannot listen on %s: %s\n", listener.socketPath.c_str(),
                   std::strerror(errno));
    }
    Wake();
  }

  void Withdraw(const std::u16string& title) {
    std::lock_guard lock(mutex_);
    auto it = listeners_.find(title);
    if (it == listeners_.end() || --it->second.refs > 0) return;
    Listener& listener = it->second;
    // The file goes first, while we still hold the lock, so it can never be
    // the socket of a new owner.
    if (listener.socketFd >= 0) unlink(listener.socketPath.c_str());
    retired_.push_back({title, listener.socketFd, listener.lockFd});
    listeners_.erase(it);
    Wake();
  }

  bool Listening(const std::u16string& title) {
    std::lock_guard lock(mutex_);
    auto it = listeners_.find(title);
    return it != listeners_.end() && it->second.socketFd >= 0;
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
      Wake();
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    for (auto& [title, listener] : listeners_) {
      if (listener.socketFd >= 0) {
        unlink(listener.socketPath.c_str());
        close(listener.socketFd);
      }
      if (listener.lockFd >= 0) close(listener.lockFd);
    }
    listeners_.clear();
    CloseRetired();
    close(wakeRead_);
    close(wakeWrite_);
    stopping_ = false;
  }

 private:
  struct Retired {
    std::u16string title;
    int socketFd;
    int lockFd;
  };

  bool EnsureStarted() {
    if (thread_.joinable()) return true;
    folder_ = RuntimeFolder();
    if (folder_.empty()) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  // The lock of a title withdrawn a moment ago that the thread has not closed yet.
  int ReclaimLock(const std::u16string& title) {
    for (Retired& retired : retired_) {
      if (retired.title == title && retired.lockFd >= 0) {
        int fd = retired.lockFd;
        retired.lockFd = -1;
        return fd;
      }
    }
    return -1;
  }

  // The lock may be held for a moment without an owner: by a sender removing
  // a dead owner's socket, or by a process that has just given the title up
  // and not yet closed its lock. A live owner holds it for good.
  static bool LockSoon(int fd) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK && errno != EINTR) return false;
      std::this_thread::sleep_for(kLockRetryPause);
    }
    return false;
  }

  int TakeTitleLock(const std::u16string& title) {
    std::string path = LockPath(folder_, title);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (!LockSoon(fd)) {
      std::fprintf(stderr, "quillmark: another process already owns the window title of %s\n",
                   path.c_str());
      close(fd);
      return -1;
    }
    return fd;
  }

  void Wake() {
    char byte = 0;
    ssize_t written = write(wakeWrite_, &byte, 1);
    (void)written;  // a full pipe already wakes the thread
  }

  void CloseRetired() {
    for (Retired& retired : retired_) {
      if (retired.socketFd >= 0) close(retired.socketFd);
      if (retired.lockFd >= 0) close(retired.lockFd);
    }
    retired_.clear();
  }

  // The descriptors to wait on: the wake pipe, the listeners, the connections.
  // Only this thread closes listening sockets, so none is closed under poll.
  std::vector<pollfd> PollSet(std::size_t& listenerCount) {
    std::lock_guard lock(mutex_);
    CloseRetired();
    std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}};
    for (auto& [title, listener] : listeners_) {
      if (listener.socketFd >= 0) fds.push_back({listener.socketFd, POLLIN, 0});
    }
    listenerCount = fds.size() - 1;
    for (const Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
    return fds;
  }

  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  void Run() {
    while (!Stopping()) {
      std::size_t listenerCount = 0;
      std::vector<pollfd> fds = PollSet(listenerCount);
      if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
      if (fds[0].revents & POLLIN) DrainWake();
      for (std::size_t i = 1; i <= listenerCount; ++i) {
        if (fds[i].revents & POLLIN) AcceptAll(fds[i].fd);
      }
      for (std::size_t i = listenerCount + 1; i < fds.size(); ++i) {
        // A connection dropped above is closed already; its number is not ours.
        if (fds[i].revents != 0 && IsConnection(fds[i].fd)) Serve(fds[i].fd);
      }
    }
    for (const Connection& c : connections_) close(c.fd);
    connections_.clear();
  }

  void DrainWake() {
    char bytes[64];
    while (read(wakeRead_, bytes, sizeof bytes) > 0) {
    }
  }

  void AcceptAll(int listenFd) {
    for (;;) {
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) break;
      if (!SameUser(fd)) {
        close(fd);  // another user's process: no answer at all
        continue;
      }
      connections_.push_back({fd});
      Serve(fd);  // the first request usually came with the connection
    }
    DropExcess();
  }

  // Answers every request waiting on the connection. A sender keeps its
  // connection for its next posts; it ends when the sender closes it.
  void Serve(int fd) {
    char buffer[kMaxRequestSize + 1];
    for (;;) {
      ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0) break;
      std::optional<Request> request =
          DecodeRequest(std::string_view(buffer, static_cast<std::size_t>(got)));
      if (!request) break;  // not a sender of this bus
      Answer(fd, *request);
    }
    CloseConnection(fd);
  }

  bool IsConnection(int fd) const {
    return std::any_of(connections_.begin(), connections_.end(),
                       [fd](const Connection& c) { return c.fd == fd; });
  }

  void CloseConnection(int fd) {
    close(fd);
    std::erase_if(connections_, [fd](const Connection& c) { return c.fd == fd; });
  }

  // Senders normally hold one connection each; past the limit the oldest go.
  void DropExcess() {
    while (connections_.size() > kMaxConnections) {
      close(connections_.front().fd);
      connections_.erase(connections_.begin());
    }
  }

  std::mutex mutex_;
  std::map<std::u16string, Listener> listeners_;
  std::vector<Retired> retired_;
  std::string folder_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  bool stopping_ = false;
  std::thread thread_;
  std::vector<Connection> connections_;  // bus thread only
};

Server& server() {
  // Stopped by Qt when the application object goes, or at the end of the process.
  static Server instance;
  static bool registered = [] {
    if (QCoreApplication::instance() != nullptr) qAddPostRoutine([] { server().Stop(); });
    return true;
  }();
  (void)registered;
  return instance;
}

}  // namespace

void PublishTitle(const std::u16string& title) {
  server().Publish(title);
}
void WithdrawTitle(const std::u16string& title) {
  server().Withdraw(title);
}
bool Listening(const std::u16string& title) {
  return server().Listening(title);
}
void StopServer() {
  server().Stop();
}

}  // namespace qm::bus
