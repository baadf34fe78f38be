// The simulated keyboard: quillmark-kbsim on the other end of a Unix socket.
// One reader thread receives the simulator's frames: arrivals, removals, input
// reports and the answers to writes.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "usbport/backend.h"
#include "usbport/sim_protocol.h"

namespace qm::usb {

namespace {

// A simulator that is alive answers at once; this only keeps a stopped one
// from blocking the program.
constexpr auto kWriteTimeout = std::chrono::seconds(2);

// The usage pair kept for each open interface. Write addresses the simulator by usage, and
// DetachAll reports what closed.
struct OpenInterface {
  std::uint16_t usage;
  std::uint16_t usagePage;
};

// Start connects and launches the reader thread, which drives Attach, DetachAll and Answer. Write
// runs on the caller's thread and waits on answered_ for its WriteResult. Events are raised only
// outside mutex_, so a callback that calls Write cannot deadlock on it.
class SimBackend final : public Backend {
 public:
  SimBackend(std::string path, const DeviceFilter& filter, BackendEvents& events)
      : path_(std::move(path)), filter_(filter), events_(events) {}
  ~SimBackend() override;

  bool Start(std::string& error) override;
  bool Write(std::uint16_t deviceId, const std::uint8_t* bytes, std::size_t length) override;
  std::uint16_t Version() override;

 private:
  void ReadFrames();
  void Attach(const sim::Frame& frame);
  void DetachAll();
  void Answer(const sim::Frame& frame);

  const std::string path_;
  const DeviceFilter filter_;
  BackendEvents& events_;
  int fd_ = -1;
  std::thread reader_;

  std::mutex mutex_;  // everything below
  std::condition_variable answered_;
  bool connected_ = false;
  bool stopping_ = false;
  std::uint16_t version_ = 0;
  DeviceIds ids_;
  std::map<std::uint16_t, OpenInterface> interfaces_;  // by device id, in opening order of ids
  std::vector<std::uint16_t> openOrder_;
  std::uint32_t nextSeq_ = 1;
  std::set<std::uint32_t> waiting_;        // writes waiting for their answer
  std::map<std::uint32_t, bool> answers_;  // seq -> accepted
};

// A negative fd_ means Start never connected, so there is no thread to stop. Setting stopping_
// before shutdown makes the reader skip DetachAll, so stopping raises no close notifications.
SimBackend::~SimBackend() {
  if (fd_ < 0) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  shutdown(fd_, SHUT_RDWR);  // wakes the reader
  if (reader_.joinable()) reader_.join();
  // Closed only after the join, so the reader never uses a closed descriptor.
  close(fd_);
}

bool SimBackend::Start(std::string& error) {
  fd_ = sim::ConnectSeqpacket(path_);
  if (fd_ < 0) {
    error = "cannot reach the simulated keyboard at " + path_ + ": " + std::strerror(errno);
    return false;
  }
  sim::Frame hello;
  hello.type = sim::FrameType::HostHello;
  hello.version = sim::kProtocolVersion;
  if (!sim::SendFrame(fd_, hello)) {
    error = "the simulated keyboard at " + path_ + " closed the connection";
    return false;
  }
  // A simulator that stops reading must not block the program for good.
  const timeval timeout{2, 0};
  // Bounds every send, including Write's, which sends while holding mutex_. SendFrame then returns
  // false.
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  // Set before the thread exists; creating the thread orders this write before anything the reader
  // does.
  connected_ = true;
  reader_ = std::thread(&SimBackend::ReadFrames, this);
  return true;
}

void SimBackend::ReadFrames() {
  for (;;) {
    bool malformed = false;
    const auto frame = sim::ReceiveFrame(fd_, malformed);
    if (!frame) {
      // A malformed packet is skipped; only end of connection or an error stops the loop. Frame
      // types meant for other peers fall to default and are ignored.
      if (malformed) continue;
      break;
    }
    switch (frame->type) {
      case sim::FrameType::Attached:
        Attach(*frame);
        break;
      case sim::FrameType::Detached:
        DetachAll();
        break;
      case sim::FrameType::Input:
        events_.InputReport(frame->bytes.data(), frame->bytes.size());
        break;
      case sim::FrameType::WriteResult:
        Answer(*frame);
        break;
      default:
        break;
    }
  }
  // The simulator has gone: so has its keyboard, unless we are stopping.
  bool stopping;
  {
    std::lock_guard lock(mutex_);
    connected_ = false;
    stopping = stopping_;
  }
  // Wakes every Write still waiting; its predicate now sees connected_ false and it returns.
  answered_.notify_all();
  if (!stopping) DetachAll();
}

void SimBackend::Attach(const sim::Frame& frame) {
  // A device the filter rejects is ignored outright and leaves the interfaces already open
  // untouched.
  if (!filter_.MatchesDevice(frame.vendorId, frame.productId)) return;
  DetachAll();  // a second arrival replaces the first
  std::vector<std::pair<std::uint16_t, OpenInterface>> opened;
  {
    std::lock_guard lock(mutex_);
    // Kept even when none of the interfaces matches.
    version_ = frame.version;
    for (const sim::SimInterface& interface : frame.interfaces) {
      if (!filter_.MatchesUsage(interface.usage, interface.usagePage)) continue;
      const std::uint16_t id = ids_.Acquire();
      // An id of 0 means none is free, and no later interface is opened.
      if (id == 0) break;
      interfaces_[id] = {interface.usage, interface.usagePage};
      openOrder_.push_back(id);
      opened.push_back({id, interfaces_[id]});
    }
  }
  for (const auto& [id, interface] : opened) {
    events_.InterfaceOpened(id, interface.usage, interface.usagePage);
  }
}

void SimBackend::DetachAll() {
  std::vector<std::pair<std::uint16_t, OpenInterface>> closed;
  {
    std::lock_guard lock(mutex_);
    // Walking openOrder_ rather than the map makes close notifications follow opening order. Each
    // id is released for reuse.
    for (std::uint16_t id : openOrder_) {
      closed.push_back({id, interfaces_[id]});
      ids_.Release(id);
    }
    interfaces_.clear();
    openOrder_.clear();
    version_ = 0;
  }
  for (const auto& [id, interface] : closed) {
    events_.InterfaceClosed(id, interface.usage, interface.usagePage);
  }
}

void SimBackend::Answer(const sim::Frame& frame) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.count(frame.seq) == 0) return;  // the write gave up waiting
    // Answers nobody waits for are dropped, so answers_ never holds entries that no Write will
    // erase.
    answers_[frame.seq] = frame.ok;
  }
  answered_.notify_all();
}

