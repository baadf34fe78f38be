// Real keyboards through hidraw. A udev monitor thread opens matching nodes
// when they appear (and, first, the ones already present) and closes them
// when they go; every open node has one reader thread that blocks in poll
// until a report arrives or the node is closed.
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "usbport/backend.h"
#include "usbport/hidraw_node.h"

namespace qm::usb {

namespace {

// Size of the buffer each reader passes to read; hidraw returns one report per read.
constexpr std::size_t kMaxInputReport = 4096;

// Wakes a thread blocked in poll.
class StopSignal {
 public:
  // On failure fd_ is -1; owners check valid() before relying on it.
  StopSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~StopSignal() {
    if (fd_ >= 0) close(fd_);
  }
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void Raise() const {
    const std::uint64_t one = 1;
    // The counter is never read back, so once raised the eventfd stays readable and wakes every
    // later poll too.
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
  }

 private:
  int fd_;
};

// Blocks until fd is readable (true) or stop is raised or fd fails (false).
bool WaitReadable(int fd, const StopSignal& stop) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
  for (;;) {
    // A timeout of -1 waits indefinitely; an interrupted poll is simply restarted.
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // Stop is checked before data, so a raised signal ends the wait even when a report is pending.
    if (ready < 0 || fds[1].revents != 0) return false;
    if (fds[0].revents & POLLIN) return true;
    // When fd shows none of these, the loop polls again.
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
  }
}

// One open hidraw node. The file descriptor closes with the last user, so a
// write in progress keeps it valid while the node is being removed.
struct OpenNode {
  // Runs when the last shared_ptr goes, which may be after the node has left nodes_.
  ~OpenNode() {
    if (fd >= 0) close(fd);
  }
  std::string syspath;
  int fd = -1;
  bool usesReportIds = false;
  std::uint16_t version = 0;
  std::vector<NodeInterface> interfaces;
  StopSignal stop;
  std::thread reader;
};

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One overload per udev type lets a single UdevPtr template release each with its own unref.
struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

class HidrawBackend final : public Backend {
 public:
  HidrawBackend(const DeviceFilter& filter, BackendEvents& events)
      : filter_(filter), events_(events) {}
  ~HidrawBackend() override;

  bool Start(std::string& error) override;
  bool Write(std::uint16_t deviceId, const std::uint8_t* bytes, std::size_t length) override;
  std::uint16_t Version() override;

 private:
  void Watch();
  void OpenExisting();
  void Add(udev_device* device);
  void Remove(const std::string& syspath);
  std::shared_ptr<OpenNode> OpenMatching(udev_device* device);
  void ReadReports(OpenNode& node);
  static void StopReader(OpenNode& node);

  const DeviceFilter filter_;
  BackendEvents& events_;
  UdevPtr<udev> udev_;
  UdevPtr<udev_monitor> monitor_;
  StopSignal stop_;
  std::thread watcher_;

  // Add and Remove on the watcher thread and Write on callers' threads share these.
  std::mutex mutex_;  // the tables below
  DeviceIds ids_;
  std::vector<std::shared_ptr<OpenNode>> nodes_;  // in opening order
};

// The watcher is stopped first so no Add or Remove runs while the readers are joined; the
// interfaces are not reported closed.
HidrawBackend::~HidrawBackend() {
  if (watcher_.joinable()) {
    stop_.Raise();
    watcher_.join();
  }
  for (const auto& node : nodes_) StopReader(*node);
}

bool HidrawBackend::Start(std::string& error) {
  udev_.reset(udev_new());
  // stop_ is made in the constructor; it is checked here so Start can report the failure.
  if (!udev_ || !stop_.valid()) {
    error = "cannot use udev";
    return false;
  }
  monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
  if (!monitor_ ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_.get()) < 0) {
    error = "cannot watch for hidraw devices through udev";
    return false;
  }
  // Watching begins before the first enumeration, so no arrival falls between.
  watcher_ = std::thread(&HidrawBackend::Watch, this);
  return true;
}

void HidrawBackend::Watch() {
  // Enumerating on the watcher thread after receiving is enabled lets Add drop nodes reported both
  // ways.
  OpenExisting();
  const int monitorFd = udev_monitor_get_fd(monitor_.get());
  while (WaitReadable(monitorFd, stop_)) {
    UdevPtr<udev_device> device(udev_monitor_receive_device(monitor_.get()));
    if (!device) continue;
    const char* action = udev_device_get_action(device.get());
    // A missing action becomes empty; actions other than add and remove are ignored.
    const std::string verb = action != nullptr ? action : "";
    if (verb == "add") {
      Add(device.get());
    } else if (verb == "remove") {
      Remove(udev_device_get_syspath(device.get()));
    }
  }
}

void HidrawBackend::OpenExisting() {
  UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(udev_.get()));
  if (!enumerate) return;
  udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw");
  udev_enumerate_scan_devices(enumerate.get());
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    UdevPtr<udev_device> device(
        udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry)));
    if (device) Add(device.get());
  }
}

