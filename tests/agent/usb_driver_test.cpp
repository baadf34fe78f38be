// The device link against a simulated keyboard: the interface list, the
// notifications to the event window, writes to the right interface and the
// input reports the callback posts.
#include "agent/usb_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window/quillmark_messages.h"
#include "sim_keyboard_fixture.h"

namespace qm::test {
namespace {

class UsbDriverTest : public SimKeyboardTest {
 protected:
  void SetUp() override {
    SimKeyboardTest::SetUp();
    // The event window has to exist before SetEventWindow, and that call comes before OpenLink, so
    // that every interface notice reaches this window.
    ASSERT_TRUE(events_.Create(u"", WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr));
    ASSERT_TRUE(link_.CreateLinkWindow());
    link_.SetEventWindow(events_.handle());
  }

  // Posts build up over the whole test, so the counts awaited later are running totals: 5 after
  // opening, 6 after the unplug, and 6+5 = 11 after the replug.
  std::vector<Received> LinkPosts() const {
    std::vector<Received> posts;
    for (const Received& r : events_.Posted()) {
      if (r.msg == UM_DEVICE_LINK) posts.push_back(r);
    }
    return posts;
  }
  bool WaitForLinkPosts(std::size_t count) {
    return RunUntil([&] { return LinkPosts().size() >= count; });
  }
  std::vector<std::uint16_t> ListedUsages() const {
    std::vector<std::uint16_t> usages;
    // Usages come out in list order, which lets a test compare the whole list against 1 to 5.
    for (const DEVICE_STATE& entry : link_.state().interfaces()) usages.push_back(entry.wUsage);
    return usages;
  }

