/*
 * Turns one raw keyboard input report into the window posts it causes, and formats a received
 * report for debug output. Pad first copies up to nine bytes into a zero-filled array, so every
 * later check reads a fixed-size array. DecodeInputReport then checks for the status report,
 * decodes a device change only when the report is not one, and tries a key event in every case
 * except a silenced status report. Each step appends at most one post, so a report yields zero,
 * one or two posts, in that order.
 */
#include "agent/protocol/input_report.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

namespace qm::device {

namespace {

using InputBytes = std::array<std::uint8_t, kInputReportBytes>;

constexpr std::int64_t kProfileChanged = 0x000100DA;
constexpr std::int64_t kLaunchKeyBase = 0x00010000;
constexpr std::int64_t kEffectChanged = 0x000100DF;
constexpr std::int64_t kDirectionChanged = 0x000100DB;
constexpr std::int64_t kBrightnessChanged = 0x000100DC;
// Sent as wParam with lParam kLaunchKeyBase plus r3, so r3 = 5 gives lParam 0x00010005.
constexpr std::uint64_t kLaunchKeyEvent = 0xDE;
constexpr std::uint8_t kKeyEventReport = 0x08;
constexpr std::uint8_t kDeviceReport = 0x0D;
constexpr std::uint8_t kToggleMarker = 0xFE;
constexpr std::uint8_t kIgnoredKey = 0xAC;

DevicePost Event(std::uint64_t wParam, std::int64_t lParam) {
  return {PostTarget::EventWindow, kDeviceEventMessage, wParam, lParam};
}

bool IsStatusReport(const InputBytes& r) {
  return r[1] == 0x00 && r[2] == 0x07 && r[3] == 0x00 && r[4] == 0x03 && r[5] == 0xD6 &&
         r[7] == 0x00 && r[8] == 0x00;
}

// The keyboard's own changes: profile, launch key, effect, direction, brightness.
void DecodeDeviceChange(const InputBytes& r, std::vector<DevicePost>& posts) {
  // The branches are tried in order and only the first match posts. The last three do not test r0,
  // so a key event report whose bytes also match one of them gets a second post from
  // DecodeKeyEvent.
  if (r[0] == kDeviceReport && r[1] == 0x03) {
    posts.push_back(Event(r[2], kProfileChanged));
  } else if (r[0] == kDeviceReport && r[1] == 0x05) {
    posts.push_back(Event(kLaunchKeyEvent, kLaunchKeyBase + r[3]));
  } else if (r[2] == 0x01 && r[3] == 0x01) {
    posts.push_back(Event(r[4], kEffectChanged));
  } else if (r[1] == 0x02 && r[2] == 0x0C) {
    posts.push_back(Event(r[3], kDirectionChanged));
  } else if (r[2] == 0x01 && r[3] == 0x07) {
    posts.push_back(Event(r[4], kBrightnessChanged));
  }
}

// r1 is the matrix position, r2 non-zero while the key is down, r3 its code.
void DecodeKeyEvent(const InputBytes& r, std::vector<DevicePost>& posts) {
  if (r[0] != kKeyEventReport || r[3] == kIgnoredKey) return;
  if (r[1] == kToggleMarker && r[2] == 0x06) {
    posts.push_back({PostTarget::PageWindow, kDeviceToggleMessage, 1, 0});
  } else if (r[1] == kToggleMarker && r[2] == 0x05) {
    posts.push_back({PostTarget::PageWindow, kDeviceToggleMessage, 0, 0});
  } else {
    // lParam packs r2 above r1: r1 = 0x12 with r2 = 1 gives 0x00010012, and r3 goes in wParam.
    posts.push_back(Event(r[3], (static_cast<std::int64_t>(r[2]) << 16) | r[1]));
  }
}

InputBytes Pad(const std::uint8_t* bytes, std::size_t length) {
  InputBytes r{};
  // A null pointer or zero length leaves all nine bytes zero. No branch accepts r0 = 0 with r2 =
  // 0, so such a report yields no posts.
  if (bytes != nullptr) std::copy_n(bytes, std::min(length, r.size()), r.begin());
  return r;
}

}  // namespace

std::vector<DevicePost> DecodeInputReport(const std::uint8_t* bytes, std::size_t length) {
  const InputBytes r = Pad(bytes, length);
  std::vector<DevicePost> posts;
  // For a status report the device change decoding is skipped even when r6 lets it through, so
  // only DecodeKeyEvent can post, and only if r0 is the key event type.
  if (IsStatusReport(r)) {
    // The keyboard's status report; only an unusual r6 lets it through as a key event.
    if (r[6] == 0x00 || r[6] == 0x01) return posts;
  } else {
    DecodeDeviceChange(r, posts);
  }
  DecodeKeyEvent(r, posts);
  return posts;
}

std::string InputReportDebugText(std::uint32_t id, const std::uint8_t* bytes, std::size_t length) {
  const InputBytes r = Pad(bytes, length);
  // snprintf cuts either line at 127 characters rather than overflowing the buffer.
  char text[128];
  std::snprintf(text, sizeof text, "ID:0x%" PRIx32 ",pBuffer=0x%" PRIxPTR " , Length=0x%zx\n", id,
                reinterpret_cast<std::uintptr_t>(bytes), length);
  std::string out = text;
  // Only r0..r7 are printed; r8 is decoded but never shown.
  std::snprintf(text, sizeof text, "%02x %02x %02x %02x %02x %02x %02x %02x\n", r[0], r[1], r[2],
                r[3], r[4], r[5], r[6], r[7]);
  return out + text;
}

}  // namespace qm::device