std::shared_ptr<OpenNode> HidrawBackend::OpenMatching(udev_device* device) {
  // The hid parent carries HID_ID and the report_descriptor file.
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
  const char* devnode = udev_device_get_devnode(device);
  if (hid == nullptr || devnode == nullptr) return nullptr;
  const char* hidId = udev_device_get_property_value(hid, "HID_ID");
  const auto identity = ParseHidId(hidId != nullptr ? hidId : "");
  if (!identity || !filter_.MatchesDevice(identity->vendorId, identity->productId)) return nullptr;

  // The device ids are checked first, so only matching devices have their descriptor read.
  const std::string raw =
      ReadSmallFile(std::string(udev_device_get_syspath(hid)) + "/report_descriptor");
  const auto descriptor =
      ParseReportDescriptor(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
  if (!descriptor) {
    DebugLine(std::string("usbport: cannot read the report descriptor of ") + devnode);
    return nullptr;
  }
  auto node = std::make_shared<OpenNode>();
  node->interfaces = MatchingInterfaces(*descriptor, filter_);
  if (node->interfaces.empty()) return nullptr;
  node->usesReportIds = descriptor->usesReportIds;
  // Read-write access is needed for Write as well as for reading reports.
  node->fd = open(devnode, O_RDWR | O_CLOEXEC);
  if (node->fd < 0 || !node->stop.valid()) {
    DebugLine(std::string("usbport: cannot open ") + devnode + ": " + std::strerror(errno) +
              " (is the udev rule for the keyboard installed?)");
    return nullptr;
  }
  node->syspath = udev_device_get_syspath(device);
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
  const char* release = usb != nullptr ? udev_device_get_sysattr_value(usb, "bcdDevice") : nullptr;
  // The release number comes from the usb parent's bcdDevice; it is 0 when that is missing or
  // cannot be parsed.
  node->version = ParseReleaseNumber(release != nullptr ? release : "").value_or(0);
  return node;
}

void HidrawBackend::Add(udev_device* device) {
  {
    // Add and Remove run only on the watcher thread, so releasing the lock while opening lets no
    // second Add slip in between.
    std::lock_guard lock(mutex_);
    const std::string syspath = udev_device_get_syspath(device);
    for (const auto& node : nodes_) {
      if (node->syspath == syspath) return;  // seen by both the enumeration and the monitor
    }
  }
  const std::shared_ptr<OpenNode> node = OpenMatching(device);
  if (!node) return;
  {
    std::lock_guard lock(mutex_);
    for (NodeInterface& interface : node->interfaces) interface.deviceId = ids_.Acquire();
    nodes_.push_back(node);
  }
  // The reader holds a reference; the node stays alive because Remove and the destructor join the
  // reader before dropping their shared_ptr.
  node->reader = std::thread(&HidrawBackend::ReadReports, this, std::ref(*node));
  for (const NodeInterface& interface : node->interfaces) {
    events_.InterfaceOpened(interface.deviceId, interface.usage, interface.usagePage);
  }
}

void HidrawBackend::Remove(const std::string& syspath) {
  std::shared_ptr<OpenNode> node;
  {
    std::lock_guard lock(mutex_);
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
      if ((*it)->syspath != syspath) continue;
      node = *it;
      // Once the node is erased and its ids are released, Write can no longer find it.
      nodes_.erase(it);
      for (const NodeInterface& interface : node->interfaces) ids_.Release(interface.deviceId);
      break;
    }
  }
  if (!node) return;
  // The reader is joined before the interfaces are reported closed, so this node delivers no input
  // after its close events.
  StopReader(*node);
  for (const NodeInterface& interface : node->interfaces) {
    events_.InterfaceClosed(interface.deviceId, interface.usage, interface.usagePage);
  }
}

void HidrawBackend::ReadReports(OpenNode& node) {
  std::vector<std::uint8_t> buffer(kMaxInputReport);
  while (WaitReadable(node.fd, node.stop)) {
    const ssize_t got = read(node.fd, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The node stays in nodes_ until the monitor's remove event.
    if (got <= 0) return;  // the device has gone; the monitor reports it
    const auto delivered =
        InputAsDelivered(node.usesReportIds, buffer.data(), static_cast<std::size_t>(got));
    events_.InputReport(delivered.data(), delivered.size());
  }
}

void HidrawBackend::StopReader(OpenNode& node) {
  // Not joinable when the reader never started; a reader that already returned is joined at once.
  if (!node.reader.joinable()) return;
  node.stop.Raise();
  node.reader.join();
}

bool HidrawBackend::Write(std::uint16_t deviceId, const std::uint8_t* bytes, std::size_t length) {
  std::shared_ptr<OpenNode> node;
  NodeInterface target;
  {
    std::lock_guard lock(mutex_);
    for (const auto& candidate : nodes_) {
      // Ids in use are unique, so at most one interface matches.
      for (const NodeInterface& interface : candidate->interfaces) {
        if (interface.deviceId != deviceId) continue;
        node = candidate;
        // The interface is copied so framing can use it after the lock is released.
        target = interface;
      }
    }
  }
  if (!node) return false;
  const auto framed = FrameOutputReport(node->usesReportIds, target, bytes, length);
  // Output that FrameOutputReport does not accept is not written.
  if (!framed) return false;
  ssize_t written;
  do {
    // The held shared_ptr keeps the descriptor open even if Remove runs meanwhile.
    written = write(node->fd, framed->data(), framed->size());
  } while (written < 0 && errno == EINTR);
  // A partial write counts as a failure.
  return written == static_cast<ssize_t>(framed->size());
}

std::uint16_t HidrawBackend::Version() {
  std::lock_guard lock(mutex_);
  // The version of the earliest opened node still present; 0 when none is open.
  return nodes_.empty() ? 0 : nodes_.front()->version;
}

}  // namespace

std::unique_ptr<Backend> CreateHidrawBackend(const DeviceFilter& filter, BackendEvents& events) {
  // Nothing is opened or watched until Start is called.
  return std::make_unique<HidrawBackend>(filter, events);
}

}  // namespace qm::usb
