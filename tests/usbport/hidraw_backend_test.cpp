// The hidraw back end against keyboards made of mock sysfs entries, uevents
// and device nodes (umockdev). The program runs itself again with umockdev's
// preload library, which redirects /sys, /dev and udev's netlink messages.
#include <gtest/gtest.h>
#include <poll.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agent/protocol/device_reports.h"
#include "usbport/usbport.h"
#include "usbport_inbox.h"

namespace qm::test {
namespace {

// Two vendor collections with numbered reports (usage 2: report 5, 8 bytes
// out; usage 3: report 6, 16 bytes out, 8 in) and a boot keyboard the filter
// does not ask for.
constexpr const char* kNumberedDescriptor =
    "05 01 09 06 A1 01 85 01 05 07 19 E0 29 E7 75 01 95 08 81 02 C0 "
    "06 00 FF 09 02 A1 01 85 05 75 08 95 08 09 01 91 02 C0 "
    "06 00 FF 09 03 A1 01 85 06 95 10 09 01 91 02 95 08 09 01 81 02 C0";

// One vendor collection without report IDs, 8 bytes each way; %02X is the usage.
std::string PlainDescriptor(int usage) {
  char text[80];
  std::snprintf(text, sizeof text, "06 00 FF 09 %02X A1 01 75 08 95 08 09 01 81 02 09 01 91 02 C0",
                usage);
  return text;
}

std::string WithoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A USB keyboard whose hidraw nodes hang below one USB device.
class MockKeyboard {
 public:
  MockKeyboard() : testbed_(umockdev_testbed_new()) {}
  ~MockKeyboard() { g_object_unref(testbed_); }

  bool AddUsbDevice(const char* vendor, const char* product) {
    return Add(std::string("P: /devices/usb1/1-1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n") +
               "A: idVendor=" + vendor + "\nA: idProduct=" + product + "\nA: bcdDevice=0105\n");
  }
  // One HID interface with its hidraw node /dev/hidraw<n>; returns its sysfs path.
  std::string AddHidraw(int n, const std::string& hidId, const std::string& descriptorHex) {
    const std::string hid =
        "/devices/usb1/1-1/1-1:1." + std::to_string(n) + "/0003:HID." + std::to_string(n);
    const std::string node = hid + "/hidraw/hidraw" + std::to_string(n);
    Add("P: " + hid + "\nE: SUBSYSTEM=hid\nE: HID_ID=" + hidId +
        "\nH: report_descriptor=" + WithoutSpaces(descriptorHex) + "\n\n" + "P: " + node +
        "\nN: hidraw" + std::to_string(n) + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/hidraw" +
        std::to_string(n) + "\nA: dev=246:" + std::to_string(n) + "\n");
    return "/sys" + node;
  }
  void Uevent(const std::string& syspath, const char* action) {
    umockdev_testbed_uevent(testbed_, syspath.c_str(), action);
  }
  // The keyboard's end of /dev/hidraw<n>.
  int DeviceEnd(int n) {
    return umockdev_testbed_get_dev_fd(testbed_, ("/dev/hidraw" + std::to_string(n)).c_str());
  }

 private:
  bool Add(const std::string& description) {
    GError* error = nullptr;
    const bool added = umockdev_testbed_add_from_string(testbed_, description.c_str(), &error);
    if (error != nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    return added;
  }
  UMockdevTestbed* testbed_;
};

// The bytes the program wrote to a node, as the keyboard reads them.
std::vector<std::uint8_t> ReadWritten(int fd, std::size_t expected) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[256];
  pollfd ready{fd, POLLIN, 0};
  while (bytes.size() < expected && poll(&ready, 1, 10000) > 0) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

class HidrawBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheInbox().Clear();
    unsetenv("QUILLMARK_USBPORT");
    usbport_SetNotifier(&Notify);
    usbport_SetCallback(&OnInput, 0);
    const USBPORT_FILTER filter = Filter({1, 2, 3, 4, 5});
    usbport_SetFilter(&filter, 0);
  }
  void TearDown() override { usbport_Stop(0); }
  bool Start() { return usbport_Start(kWindow, kMonitorMessage, 0) != 0; }
};

TEST_F(HidrawBackendTest, CollectionsWithNumberedReportsAreInterfacesOfOneNode) {
  MockKeyboard keyboard;
  ASSERT_TRUE(keyboard.AddUsbDevice("258a", "0090"));
  keyboard.AddHidraw(0, "0003:0000258A:00000090", kNumberedDescriptor);
  ASSERT_TRUE(Start());
  const auto ids = ExpectNotifications(USBPORT_INTERFACE_OPENED, 2);
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_EQ(ids.count(2) + ids.count(3), 2u);
  EXPECT_EQ(usbport_GetVersion(0), 0x0105);

  const auto command = device::LightingPrepareCommand();
  ASSERT_EQ(usbport_Write(ids.at(2), command.data(), 8, 0), 1);
  ASSERT_EQ(usbport_Write(ids.at(3), command.data(), 8, 0), 1);
  std::vector<std::uint8_t> expected = {0x05, 0x0A, 0x03, 0x01, 0, 0, 0, 0, 0,   // report 5
                                        0x06, 0x0A, 0x03, 0x01, 0, 0, 0, 0, 0};  // report 6 ...
  expected.resize(9 + 17, 0);                                                    // ... padded to 16
  EXPECT_EQ(ReadWritten(keyboard.DeviceEnd(0), expected.size()), expected);

  const std::uint8_t report[] = {0x06, 0x0D, 0x03, 0x02, 0, 0, 0, 0, 0};
  ASSERT_EQ(write(keyboard.DeviceEnd(0), report, sizeof report), 9);
  const auto input = TheInbox().NextInput();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->reportId, 6u);
  EXPECT_EQ(input->bytes, std::vector<std::uint8_t>(report, report + 9));
}

