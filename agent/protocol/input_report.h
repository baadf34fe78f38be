// Decoding of the keyboard's input reports into the messages the agent's
// callback posts. Pure: the callback runs on the device library's thread and
// only posts what this returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::device {

// Message numbers of the posts (the agent's message table has the same).
inline constexpr std::uint32_t kDeviceEventMessage = 0x0656;   // UM_DEVICE_EVENT
inline constexpr std::uint32_t kDeviceToggleMessage = 0x0460;  // UM_DEVICE_TOGGLE

// The bytes r0..r8 the decoding looks at.
inline constexpr std::size_t kInputReportBytes = 9;

enum class PostTarget {
  EventWindow,  // the agent's main window
  PageWindow,   // the child "Quillmark" of the top-level window "Quillmark"
};

struct DevicePost {
  PostTarget target;
  std::uint32_t message;
  std::uint64_t wParam;
  std::int64_t lParam;
  bool operator==(const DevicePost&) const = default;
};

// The posts one input report causes, in order (none, one or two). Bytes beyond
// length count as 0, so a short report is never read past its end.
std::vector<DevicePost> DecodeInputReport(const std::uint8_t* bytes, std::size_t length);

// The two debug lines of a received report:
// "ID:0x%x,pBuffer=0x%x , Length=0x%x\n" and r0..r7 as "%02x " pairs.
std::string InputReportDebugText(std::uint32_t id, const std::uint8_t* bytes, std::size_t length);

}  // namespace qm::device
