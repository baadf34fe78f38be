// The frames between usbport's simulated back end (or the control command)
// and quillmark-kbsim, over a Unix socket of type SOCK_SEQPACKET: each frame is
// one packet, byte 0 its type, numbers little-endian.
//
//   host -> simulator
//     HostHello   version u8                    this connection plays the computer
//     Write       seq u32, usage u16, bytes...  an output report for one interface
//   simulator -> host
//     Attached    vendor u16, product u16, version u16, count u8,
//                 count x (usage u16, usage page u16)     the keyboard's interfaces arrived
//     Detached                                  every interface left
//     Input       bytes...                      an input report, report ID first
//     WriteResult seq u32, accepted u8
//   control -> simulator (one request per connection)
//     Plug | Unplug | State | SendInput bytes...
//   simulator -> control
//     Text        bytes...                      part of the answer's text (State)
//     Done        ok u8, message...             the request's end
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::sim {

inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kMaxFrameSize = 4096;
inline constexpr std::size_t kMaxReportSize = 64;

enum class FrameType : std::uint8_t {
  HostHello = 1,
  Write = 2,
  Attached = 3,
  Detached = 4,
  Input = 5,
  WriteResult = 6,
  Plug = 7,
  Unplug = 8,
  State = 9,
  SendInput = 10,
  Text = 11,
  Done = 12,
};

struct SimInterface {
  std::uint16_t usage = 0;
  std::uint16_t usagePage = 0;
};

// Every field a frame may carry; which are set depends on the type.
struct Frame {
  explicit Frame(FrameType frameType = FrameType::Done) : type(frameType) {}
  FrameType type;
  std::uint32_t seq = 0;                 // Write, WriteResult
  std::uint16_t usage = 0;               // Write
  std::uint16_t vendorId = 0;            // Attached
  std::uint16_t productId = 0;           // Attached
  std::uint16_t version = 0;             // HostHello (protocol), Attached (firmware)
  std::vector<SimInterface> interfaces;  // Attached
  std::vector<std::uint8_t> bytes;       // Write, Input, SendInput
  bool ok = false;                       // WriteResult, Done
  std::string text;                      // Text, Done
};

std::vector<std::uint8_t> Encode(const Frame& frame);
// Nullopt for anything that is not a well-formed frame.
std::optional<Frame> Decode(const std::uint8_t* data, std::size_t size);

// Socket helpers. Each returns -1 (errno set) on failure.
int ConnectSeqpacket(const std::string& path);
bool SendFrame(int fd, const Frame& frame);
// Blocks for the next frame. Nullopt at the end of the connection or on an
// error; a malformed frame sets malformed and is skipped by the caller.
std::optional<Frame> ReceiveFrame(int fd, bool& malformed);

}  // namespace qm::sim