bool SimBackend::Write(std::uint16_t deviceId, const std::uint8_t* bytes, std::size_t length) {
  if (length > sim::kMaxReportSize) return false;
  std::unique_lock lock(mutex_);
  const auto target = interfaces_.find(deviceId);
  if (!connected_ || target == interfaces_.end()) return false;
  sim::Frame write;
  write.type = sim::FrameType::Write;
  write.seq = nextSeq_++;
  write.usage = target->second.usage;
  write.bytes.assign(bytes, bytes + length);
  if (!sim::SendFrame(fd_, write)) return false;
  // Registered after the send but still under the lock, so Answer, which needs the lock, cannot
  // run first and discard the reply.
  waiting_.insert(write.seq);
  // The wait releases the lock. It ends on this seq's answer, on the reader's disconnect, or after
  // two seconds; without an answer the result is false.
  const bool done = answered_.wait_for(
      lock, kWriteTimeout, [&] { return answers_.count(write.seq) != 0 || !connected_; });
  const auto answer = answers_.find(write.seq);
  const bool accepted = done && answer != answers_.end() && answer->second;
  // The answer and the waiting entry are both removed whatever the outcome, so a late WriteResult
  // for this seq is dropped by Answer.
  if (answer != answers_.end()) answers_.erase(answer);
  waiting_.erase(write.seq);
  return accepted;
}

std::uint16_t SimBackend::Version() {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace

// Returned unstarted; it delivers nothing until the caller's Start succeeds.
std::unique_ptr<Backend> CreateSimBackend(const std::string& socketPath, const DeviceFilter& filter,
                                          BackendEvents& events) {
  return std::make_unique<SimBackend>(socketPath, filter, events);
}

}  // namespace qm::usb
