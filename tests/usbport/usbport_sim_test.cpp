// The library against a running simulated keyboard, through its exported
// functions, as the agent uses it.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "agent/protocol/device_reports.h"
#include "kbsim_process.h"
#include "temp_dir.h"
#include "usbport/usbport.h"
#include "usbport_inbox.h"

namespace qm::test {
namespace {

// A last line with no trailing newline is still checked, and empty text counts 0.
std::size_t CountLines(const std::string& text, const std::string& prefix) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (text.compare(at, prefix.size(), prefix) == 0) ++count;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return count;
}

// Each test points the library at its own simulator socket, installs the inbox's notifier and
// input callback, and filters usages 1 to 5 on page 0xFF00.
class UsbportSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheInbox().Clear();
    // Start reads this on each call, as the failing-start test shows by changing it between calls.
    setenv("QUILLMARK_USBPORT", ("sim:" + socket).c_str(), 1);
    usbport_SetNotifier(&Notify);
    const USBPORT_FILTER filter = Filter({1, 2, 3, 4, 5});
    usbport_SetFilter(&filter, 0);
    usbport_SetCallback(&OnInput, 0);
  }
  void TearDown() override {
    usbport_Stop(0);
    usbport_SetCallback(nullptr, 0);
    unsetenv("QUILLMARK_USBPORT");
  }

  // Returns device ids keyed by usage, so ids[2] is the id of the usage-2 interface.
  std::map<std::uint16_t, std::uint16_t> Expect(std::uint32_t state, int count) {
    return ExpectNotifications(state, count);
  }

  bool Start() { return usbport_Start(kWindow, kMonitorMessage, 0) != 0; }

  // dir must stay declared before socket and log: members are initialised in declaration order,
  // and both paths come from dir.
  TempDir dir;
  std::string socket = dir.file("kb.sock");
  std::string log = dir.file("kb.log");
};

TEST_F(UsbportSimTest, APluggedKeyboardArrivesAsFiveInterfaces) {
  // The version passed with --fw is what usbport_GetVersion reports once the keyboard is attached.
  KbsimProcess sim(socket, log, {"--fw", "0x0105"});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  std::vector<std::uint16_t> usages;
  for (int i = 0; i < 5; ++i) {
    const auto n = TheInbox().NextNotification();
    ASSERT_TRUE(n);
    usages.push_back(n->state.wUsage);
  }
  // The five opens arrive in usage order, one per filtered usage.
  EXPECT_EQ(usages, (std::vector<std::uint16_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(usbport_GetVersion(0), 0x0105);
}

TEST_F(UsbportSimTest, WritesReachTheKeyboard) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  auto ids = Expect(USBPORT_INTERFACE_OPENED, 5);
  ASSERT_EQ(ids.size(), 5u);
  const auto command = device::LightingPrepareCommand();
  const auto data = device::KeyCodeMapReports(device::DefaultKeyCodeMap())[0];
  // A return of 1 means the write was accepted and reached the simulator, whose log has one
  // "u<usage>" line of hex bytes per write.
  EXPECT_EQ(usbport_Write(ids[2], command.data(), 8, 0), 1);
  EXPECT_EQ(usbport_Write(ids[3], data.data(), 8, 0), 1);
  EXPECT_EQ(ReadBytes(log),
            "u2 0a 03 01 00 00 00 00 00\n"
            "u3 0b 01 00 29 00 3a 3b 3c\n"
            "# out of order: key code chunk 1 without its command\n");

  // One past the largest issued id, so no interface has it.
  std::uint16_t unknown = 1;
  for (const auto& [usage, id] : ids) unknown = std::max<std::uint16_t>(unknown, id + 1);
  // An unknown id, id 0, a null buffer and 65 bytes are each refused with 0, and the log still
  // holds only the two earlier writes.
  EXPECT_EQ(usbport_Write(unknown, command.data(), 8, 0), 0);
  EXPECT_EQ(usbport_Write(0, command.data(), 8, 0), 0);
  EXPECT_EQ(usbport_Write(ids[2], nullptr, 8, 0), 0);
  const std::vector<std::uint8_t> tooLong(65, 0x0A);
  EXPECT_EQ(usbport_Write(ids[2], tooLong.data(), 65, 0), 0);
  EXPECT_EQ(CountLines(ReadBytes(log), "u"), 2u);
}

TEST_F(UsbportSimTest, UnplugClosesEveryInterfaceAndPlugOpensThemAnew) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  const auto before = Expect(USBPORT_INTERFACE_OPENED, 5);

  ASSERT_EQ(sim.Control({"unplug"}).status, 0);
  // The closes carry the same usage-to-id map as the opens, and the version falls back to 0.
  EXPECT_EQ(Expect(USBPORT_INTERFACE_CLOSED, 5), before);
  EXPECT_EQ(usbport_GetVersion(0), 0);
  const auto command = device::ResetCommand();
  EXPECT_EQ(usbport_Write(before.at(2), command.data(), 8, 0), 0);

  ASSERT_EQ(sim.Control({"plug"}).status, 0);
  const auto after = Expect(USBPORT_INTERFACE_OPENED, 5);
  ASSERT_EQ(after.size(), 5u);
  // Ids are not reused at once, so a write to a pre-unplug id cannot reach the replugged
  // interface.
  EXPECT_NE(after.at(2), before.at(2)) << "an old id must not reach the new interface";
  EXPECT_EQ(usbport_Write(after.at(2), command.data(), 8, 0), 1);
  // The write refused while unplugged left no line, so only the new write is logged.
  EXPECT_EQ(ReadBytes(log), "u2 0a 0f 00 00 00 00 00 00\n");
}