TEST_F(HidrawBackendTest, OneNodePerInterfaceWithoutReportIds) {
  MockKeyboard keyboard;
  ASSERT_TRUE(keyboard.AddUsbDevice("258a", "0090"));
  for (int usage = 1; usage <= 5; ++usage) {
    keyboard.AddHidraw(usage, "0003:0000258A:00000090", PlainDescriptor(usage));
  }
  ASSERT_TRUE(Start());
  const auto ids = ExpectNotifications(USBPORT_INTERFACE_OPENED, 5);
  ASSERT_EQ(ids.size(), 5u);

  const auto data = device::KeyCodeMapReports(device::DefaultKeyCodeMap())[0];
  ASSERT_EQ(usbport_Write(ids.at(3), data.data(), 8, 0), 1);
  EXPECT_EQ(ReadWritten(keyboard.DeviceEnd(3), 8),
            std::vector<std::uint8_t>(data.begin(), data.end()));

  // The report arrives without an ID byte and is handed on with a 0 in front.
  const std::uint8_t report[] = {0x08, 0x2A, 0x01, 0xFE, 0, 0, 0, 0};
  ASSERT_EQ(write(keyboard.DeviceEnd(1), report, sizeof report), 8);
  const auto input = TheInbox().NextInput();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->reportId, 0u);
  EXPECT_EQ(input->bytes, (std::vector<std::uint8_t>{0x00, 0x08, 0x2A, 0x01, 0xFE, 0, 0, 0, 0}));
}

TEST_F(HidrawBackendTest, UnplugAndPlugComeFromUdev) {
  MockKeyboard keyboard;
  ASSERT_TRUE(keyboard.AddUsbDevice("258a", "0090"));
  const std::string node = keyboard.AddHidraw(0, "0003:0000258A:00000090", kNumberedDescriptor);
  ASSERT_TRUE(Start());
  const auto before = ExpectNotifications(USBPORT_INTERFACE_OPENED, 2);

  keyboard.Uevent(node, "remove");
  EXPECT_EQ(ExpectNotifications(USBPORT_INTERFACE_CLOSED, 2), before);
  const auto command = device::ResetCommand();
  EXPECT_EQ(usbport_Write(before.at(2), command.data(), 8, 0), 0);
  EXPECT_EQ(usbport_GetVersion(0), 0);

  keyboard.Uevent(node, "add");
  const auto after = ExpectNotifications(USBPORT_INTERFACE_OPENED, 2);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after.at(2), before.at(2));
  EXPECT_EQ(usbport_Write(after.at(2), command.data(), 8, 0), 1);
}

// Other devices, and a keyboard whose descriptor cannot be read, open nothing:
// the first notification is that of the keyboard added afterwards.
TEST_F(HidrawBackendTest, OnlyTheFilteredDeviceOpens) {
  MockKeyboard keyboard;
  ASSERT_TRUE(keyboard.AddUsbDevice("046d", "c31c"));
  keyboard.AddHidraw(0, "0003:0000046D:0000C31C", PlainDescriptor(2));
  keyboard.AddHidraw(1, "0003:0000258A:00000090", "06 00 FF 09 02 A1 01");  // collection left open
  ASSERT_TRUE(Start());
  const std::string good = keyboard.AddHidraw(2, "0003:0000258A:00000090", PlainDescriptor(4));
  keyboard.Uevent(good, "add");
  const auto n = TheInbox().NextNotification();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->state.dwState, USBPORT_INTERFACE_OPENED);
  EXPECT_EQ(n->state.wUsage, 4);
}

}  // namespace
}  // namespace qm::test

// umockdev works through its preload library: without it, run again with it.
int main(int argc, char** argv) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr) {
    std::string value = "libumockdev-preload.so.0";
    if (preload != nullptr && *preload != '\0') value += std::string(":") + preload;
    setenv("LD_PRELOAD", value.c_str(), 1);
    // The sanitizer runtime accepts a preloaded library ahead of it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS",
           (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("cannot run the tests again with umockdev");
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
