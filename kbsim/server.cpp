/*
 * Runs the simulated keyboard as a single-threaded poll loop over a Unix seqpacket socket, with
 * SIGTERM and SIGINT arriving through a signalfd so they end the loop instead of the process. Open
 * must succeed before Run: it blocks the signals, claims the socket path and only then truncates
 * the log. A client that sends HostHello becomes a long-lived host that receives the Attached,
 * Detached and Input broadcasts and may send Write frames. Plug, Unplug, State and SendInput get
 * their reply and a Done, after which the connection is closed. Written reports go through the
 * SimKeyboard, and its notes land in the log under each report's line.
 */
#include "kbsim/server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <list>

#include "agent/protocol/device_reports.h"
#include "kbsim/sim_keyboard.h"
#include "usbport/sim_protocol.h"

namespace qm::sim {

namespace {

// Announced in every Attached frame, together with the firmware version from the options.
constexpr std::uint16_t kVendorId = 0x258A;
constexpr std::uint16_t kProductId = 0x0090;
// State text goes out in Text frames of at most this many bytes, so a 9000-byte state is sent as
// 4000, 4000 and 1000.
constexpr std::size_t kTextChunk = 4000;

// A client stays Unknown until HostHello makes it a Host; only hosts may send Write frames and
// only hosts receive broadcasts.
enum class Role { Unknown, Host, Control };

struct Client {
  int fd;
  Role role = Role::Unknown;
};

class Server {
 public:
  // plugged_ starts from the options and afterwards changes only through Plug and Unplug frames.
  explicit Server(const ServeOptions& options) : options_(options), plugged_(options.plugged) {}
  ~Server();
  bool Open();
  void Run();

 private:
  bool OpenLog();
  bool OpenSocket();
  void Accept();
  // False when the client is done and is to be closed.
  bool Serve(Client& client);
  bool Handle(Client& client, const Frame& frame);
  void Write(Client& client, const Frame& frame);
  void Finish(Client& client, bool ok, const std::string& message);
  void Broadcast(const Frame& frame);
  Frame Attached() const;
  void Log(const std::string& line);

  const ServeOptions options_;
  bool plugged_;
  SimKeyboard keyboard_;
  int logFd_ = -1;
  int listenFd_ = -1;
  int signalFd_ = -1;
  // Set only after bind and listen succeed, so the destructor unlinks only a socket this process
  // made.
  bool socketMade_ = false;
  // A list, so erasing one client in Run's sweep leaves the iterators to the others valid; its
  // order is the order of the pollfd entries built each round.
  std::list<Client> clients_;
};

Server::~Server() {
  for (const Client& client : clients_) close(client.fd);
  if (listenFd_ >= 0) close(listenFd_);
  if (socketMade_) unlink(options_.socketPath.c_str());
  if (signalFd_ >= 0) close(signalFd_);
  if (logFd_ >= 0) close(logFd_);
}

bool Server::Open() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocking the signals is what routes them to signalFd_; left unblocked, their default action
  // would end the process before the loop saw them.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  // A send to a client that has gone then fails with an error instead of killing the process.
  signal(SIGPIPE, SIG_IGN);
  signalFd_ = signalfd(-1, &signals, SFD_CLOEXEC);
  if (signalFd_ < 0) {
    std::cerr << "quillmark-kbsim: cannot watch for signals: " << std::strerror(errno) << "\n";
    return false;
  }
  // The socket first: a second simulator on the same socket must not truncate the log.
  return OpenSocket() && OpenLog();
}

bool Server::OpenLog() {
  logFd_ = open(options_.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (logFd_ < 0) {
    std::cerr << "quillmark-kbsim: cannot write the log " << options_.logPath << ": "
              << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

bool Server::OpenSocket() {
  const std::string& path = options_.socketPath;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL; address{} is zeroed, so the memcpy below
  // needs no explicit terminator.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    std::cerr << "quillmark-kbsim: the socket path must be 1 to " << sizeof address.sun_path - 1
              << " bytes long\n";
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  struct stat existing {};
  // lstat rather than stat, so a symlink at the path counts as not a socket and is refused.
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) {
      std::cerr << "quillmark-kbsim: " << path << " exists and is not a socket\n";
      return false;
    }
    // A socket file that accepts a connection belongs to a live simulator; one that refuses is
    // taken as stale and is removed.
    const int probe = ConnectSeqpacket(path);
    if (probe >= 0) {
      close(probe);
      std::cerr << "quillmark-kbsim: another simulator serves " << path << "\n";
      return false;
    }
    unlink(path.c_str());  // left behind by a simulator that died
  }
  listenFd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  const mode_t previous = umask(0077);  // only this user may connect
  const bool bound = listenFd_ >= 0 && bind(listenFd_, reinterpret_cast<const sockaddr*>(&address),
                                            sizeof address) == 0;
  // The umask is restored at once, so the log opened after the socket gets the caller's usual mode
  // bits.
  umask(previous);
  if (!bound || listen(listenFd_, 16) != 0) {
    std::cerr << "quillmark-kbsim: cannot listen on " << path << ": " << std::strerror(errno)
              << "\n";
    return false;
  }
  socketMade_ = true;
  return true;
}

void Server::Run() {
  for (;;) {
    // Rebuilt every round: index 0 is the signalfd, 1 the listener, and from 2 one entry per
    // client in list order.
    std::vector<pollfd> fds = {{signalFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Client& client : clients_) fds.push_back({client.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::cerr << "quillmark-kbsim: poll: " << std::strerror(errno) << "\n";
      return;
    }
    if (fds[0].revents != 0) return;  // SIGTERM or SIGINT
    if (fds[1].revents & POLLIN) Accept();
    // Clients accepted in this round have no entry in fds yet.
    auto client = clients_.begin();
    // fds[i] belongs to the (i-2)th client because Accept only appends. Any revents, POLLHUP and
    // POLLERR included, goes to Serve, whose false result closes and erases the client.
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents != 0 && !Serve(*client)) {
        close(client->fd);
        client = clients_.erase(client);
      } else {
        ++client;
      }
    }
  }
}

void Server::Accept() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  ucred peer{};
  socklen_t size = sizeof peer;
  // Peers running as another user are closed at once, on top of the umask on the socket file.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
    close(fd);
    return;
  }
  clients_.push_back({fd});
}

