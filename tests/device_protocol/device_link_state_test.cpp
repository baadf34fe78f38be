/*
 * Checks DeviceLinkState, which keeps the list of open keyboard interfaces built from USB port
 * notifications and derives from it whether the keyboard is available. TakeNotification returns 1
 * when an open adds a new usage, 0 when a close leaves the list empty, and nullopt when
 * availability does not change. FindInterface picks a device id by usage. Record builds a
 * DEVICE_STATE on the vendor usage page 0xFF00 unless another page is given.
 */
#include "agent/protocol/device_link_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::device {
namespace {

DEVICE_STATE Record(std::uint32_t state, std::uint16_t id, std::uint16_t usage,
                    std::uint16_t page = 0xFF00) {
  DEVICE_STATE record{};
  record.dwState = state;
  record.wDeviceId = id;
  record.wUsage = usage;
  record.wUsagePage = page;
  return record;
}
DEVICE_STATE Open(std::uint16_t id, std::uint16_t usage) {
  return Record(USBPORT_INTERFACE_OPENED, id, usage);
}
DEVICE_STATE Close(std::uint16_t id, std::uint16_t usage) {
  return Record(USBPORT_INTERFACE_CLOSED, id, usage);
}

std::vector<std::uint16_t> Usages(const DeviceLinkState& link) {
  std::vector<std::uint16_t> usages;
  for (const DEVICE_STATE& entry : link.interfaces()) usages.push_back(entry.wUsage);
  return usages;
}

TEST(DeviceLinkState, EachNewInterfaceMakesTheKeyboardAvailable) {
  DeviceLinkState link;
  for (std::uint16_t usage = 1; usage <= 5; ++usage) {
    // Device ids 11..15 differ from the usages, so the list is shown to be kept by usage.
    EXPECT_EQ(link.TakeNotification(Open(static_cast<std::uint16_t>(10 + usage), usage)), 1);
  }
  EXPECT_TRUE(link.active());
  EXPECT_EQ(Usages(link), (std::vector<std::uint16_t>{1, 2, 3, 4, 5}));
}

TEST(DeviceLinkState, AReopenedUsageReplacesItsEntryQuietly) {
  DeviceLinkState link;
  link.TakeNotification(Open(11, 1));
  link.TakeNotification(Open(12, 2));
  link.TakeNotification(Open(13, 3));
  // Reopening usage 2 with id 42 replaces its entry in place: no notification, and the list order
  // stays the same.
  EXPECT_EQ(link.TakeNotification(Open(42, 2)), std::nullopt);
  EXPECT_EQ(Usages(link), (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_EQ(link.FindInterface(2), 42);
}

TEST(DeviceLinkState, OnlyTheLastCloseMakesTheKeyboardUnavailable) {
  DeviceLinkState link;
  for (std::uint16_t usage = 1; usage <= 5; ++usage) {
    link.TakeNotification(Open(usage, usage));
  }
  for (std::uint16_t usage = 1; usage <= 4; ++usage) {
    EXPECT_EQ(link.TakeNotification(Close(usage, usage)), std::nullopt);
  }
  // A close for an id and usage that are not listed leaves the list as it was.
  EXPECT_EQ(link.TakeNotification(Close(9, 9)), std::nullopt) << "unknown id removes nothing";
  EXPECT_EQ(link.TakeNotification(Close(5, 5)), 0);
  EXPECT_FALSE(link.active());
  EXPECT_TRUE(link.interfaces().empty());
}

TEST(DeviceLinkState, ACloseWithAnEmptyListAlwaysReportsUnavailable) {
  DeviceLinkState link;
  // A close with an empty list reports 0 whether or not the link was active, and it clears a flag
  // set by SetActive.
  EXPECT_EQ(link.TakeNotification(Close(1, 1)), 0);
  link.SetActive(true);
  EXPECT_EQ(link.TakeNotification(Close(1, 1)), 0);
  EXPECT_FALSE(link.active());
}

TEST(DeviceLinkState, OtherStatesChangeNothing) {
  DeviceLinkState link;
  link.TakeNotification(Open(1, 1));
  // A state that is neither open nor close leaves the list and availability alone.
  EXPECT_EQ(link.TakeNotification(Record(2, 1, 1)), std::nullopt);
  EXPECT_EQ(link.interfaces().size(), 1u);
}

TEST(DeviceLinkState, FindInterfaceFallsBackToTheLastEntry) {
  DeviceLinkState link;
  EXPECT_EQ(link.FindInterface(3), 0);
  for (int usage : {5, 4, 2, 1}) {
    link.TakeNotification(
        Open(static_cast<std::uint16_t>(100 + usage), static_cast<std::uint16_t>(usage)));
  }
  // No entry has usage 3, so the last entry, usage 1 with id 101, is returned; usage 4 matches id
  // 104 directly.
  EXPECT_EQ(link.FindInterface(3), 101);
  EXPECT_EQ(link.FindInterface(4), 104);
  // Only the vendor usage page counts.
  link.TakeNotification(Record(USBPORT_INTERFACE_OPENED, 7, 3, 0x0001));
  // The non-vendor entry was added last, so the fallback now returns its id 7 even though its
  // usage is 3.
  EXPECT_EQ(link.FindInterface(3), 7) << "no vendor usage 3: the last entry";
}

TEST(DeviceLinkState, DebugTextNamesTheEvent) {
  // The device id is printed in lower-case hex without a prefix, while usage and page carry 0x;
  // other states give an empty string.
  EXPECT_EQ(MonitorDebugText(Open(0x1A, 2)),
            "MONITOROPEN:dwDeviceID=1a,usage:0x2,uagePage:0xff00\n");
  EXPECT_EQ(MonitorDebugText(Close(3, 5)), "MONITORCLOSE:dwDeviceID=3,usage:0x5,uagePage:0xff00\n");
  EXPECT_EQ(MonitorDebugText(Record(7, 1, 1)), "");
}

}  // namespace
}  // namespace qm::device