TEST_F(UsbportSimTest, InputReportsReachTheCallback) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  Expect(USBPORT_INTERFACE_OPENED, 5);
  ASSERT_EQ(sim.Control({"input", "08", "2a", "01", "fe", "00", "00", "00", "00", "00"}).status, 0);
  const auto input = TheInbox().NextInput();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->reportId, 0x08u);
  EXPECT_EQ(input->bytes, (std::vector<std::uint8_t>{0x08, 0x2A, 0x01, 0xFE, 0, 0, 0, 0, 0}));
}

TEST_F(UsbportSimTest, OnlyTheFilteredInterfacesOpen) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  const USBPORT_FILTER filter = Filter({2, 4});
  // Replaces SetUp's filter before Start, so only usages 2 and 4 open.
  usbport_SetFilter(&filter, 0);
  ASSERT_TRUE(Start());
  const auto opened = Expect(USBPORT_INTERFACE_OPENED, 2);
  EXPECT_EQ(opened.count(2) + opened.count(4), 2u);
  // The two closes come next: nothing else was opened in between.
  ASSERT_EQ(sim.Control({"unplug"}).status, 0);
  EXPECT_EQ(Expect(USBPORT_INTERFACE_CLOSED, 2), opened);
}

TEST_F(UsbportSimTest, StartFailsWithoutAKeyboardToTalkTo) {
  // Start fails with no simulator listening, then with an unrecognised backend string, then with
  // no notifier, and succeeds once all three are in place.
  EXPECT_FALSE(Start()) << "no simulator on the socket";
  setenv("QUILLMARK_USBPORT", "usb-over-carrier-pigeon", 1);
  EXPECT_FALSE(Start());
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  setenv("QUILLMARK_USBPORT", ("sim:" + socket).c_str(), 1);
  usbport_SetNotifier(nullptr);
  EXPECT_FALSE(Start()) << "no way to tell the window";
  usbport_SetNotifier(&Notify);
  EXPECT_TRUE(Start());
}

TEST_F(UsbportSimTest, ASimulatorThatGoesAwayTakesItsKeyboardWithIt) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  const auto opened = Expect(USBPORT_INTERFACE_OPENED, 5);
  // The simulator process ending counts as an unplug: the same five ids close.
  EXPECT_EQ(sim.Terminate(), 0);
  EXPECT_EQ(Expect(USBPORT_INTERFACE_CLOSED, 5), opened);
  const auto command = device::ResetCommand();
  EXPECT_EQ(usbport_Write(opened.at(2), command.data(), 8, 0), 0);
}

TEST_F(UsbportSimTest, StopClosesQuietlyAndStartOpensAgain) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  const auto first = Expect(USBPORT_INTERFACE_OPENED, 5);
  // After Stop, old ids are refused and the version reads 0 at once, with no close notifications.
  usbport_Stop(0);
  const auto command = device::ResetCommand();
  EXPECT_EQ(usbport_Write(first.at(2), command.data(), 8, 0), 0);
  EXPECT_EQ(usbport_GetVersion(0), 0);
  // Had Stop notified the closes, they would come before these.
  ASSERT_TRUE(Start());
  Expect(USBPORT_INTERFACE_OPENED, 5);
}

// The keyboard leaves while reports are being written: every write returns,
// and exactly the accepted ones reached the keyboard.
TEST_F(UsbportSimTest, WritesRacingAnUnplugAllReturn) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(Start());
  const std::uint16_t id = Expect(USBPORT_INTERFACE_OPENED, 5).at(2);
  std::atomic<int> accepted{0};
  std::atomic<bool> rejected{false};
  std::thread writer([&] {
    const auto command = device::LightingPrepareCommand();
    // Writes until the unplug turns them away (bounded, should it never).
    for (int i = 0; i < 200000 && !rejected; ++i) {
      if (usbport_Write(id, command.data(), 8, 0) != 0) {
        ++accepted;
      } else {
        rejected = true;
      }
    }
  });
  while (accepted < 20) std::this_thread::yield();
  ASSERT_EQ(sim.Control({"unplug"}).status, 0);
  writer.join();
  EXPECT_TRUE(rejected);
  // Each accepted write is in the log and the refused one is not.
  EXPECT_EQ(CountLines(ReadBytes(log), "u2 "), static_cast<std::size_t>(accepted.load()));
  Expect(USBPORT_INTERFACE_CLOSED, 5);
}

// Without QUILLMARK_USBPORT the library watches hidraw through udev; with no
// keyboard attached it runs, reports nothing and stops without hanging.
TEST_F(UsbportSimTest, HidrawWatchRunsWithoutAKeyboard) {
  // With the variable unset, Start uses the hidraw path; nothing opens, so id 1 is refused and no
  // notification arrives.
  unsetenv("QUILLMARK_USBPORT");
  ASSERT_TRUE(Start());
  EXPECT_EQ(usbport_GetVersion(0), 0);
  const auto command = device::ResetCommand();
  EXPECT_EQ(usbport_Write(1, command.data(), 8, 0), 0);
  usbport_Stop(0);
  EXPECT_FALSE(TheInbox().HasNotifications());
}

}  // namespace
}  // namespace qm::test