  RecordingWindow events_;
  CUSBDriver link_;
};

// Both notices carry wParam 0; an lParam of 1 marks the keyboard as available and 0 as
// unavailable.
const Received kAvailable{UM_DEVICE_LINK, 0, 1};
const Received kUnavailable{UM_DEVICE_LINK, 0, 0};

TEST_F(UsbDriverTest, EveryOpenedInterfaceIsListedAndAnnounced) {
  ASSERT_TRUE(link_.OpenLink());
  ASSERT_TRUE(WaitForLinkPosts(5));
  EXPECT_EQ(LinkPosts(), std::vector<Received>(5, kAvailable));
  // The simulator offers five interfaces with usages 1 to 5, and each one opened is listed and
  // announced once.
  EXPECT_EQ(ListedUsages(), (std::vector<std::uint16_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(link_.IsLinkActive());
}

TEST_F(UsbDriverTest, UnplugIsAnnouncedOnceAndReplugUsesTheNewIds) {
  ASSERT_TRUE(link_.OpenLink());
  ASSERT_TRUE(WaitForLinkPosts(5));
  const std::uint16_t before = link_.FindInterface(2);

  ASSERT_EQ(sim().Control({"unplug"}).status, 0);
  ASSERT_TRUE(WaitForLinkPosts(6));
  // Handling whatever is still pending means that a count of exactly 6 shows that only one
  // unavailable notice was posted for all five interfaces.
  ProcessPending();
  EXPECT_EQ(LinkPosts().size(), 6u) << "the keyboard is gone once, with its last interface";
  EXPECT_EQ(LinkPosts().back(), kUnavailable);
  EXPECT_FALSE(link_.IsLinkActive());
  EXPECT_TRUE(ListedUsages().empty());

  ASSERT_EQ(sim().Control({"plug"}).status, 0);
  ASSERT_TRUE(WaitForLinkPosts(11));
  EXPECT_TRUE(link_.IsLinkActive());
  // Usage 2 gets a different id after the replug, and the write below still reaches the keyboard
  // through the new id.
  EXPECT_NE(link_.FindInterface(2), before);
  ASSERT_TRUE(link_.WriteReport(2, device::LightingPrepareCommand()));
  ASSERT_TRUE(WaitForReports(1));
  // Each log line is "u", the usage, then the report bytes in hex.
  EXPECT_EQ(LogLines().front(), "u2 0a 03 01 00 00 00 00 00");
}

TEST_F(UsbDriverTest, ReportsGoToTheInterfaceOfTheirUsage) {
  ASSERT_TRUE(link_.OpenLink());
  ASSERT_TRUE(WaitForLinkPosts(5));
  device::Report data{0x0B, 1, 0, 0x29, 0, 0x3A, 0x3B, 0x3C};
  // Raw report bytes reach usage 3 unchanged, and the log keeps the order of the writes.
  EXPECT_TRUE(link_.WriteReport(3, data));
  EXPECT_TRUE(link_.WriteReport(2, device::ResetCommand()));
  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"u3 0b 01 00 29 00 3a 3b 3c", "u2 0a 0f 00 00 00 00 00 00"}));
}

TEST_F(UsbDriverTest, WithoutASimulatorTheLinkStaysInactive) {
  // The simulator keeps running, but the device variable now names a socket that does not exist,
  // so opening, ensuring and writing all fail.
  setenv("QUILLMARK_USBPORT", ("sim:" + SocketPath() + ".missing").c_str(), 1);
  EXPECT_FALSE(link_.OpenLink());
  EXPECT_FALSE(link_.EnsureLink());
  EXPECT_FALSE(link_.WriteReport(2, device::ResetCommand())) << "nothing to write to";
}

TEST_F(UsbDriverTest, ResetLinkOpensTheLinkAgain) {
  ASSERT_TRUE(link_.OpenLink());
  ASSERT_TRUE(WaitForLinkPosts(5));
  link_.ResetLink();
  EXPECT_TRUE(link_.IsLinkActive());
  // The interfaces are announced again and replace their entries silently.
  ASSERT_TRUE(RunUntil([] { return usbport_GetVersion(0) == 0x0105; }));
  ProcessPending();
  // After the reset the count is still 5, so the interfaces opened again post no new notices.
  EXPECT_EQ(LinkPosts().size(), 5u);
  EXPECT_EQ(ListedUsages(), (std::vector<std::uint16_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(link_.WriteReport(2, device::ResetCommand()));
  ASSERT_TRUE(WaitForReports(1));
}

TEST_F(UsbDriverTest, InputReportsArePostedToTheEventWindowAndThePage) {
  RecordingWindow frame, page;
  ASSERT_TRUE(frame.Create(kFrameTitle, WS_POPUP, 0, QRect(0, 0, 10, 10), nullptr));
  // The page is a child window of the frame, and both use the fixed titles kFrameTitle and
  // kPageTitle.
  ASSERT_TRUE(page.Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 10, 10), &frame));
  ASSERT_TRUE(link_.OpenLink());
  ASSERT_TRUE(WaitForLinkPosts(5));

  // Two input reports are sent; the test expects the first to reach the event window and the
  // second to toggle the page.
  ASSERT_EQ(sim().Control({"input", "08", "2a", "01", "fe"}).status, 0);
  ASSERT_EQ(sim().Control({"input", "08", "fe", "06", "00"}).status, 0);
  auto events = [&] {
    std::vector<Received> out;
    for (const Received& r : events_.Posted()) {
      if (r.msg == UM_DEVICE_EVENT) out.push_back(r);
    }
    return out;
  };
  ASSERT_TRUE(RunUntil([&] { return !events().empty() && !page.Posted().empty(); }));
  ProcessPending();
  // The first report's bytes 2a 01 appear as lParam 0x0001002A, low byte first, and its fe appears
  // as wParam. The second report adds no event post.
  EXPECT_EQ(events(), (std::vector<Received>{{UM_DEVICE_EVENT, 0xFE, 0x0001002A}}));
  EXPECT_EQ(page.Posted(), (std::vector<Received>{{UM_DEVICE_TOGGLE, 1, 0}}));
}

}  // namespace
}  // namespace qm::test
