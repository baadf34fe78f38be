// What travels over the message bus. A sender connects to the socket of a
// top-level title, sends one request packet and reads one reply byte; only
// numbers and titles travel, never pointers.
//
// Request (little-endian, as the machine's own layout):
//   u32 magic "QMB1", u32 kind (1 post, 2 find), u32 msg,
//   u16 length of the top-level title, u16 length of the child title,
//   u64 wParam, i64 lParam, then both titles in UTF-8.
// Reply: one byte, 1 when the window exists (and the message was queued), 0
// when it does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/messages.h"

namespace qm::bus {

enum class RequestKind : std::uint32_t { kPost = 1, kFind = 2 };

struct Request {
  RequestKind kind;
  std::u16string top;
  std::u16string child;  // empty: the top-level window itself
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kMaxTitleBytes = 1024;
inline constexpr std::size_t kMaxRequestSize = kHeaderSize + 2 * kMaxTitleBytes;

std::string EncodeRequest(const Request& request);
std::optional<Request> DecodeRequest(std::string_view bytes);

// File name (without folder) of the socket and the lock of a top-level title:
// the title's UTF-8 bytes with every byte outside [A-Za-z0-9_.-] written %XX,
// or a hash of the title when the socket path would not fit a socket address.
std::string SocketPath(const std::string& folder, std::u16string_view title);
std::string LockPath(const std::string& folder, std::u16string_view title);

}  // namespace qm::bus
