/*
 * Converts Frame values to single packets and back, and moves them over a SOCK_SEQPACKET Unix
 * socket. Encode writes the type byte, then that type's fields, through Writer. Decode checks size
 * and type, reads the fields through Reader in DecodeBody, and requires that nothing is left over.
 * SendFrame and ReceiveFrame wrap these around send and recv, one frame per packet, so frames need
 * no length prefix.
 */
#include "usbport/sim_protocol.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm::sim {

namespace {

// Appends little-endian values after the type byte: U16(0x1234) appends 34 then 12, and U32 writes
// its low half first.
class Writer {
 public:
  explicit Writer(FrameType type) { out_.push_back(static_cast<std::uint8_t>(type)); }
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFF));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void Bytes(const std::uint8_t* data, std::size_t size) {
    out_.insert(out_.end(), data, data + size);
  }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// A bounds-checked cursor: every read fails rather than passing size_. Rest takes whatever
// remains, possibly nothing.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U8(std::uint8_t& v) {
    if (pos_ >= size_) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(std::uint16_t& v) {
    std::uint8_t lo = 0, hi = 0;
    if (!U8(lo) || !U8(hi)) return false;
    v = static_cast<std::uint16_t>(lo | (hi << 8));
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::uint16_t lo = 0, hi = 0;
    if (!U16(lo) || !U16(hi)) return false;
    v = lo | (static_cast<std::uint32_t>(hi) << 16);
    return true;
  }
  std::vector<std::uint8_t> Rest() {
    std::vector<std::uint8_t> rest(data_ + pos_, data_ + size_);
    pos_ = size_;
    return rest;
  }
  bool AtEnd() const { return pos_ == size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Fills the fields for frame.type and returns false on a short body or an oversized report. Tails
// of variable length are read with Rest, so they must come last in their frame.
bool DecodeBody(Reader& in, Frame& frame) {
  switch (frame.type) {
    case FrameType::HostHello: {
      std::uint8_t version = 0;
      if (!in.U8(version)) return false;
      frame.version = version;
      return true;
    }
    case FrameType::Write:
      if (!in.U32(frame.seq) || !in.U16(frame.usage)) return false;
      frame.bytes = in.Rest();
      // A Write may carry an empty report; Input and SendInput below may not.
      return frame.bytes.size() <= kMaxReportSize;
    case FrameType::Attached: {
      std::uint8_t count = 0;
      if (!in.U16(frame.vendorId) || !in.U16(frame.productId) || !in.U16(frame.version) ||
          !in.U8(count)) {
        return false;
      }
      // count is a u8, so a frame holds at most 255 interfaces. A count larger than the pairs
      // present fails on the short read.
      for (std::uint8_t i = 0; i < count; ++i) {
        SimInterface interface;
        if (!in.U16(interface.usage) || !in.U16(interface.usagePage)) return false;
        frame.interfaces.push_back(interface);
      }
      return true;
    }
    case FrameType::Input:
    case FrameType::SendInput:
      frame.bytes = in.Rest();
      return !frame.bytes.empty() && frame.bytes.size() <= kMaxReportSize;
    case FrameType::WriteResult: {
      std::uint8_t ok = 0;
      if (!in.U32(frame.seq) || !in.U8(ok)) return false;
      frame.ok = ok != 0;
      return true;
    }
    case FrameType::Text: {
      const auto rest = in.Rest();
      frame.text.assign(rest.begin(), rest.end());
      return true;
    }
    case FrameType::Done: {
      std::uint8_t ok = 0;
      if (!in.U8(ok)) return false;
      frame.ok = ok != 0;
      const auto rest = in.Rest();
      frame.text.assign(rest.begin(), rest.end());
      return true;
    }
    case FrameType::Detached:
    case FrameType::Plug:
    case FrameType::Unplug:
    case FrameType::State:
      return true;
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> Encode(const Frame& frame) {
  Writer out(frame.type);
  switch (frame.type) {
    case FrameType::HostHello:
      out.U8(static_cast<std::uint8_t>(frame.version));
      break;
    case FrameType::Write:
      out.U32(frame.seq);
      out.U16(frame.usage);
      out.Bytes(frame.bytes.data(), frame.bytes.size());
      break;
    case FrameType::Attached:
      out.U16(frame.vendorId);
      out.U16(frame.productId);
      out.U16(frame.version);
      out.U8(static_cast<std::uint8_t>(frame.interfaces.size()));
      for (const SimInterface& interface : frame.interfaces) {
        out.U16(interface.usage);
        out.U16(interface.usagePage);
      }
      break;
    case FrameType::Input:
    case FrameType::SendInput:
      out.Bytes(frame.bytes.data(), frame.bytes.size());
      break;
    case FrameType::WriteResult:
      out.U32(frame.seq);
      out.U8(frame.ok ? 1 : 0);
      break;
    case FrameType::Text:
      out.Bytes(reinterpret_cast<const std::uint8_t*>(frame.text.data()), frame.text.size());
      break;
    case FrameType::Done:
      out.U8(frame.ok ? 1 : 0);
      out.Bytes(reinterpret_cast<const std::uint8_t*>(frame.text.data()), frame.text.size());
      break;
    case FrameType::Detached:
    case FrameType::Plug:
    case FrameType::Unplug:
    case FrameType::State:
      break;
  }
  return out.Take();
}

std::optional<Frame> Decode(const std::uint8_t* data, std::size_t size) {
  // The range test relies on the enumerators running contiguously from HostHello to Done, so a
  // type byte of 0 or 13 is refused.
  if (size == 0 || size > kMaxFrameSize) return std::nullopt;
  if (data[0] < static_cast<std::uint8_t>(FrameType::HostHello) ||
      data[0] > static_cast<std::uint8_t>(FrameType::Done)) {
    return std::nullopt;
  }
  Frame frame;
  frame.type = static_cast<FrameType>(data[0]);
  Reader in(data + 1, size - 1);
  // Trailing bytes make the frame invalid, for example a HostHello with two body bytes.
  if (!DecodeBody(in, frame) || !in.AtEnd()) return std::nullopt;
  return frame;
}

int ConnectSeqpacket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must keep room for its terminating zero, which the zeroed address supplies. An empty
  // path is refused too, and both cases report ENAMETOOLONG.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // errno is saved because close may change it; this keeps the connect error for the caller's
    // strerror.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool SendFrame(int fd, const Frame& frame) {
  const std::vector<std::uint8_t> bytes = Encode(frame);
  ssize_t sent;
  do {
    // One send carries the whole packet. MSG_NOSIGNAL turns a closed peer into an error instead of
    // SIGPIPE. A timeout or a partial count yields false.
    sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(bytes.size());
}

std::optional<Frame> ReceiveFrame(int fd, bool& malformed) {
  // One byte larger than any valid frame. A longer packet is cut to kMaxFrameSize + 1 bytes and
  // Decode rejects it, instead of accepting a truncated frame.
  std::uint8_t buffer[kMaxFrameSize + 1];
  ssize_t got;
  do {
    got = recv(fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  malformed = false;
  // 0 is the peer's orderly close and a negative value is an error; both end the stream with
  // malformed false.
  if (got <= 0) return std::nullopt;
  auto frame = Decode(buffer, static_cast<std::size_t>(got));
  if (!frame) malformed = true;
  return frame;
}

}  // namespace qm::sim