bool Server::Serve(Client& client) {
  // A malformed frame is logged and the client kept; any other empty result from ReceiveFrame
  // closes the client.
  bool malformed = false;
  const auto frame = ReceiveFrame(client.fd, malformed);
  if (!frame) {
    if (!malformed) return false;
    Log("# malformed frame from a client");
    return true;
  }
  return Handle(client, *frame);
}

// The result tells Run whether to keep the connection. Plug and Unplug broadcast only on a real
// change, so a repeated Plug sends no second Attached, yet each one still gets its Done.
bool Server::Handle(Client& client, const Frame& frame) {
  switch (frame.type) {
    case FrameType::HostHello:
      client.role = Role::Host;
      // A host that joins while the keyboard is plugged learns of it at once; if that send fails
      // the host is dropped.
      if (plugged_) return SendFrame(client.fd, Attached());
      return true;
    case FrameType::Write:
      // A Write from a client that never sent HostHello closes it without a reply.
      if (client.role != Role::Host) return false;
      Write(client, frame);
      return true;
    case FrameType::Plug:
      if (!plugged_) {
        plugged_ = true;
        Broadcast(Attached());
      }
      Finish(client, true, "");
      return false;
    case FrameType::Unplug:
      if (plugged_) {
        plugged_ = false;
        Broadcast(Frame{FrameType::Detached});
      }
      Finish(client, true, "");
      return false;
    case FrameType::State: {
      const std::string text = keyboard_.StateText(plugged_, options_.firmware);
      for (std::size_t at = 0; at < text.size(); at += kTextChunk) {
        Frame part{FrameType::Text};
        part.text = text.substr(at, kTextChunk);
        if (!SendFrame(client.fd, part)) return false;
      }
      Finish(client, true, "");
      return false;
    }
    // The report first updates the keyboard's profile, then reaches every host as Input; while
    // unplugged it is refused with a failed Done.
    case FrameType::SendInput:
      if (!plugged_) {
        Finish(client, false, "the keyboard is unplugged");
        return false;
      }
      keyboard_.TakeInputReport(frame.bytes);
      {
        Frame input{FrameType::Input};
        input.bytes = frame.bytes;
        Broadcast(input);
      }
      Finish(client, true, "");
      return false;
    default:
      Log("# unexpected frame from a client");
      return false;
  }
}

void Server::Write(Client& client, const Frame& frame) {
  const std::string line = "u" + std::to_string(frame.usage) + " " +
                           device::HexText(frame.bytes.data(), frame.bytes.size());
  // The WriteResult echoes the request's seq, so the host can pair it with its write; ok is set
  // true only while plugged.
  Frame result{FrameType::WriteResult};
  result.seq = frame.seq;
  if (!plugged_) {
    Log("# rejected while unplugged: " + line);
  } else {
    Log(line);
    for (const std::string& note :
         keyboard_.TakeOutputReport(frame.usage, frame.bytes.data(), frame.bytes.size())) {
      Log("# " + note);
    }
    result.ok = true;
  }
  SendFrame(client.fd, result);
}

void Server::Finish(Client& client, bool ok, const std::string& message) {
  Frame done{FrameType::Done};
  done.ok = ok;
  done.text = message;
  SendFrame(client.fd, done);
}

void Server::Broadcast(const Frame& frame) {
  const std::vector<std::uint8_t> bytes = Encode(frame);
  // The frame is encoded once for all hosts. shutdown instead of close keeps the entry in clients_
  // and in step with Run's pollfd indices; the next poll reports the dead host and Run closes it.
  for (auto client = clients_.begin(); client != clients_.end();) {
    // A host that does not keep up is dropped rather than stalling the keyboard.
    if (client->role == Role::Host &&
        send(client->fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
      shutdown(client->fd, SHUT_RDWR);
    }
    ++client;
  }
}

Frame Server::Attached() const {
  Frame frame{FrameType::Attached};
  frame.vendorId = kVendorId;
  frame.productId = kProductId;
  frame.version = options_.firmware;
  // One interface per usage from kFirstUsage through kLastUsage inclusive, all on the vendor usage
  // page.
  for (std::uint16_t usage = device::kFirstUsage; usage <= device::kLastUsage; ++usage) {
    frame.interfaces.push_back({usage, device::kVendorUsagePage});
  }
  return frame;
}

void Server::Log(const std::string& line) {
  const std::string text = line + "\n";
  // One write per line, so the file holds every line as soon as it is written.
  [[maybe_unused]] const ssize_t written = write(logFd_, text.data(), text.size());
}

}  // namespace

int Serve(const ServeOptions& options) {
  Server server(options);
  // Run returns on a signal and also on a poll error; both give 0.
  if (!server.Open()) return 1;
  server.Run();
  return 0;
}

}  // namespace qm::sim
