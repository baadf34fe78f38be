#include "keypage/assign/single_key_capture.h"

#include <algorithm>
#include <array>

namespace qm::assign {
namespace {

// Bit 7 of the flags marks a release.
constexpr LPARAM kReleaseFlag = 0x80;

}  // namespace

bool IsRefusedKey(std::uint8_t vk) {
  static constexpr std::array<std::uint8_t, 8> kRefused = {0xAD, 0xAE, 0xAF, 0xB0,
                                                           0xB1, 0xB2, 0xB3, 0xCD};
  return std::find(kRefused.begin(), kRefused.end(), vk) != kRefused.end();
}

std::optional<std::uint8_t> SingleKeyCapture::Take(WPARAM code, LPARAM flags) {
  const Message message{code, flags};
  if (last_ == message) return std::nullopt;
  // Mouse button messages (0x0201 and up) are no keys: a click on the
  // dialog's own buttons must not replace the key just pressed.
  if (code > 0xFF) return std::nullopt;
  const std::uint8_t vk = LOBYTE(code);
  if (IsRefusedKey(vk)) return std::nullopt;
  last_ = message;
  if ((flags & kReleaseFlag) != 0) return std::nullopt;
  return vk;
}

}  // namespace qm::assign
