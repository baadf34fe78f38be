/*
 * Checks that DecodeInputReport turns raw device input reports into the expected DevicePost
 * messages, and checks the text InputReportDebugText builds. Each case compares the whole vector
 * of posts, so both the count and the order of posts matter. The cases cover a report that matches
 * several rules, a report that matches none, short and empty reports, and a report whose length is
 * given shorter than its array.
 */
#include "agent/protocol/input_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::device {
namespace {

constexpr auto kEvent = PostTarget::EventWindow;
constexpr auto kPage = PostTarget::PageWindow;

// Device events go to the event window with kDeviceEventMessage, while toggles go to the page
// window with the on flag as wParam and lParam 0.
DevicePost Event(std::uint64_t wParam, std::int64_t lParam) {
  return {kEvent, kDeviceEventMessage, wParam, lParam};
}
DevicePost Toggle(std::uint64_t on) {
  return {kPage, kDeviceToggleMessage, on, 0};
}

// `what` names the failing case, `report` holds the raw bytes and `posts` lists the expected posts
// in order.
struct Case {
  const char* what;
  std::vector<std::uint8_t> report;
  std::vector<DevicePost> posts;
};

TEST(InputReport, DecodingTable) {
  // For key reports the expected event has byte 3 as wParam and byte 2 shifted left 16 bits, ORed
  // with byte 1, as lParam. For example, 08 2A 01 FE gives wParam 0xFE and lParam 0x0001002A, and
  // the released form 08 2A 00 29 gives wParam 0x29 and lParam 0x0000002A.
  const Case cases[] = {
      {"profile changed", {0x0D, 0x03, 0x02, 0, 0, 0, 0, 0, 0}, {Event(2, 0x000100DA)}},
      {"launch key", {0x0D, 0x05, 0x00, 0x2A, 0, 0, 0, 0, 0}, {Event(0xDE, 0x0001002A)}},
      {"effect changed", {0x04, 0x00, 0x01, 0x01, 0x07, 0, 0, 0, 0}, {Event(7, 0x000100DF)}},
      {"direction changed", {0x04, 0x02, 0x0C, 0x01, 0, 0, 0, 0, 0}, {Event(1, 0x000100DB)}},
      {"brightness changed", {0x04, 0x00, 0x01, 0x07, 0x03, 0, 0, 0, 0}, {Event(3, 0x000100DC)}},
      // 0D 03 wins over the effect row that would match too.
      {"first row wins", {0x0D, 0x03, 0x01, 0x01, 0x09, 0, 0, 0, 0}, {Event(1, 0x000100DA)}},
      {"key pressed", {0x08, 0x2A, 0x01, 0xFE, 0, 0, 0, 0, 0}, {Event(0xFE, 0x0001002A)}},
      {"key released", {0x08, 0x2A, 0x00, 0x29, 0, 0, 0, 0, 0}, {Event(0x29, 0x0000002A)}},
      {"profile key", {0x08, 0xFE, 0x04, 0x02, 0, 0, 0, 0, 0}, {Event(0x02, 0x000400FE)}},
      {"toggle on", {0x08, 0xFE, 0x06, 0x00, 0, 0, 0, 0, 0}, {Toggle(1)}},
      {"toggle off", {0x08, 0xFE, 0x05, 0x00, 0, 0, 0, 0, 0}, {Toggle(0)}},
      {"ignored key", {0x08, 0x7D, 0x01, 0xAC, 0, 0, 0, 0, 0}, {}},
      // A key report that also looks like an effect change posts both.
      {"key and effect",
       {0x08, 0x05, 0x01, 0x01, 0x03, 0, 0, 0, 0},
       {Event(3, 0x000100DF), Event(0x01, 0x00010005)}},
      {"status, r6 0", {0x00, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x00, 0, 0}, {}},
      {"status, r6 1", {0x00, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x01, 0x00, 0x00}, {}},
      // Another r6 skips the device rows (r2 r3 = 07 00) but not the key event.
      {"status as key", {0x08, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x02, 0, 0}, {Event(0, 0x00070000)}},
      {"status, other r6, no key", {0x00, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x05, 0, 0}, {}},
      {"status needs r8 0",
       {0x08, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x01, 0, 0x01},
       {Event(0, 0x00070000)}},
      {"no rule", {0x02, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}, {}},
      // A short report reads as if padded with zeros.
      {"short profile report", {0x0D, 0x03}, {Event(0, 0x000100DA)}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    // Printing `what` on failure is the only way to tell which row of the table went wrong.
    EXPECT_EQ(DecodeInputReport(c.report.data(), c.report.size()), c.posts) << c.what;
  }
}

TEST(InputReport, ReadsNoFurtherThanLength) {
  // Bytes past the given length would make this a profile change to 9.
  const std::uint8_t bytes[] = {0x0D, 0x03, 0x09};
  // Only two bytes are passed, so byte 2 reads as zero and the profile becomes 0 rather than 9. A
  // null buffer with a nonzero length must give no posts at all.
  EXPECT_EQ(DecodeInputReport(bytes, 2), (std::vector<DevicePost>{Event(0, 0x000100DA)}));
  EXPECT_TRUE(DecodeInputReport(nullptr, 9).empty());
}

TEST(InputReport, DebugTextShowsIdLengthAndTheFirstEightBytes) {
  const std::uint8_t bytes[] = {0x08, 0x2A, 0x01, 0xFE, 0, 0, 0, 0, 0x77};
  const std::string text = InputReportDebugText(3, bytes, 9);
  // The buffer address changes from run to run, so only the prefix before it is checked. rfind
  // with a start of 0 can only match at the beginning.
  EXPECT_EQ(text.rfind("ID:0x3,pBuffer=0x", 0), 0u) << text;
  // The length is printed in hex, and the ninth byte 0x77 must not appear: only eight lowercase
  // hex bytes follow.
  EXPECT_NE(text.find(" , Length=0x9\n08 2a 01 fe 00 00 00 00\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace qm::device
