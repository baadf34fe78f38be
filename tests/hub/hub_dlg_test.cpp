// The frame with test page libraries: the first device, loading and
// switching page libraries, the messages it hands on, keys, closing.
#include <dlfcn.h>

#include <QTest>
#include <QWidget>
#include <algorithm>

#include "hub_fixture.h"
#include "platform/window/quillmark_messages.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// plugA and plugB are the plug states of installed devices A and B, and `remembered` is the device
// name stored from the last exit.
struct FirstDeviceCase {
  const char* what;
  int plugA, plugB;
  std::u16string remembered;
  std::string shown;  // empty: the warning, then the frame closes
};

class FirstDevice : public HubFixture, public ::testing::WithParamInterface<FirstDeviceCase> {};

// The empty and non-empty branches of `shown` separate the no-device path from the normal start.
TEST_P(FirstDevice, IsChosenFromTheRememberedDeviceAndThePluggedOnes) {
  const FirstDeviceCase& c = GetParam();
  Install("A", c.plugA);
  Install("B", c.plugB);
  Remember(c.remembered);
  Start();
  if (c.shown.empty()) {
    EXPECT_TRUE(warningShown);
    EXPECT_TRUE(Calls("InitialPageInfo").empty());
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_TRUE(RunUntilClosed());
  } else {
    EXPECT_FALSE(warningShown);
    EXPECT_EQ(Calls("InitialPageInfo"), Lines{c.shown + " InitialPageInfo"});
    EXPECT_TRUE(frame->IsWindowVisible());
  }
}

// These cases show that a remembered device that is unplugged gives way to the next plugged one,
// or to the previous one if none follows. A lowercase "b" does not match B, so A is chosen. With
// no usable memory, the first plugged device is shown.
INSTANTIATE_TEST_SUITE_P(
    Hub, FirstDevice,
    ::testing::Values(FirstDeviceCase{"remembered unplugged, next plugged", 0, 1, u"A", "B"},
                      FirstDeviceCase{"remembered unplugged, previous plugged", 1, 0, u"B", "A"},
                      FirstDeviceCase{"remembered plugged after a plugged one", 1, 1, u"B", "B"},
                      FirstDeviceCase{"remembered not installed", 0, 1, u"Gone", "B"},
                      FirstDeviceCase{"remembered in other letter case", 1, 1, u"b", "A"},
                      FirstDeviceCase{"nothing remembered", 1, 1, u"", "A"},
                      FirstDeviceCase{"none plugged", 0, 0, u"A", ""}),
    [](const auto& test) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character becomes an underscore.
      std::string name = test.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name;
    });

TEST_F(HubFixture, NoDeviceInstalledShowsTheWarningAndCloses) {
  Start();
  EXPECT_TRUE(warningShown);
  EXPECT_TRUE(RunUntilClosed());
}

TEST_F(HubFixture, DevicePathLoadsWithAndWithoutTrailingSlash) {
  // The fourth argument adds a trailing path piece. Both devices must load, and the library folder
  // must end in exactly one slash either way.
  Install("A", 1, "all", "/");
  Install("B", 1, "all", "");
  Remember(u"A");
  Start();
  // An lParam of 1 steps to the next device and -1 steps to the previous one.
  Post(UM_SHOW_DEVICE, 0, 1);
  EXPECT_EQ(Calls("InitialPageInfo"), (Lines{"A InitialPageInfo", "B InitialPageInfo"}));
  EXPECT_EQ(frame->libraryFolder(), DeviceFolder("B") + "/");
}

TEST_F(HubFixture, SwitchingTwiceLeavesOneLibraryLoadedAndTellsTheNeighbours) {
  Install("A", 1);
  Install("B", 1);
  Start();
  Post(UM_SHOW_DEVICE, 0, 1);
  Post(UM_SHOW_DEVICE, 0, static_cast<LPARAM>(-1));
  Lines lifecycle;
  // Key and Process lines are dropped so only load, start, neighbour and stop calls remain.
  for (const std::string& line : Calls()) {
    if (line.find("key") == std::string::npos && line.find("Process") == std::string::npos) {
      lifecycle.push_back(line);
    }
  }
  // Each switch stops the old page and unloads it before the next one loads. SetPreAndNextDev
  // names the previous and next devices around a bar, empty where there is none.
  EXPECT_EQ(lifecycle, (Lines{"A load", "A InitialPageInfo", "A SetPreAndNextDev |B",
                              "A UnIntialPageInfo", "A unload", "B load", "B InitialPageInfo",
                              "B SetPreAndNextDev A|", "B UnIntialPageInfo", "B unload", "A load",
                              "A InitialPageInfo", "A SetPreAndNextDev |B"}));
  EXPECT_EQ(frame->devices().current(), 0);
}

TEST_F(HubFixture, NoNextDeviceShowsTheWarningAndCloses) {
  Install("A", 1);
  Install("B", 1);
  Remember(u"B");
  Start();
  // B is the last device, so stepping forward finds nothing. The page is stopped once and the
  // warning is shown before the frame closes.
  Post(UM_SHOW_DEVICE, 0, 1);
  EXPECT_TRUE(warningShown);
  EXPECT_TRUE(RunUntilClosed());
  EXPECT_EQ(Calls("UnIntialPageInfo"), Lines{"B UnIntialPageInfo"});
}

TEST_F(HubFixture, ClosingStopsThePageOnceAndRemembersTheDevice) {
  Install("A", 1);
  Install("B", 1);
  Remember(u"B");
  Start();
  frame->PostMessage(WM_CLOSE);
  ASSERT_TRUE(RunUntilClosed());
  // Destroying the frame is what records the unload that the checks below look for.
  frame.reset();
  EXPECT_EQ(Calls("UnIntialPageInfo"), Lines{"B UnIntialPageInfo"});
  // 16 is the value of WM_CLOSE: the page is told of the close with both parameters 0.
  EXPECT_EQ(Calls("ProcessParentDef").front(), "B ProcessParentDef 16 0 0");
  EXPECT_EQ(Calls("unload"), Lines{"B unload"});
  EXPECT_EQ(UserKey().GetString(u"ExitDeviceName"), u"B");
}

TEST_F(HubFixture, MessagesAreHandedToThePageByTheirRange) {
  Install("A", 1);
  Start();
  ClearCalls();
  // 0x0399 is expected at ProcessParentDef and 0x0500 at ProcessFunction. WM_USER, between them,
  // reaches neither.
  frame->SendMessage(0x0399, 1, 2);
  frame->SendMessage(WM_USER, 3, 4);
  frame->SendMessage(0x0500, 5, 6);
  EXPECT_EQ(Calls(), (Lines{"A ProcessParentDef 921 1 2", "A ProcessFunction 1280 5 6"}));
}

TEST_F(HubFixture, EscapeAndEnterNeverEndTheFrameAndThePageSeesKeysFirst) {
  // 66 is B's key code, so the test page keeps B and no "A key 66" line follows.
  setenv("QM_TEST_PAGE_CONSUME", "66", 1);  // the page takes B itself
  Install("A", 1);
  Start();
  Window* page = Window::FromHandle(FindChildWindow(frame->handle(), kPageTitle));
  ASSERT_NE(page, nullptr);
  ClearCalls();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_A, Qt::Key_B}) {
    QTest::keyPress(page->widget(), key);
  }
  ProcessPending();
  EXPECT_TRUE(frame->exists());
  // Each key first reaches DllPreTranslateMessage with its code: 27 for Escape, 13 for Return, 65
  // for A and 66 for B. Only A is then delivered as a key, and the frame survives Escape and
  // Return.
  EXPECT_EQ(Calls(),
            (Lines{"A DllPreTranslateMessage 27", "A DllPreTranslateMessage 13",
                   "A DllPreTranslateMessage 65", "A key 65", "A DllPreTranslateMessage 66"}));
}

struct LinkCase {
  const char* what;
  // pageAnswer is what the test page returns from ProcessFunction, and plugGiven is the lParam the
  // page is expected to receive.
  const char* pageAnswer;
  std::optional<std::uint32_t> devicePlug;  // DevicePlug of the device's own key
  WPARAM wParam;
  LPARAM plugGiven;
  bool closes;
};

class DeviceLink : public HubFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(DeviceLink, IsHandedToThePageWhichMayLeaveTheCloseToTheFrame) {
  const LinkCase& c = GetParam();
  setenv("QM_TEST_PAGE_ANSWER", c.pageAnswer, 1);
  Install("A", 1);
  if (c.devicePlug) UserKey(u"A").SetDword(u"DevicePlug", *c.devicePlug);
  Start();
  ClearCalls();
  Post(UM_DEVICE_LINK, c.wParam, 0);
  // 21505 is the message the device link reaches the page as, carrying the posted wParam and the
  // plug value.
  const std::string expected =
      "A ProcessFunction 21505 " + std::to_string(c.wParam) + " " + std::to_string(c.plugGiven);
  EXPECT_EQ(Calls("ProcessFunction"), Lines{expected});
  if (c.closes) {
    EXPECT_TRUE(RunUntilClosed());
  } else {
    ProcessPending();
    EXPECT_TRUE(frame->exists());
  }
}

// With answer 0 the frame stays open. With answer 1 it closes when DevicePlug reads 0 or is
// missing, and it stays when DevicePlug reads 1 and the link's wParam is 1.
INSTANTIATE_TEST_SUITE_P(
    Hub, DeviceLink,
    ::testing::Values(LinkCase{"page_takes_it_over", "0", std::nullopt, 0, 0, false},
                      LinkCase{"page_leaves_it_device_gone", "1", 0u, 0, 0, true},
                      LinkCase{"page_leaves_it_no_key", "1", std::nullopt, 0, 0, true},
                      LinkCase{"page_leaves_it_device_plugged", "1", 1u, 1, 1, false}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(HubFixture, DeviceLinkReloadsTheDevicesForTheNeighbourNames) {
  Install("A", 1);
  Start();
  // C is installed after the start, so it can be named only if the device link rereads the
  // installed devices.
  Install("C", 1);
  ClearCalls();
  Post(UM_DEVICE_LINK, 1, 0);
  EXPECT_EQ(Calls("SetPreAndNextDev"), Lines{"A SetPreAndNextDev |C"});
  EXPECT_EQ(frame->devices().devices().size(), 2u);
}

TEST_F(HubFixture, APageWithOnlyInitialPageInfoIsShownAndNeverToldMore) {
  Install("A", 1, "initial");
  Install("B", 1);
  Start();
  // This page exports only InitialPageInfo. The 0x0500 message and the device link never reach it,
  // and leaving it unloads it with no stop call.
  frame->SendMessage(0x0500, 0, 0);
  Post(UM_DEVICE_LINK, 1, 0);
  Post(UM_SHOW_DEVICE, 0, 1);
  EXPECT_EQ(Calls(), (Lines{"A load", "A InitialPageInfo", "A unload", "B load",
                            "B InitialPageInfo", "B SetPreAndNextDev A|"}));
}

TEST_F(HubFixture, APageWithQt400ExitStaysLoadedForGood) {
  Install("A", 1, "resident");
  Install("B", 1);
  Start();
  Post(UM_SHOW_DEVICE, 0, 1);
  Post(UM_SHOW_DEVICE, 0, static_cast<LPARAM>(-1));
  // A is loaded once only: it is still loaded when shown again, and only B is unloaded.
  EXPECT_EQ(Calls("load"), (Lines{"A load", "B load"}));
  EXPECT_EQ(Calls("unload"), Lines{"B unload"});
  EXPECT_EQ(Calls("InitialPageInfo"),
            (Lines{"A InitialPageInfo", "B InitialPageInfo", "A InitialPageInfo"}));
  const std::string path = DeviceFolder("A") + "/Setting.so";
  frame.reset();
  // RTLD_NOLOAD returns a handle only if the library is already in the process, even after the
  // frame is gone. The dlclose releases the reference this check took.
  void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr);
  if (still != nullptr) dlclose(still);
}

class DebugMode : public HubFixture {
 protected:
  // A frame folder with the skin's debug settings and its own page library.
  void WriteFrameSkin(const std::string& debug, const std::string& name) {
    // The frame folder gets a copy of the "all" test page, so the frame's own page can be told
    // apart in the call lines.
    frameFolder = dir.folder() + "frame/";
    std::filesystem::create_directories(frameFolder);
    std::filesystem::copy_file(std::string(QM_TEST_PAGES) + "all/Setting.so",
                               frameFolder + "Setting.so");
    std::ofstream(frameFolder + "FrameSkins.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FRAMESKINS><DEBUG><DEBUG>" << debug
        << "</DEBUG><DEBUG_NAME>" << name << "</DEBUG_NAME></DEBUG></FRAMESKINS>\n";
  }
};

// Debug mode with a name that matches no installed device still shows the frame folder's page,
// with no warning, even though A is unplugged.
TEST_F(DebugMode, OnShowsTheFrameFolderPageEvenForADeviceNotInstalled) {
  WriteFrameSkin("1", "Missing");
  Install("A", 0);
  Start();
  EXPECT_FALSE(warningShown);
  EXPECT_EQ(Calls("InitialPageInfo"), Lines{"frame InitialPageInfo"});
  EXPECT_EQ(frame->devices().current(), 0);
}

TEST_F(DebugMode, OnTakesTheDebugDevicePageFromTheFrameFolderWheneverItIsShown) {
  WriteFrameSkin("1", "B");
  Install("A", 1);
  Install("B", 1);
  Start();
  // The debug name B makes B the first device shown. Every time B is shown, its page comes from
  // the frame folder, while A keeps its own page.
  EXPECT_EQ(frame->devices().current(), 1);
  Post(UM_SHOW_DEVICE, 0, static_cast<LPARAM>(-1));
  Post(UM_SHOW_DEVICE, 0, 1);
  EXPECT_EQ(Calls("InitialPageInfo"),
            (Lines{"frame InitialPageInfo", "A InitialPageInfo", "frame InitialPageInfo"}));
}

// With the flag 0 the name B is ignored, and A's own page is shown.
TEST_F(DebugMode, OffIgnoresTheDebugName) {
  WriteFrameSkin("0", "B");
  Install("A", 1);
  Install("B", 1);
  Start();
  EXPECT_EQ(Calls("InitialPageInfo"), Lines{"A InitialPageInfo"});
}

TEST_F(HubFixture, FrameTakesItsOutlineAndSizeFromTheMask) {
  Install("A", 1);
  Start();
  const QRegion outline = frame->GetWindowRgn();
  const QSize size = frame->skin().size;
  ASSERT_FALSE(outline.isEmpty());
  EXPECT_EQ(frame->GetWindowRect().size(), size);
  // The mask's white corners fall outside the outline, while the middle stays inside it. The
  // window size follows the skin size.
  EXPECT_FALSE(outline.contains(QPoint(0, 0)));  // a white corner
  EXPECT_FALSE(outline.contains(QPoint(size.width() - 1, size.height() - 1)));
  EXPECT_TRUE(outline.contains(QPoint(size.width() / 2, size.height() / 2)));
  EXPECT_EQ(frame->GetWindowText(), u"Quillmark");
}

TEST_F(HubFixture, MissingFrameSkinKeepsTheTemplateSizeAndNoOutline) {
  // With no FrameSkins.xml, the frame keeps its template size, gets no outline region, and debug
  // mode is off.
  frameFolder = dir.folder() + "devices/";  // no FrameSkins.xml there
  Install("A", 1);
  Start();
  EXPECT_TRUE(frame->GetWindowRgn().isEmpty());
  EXPECT_EQ(frame->GetWindowRect().size(), CHubDlg::TemplateSize());
  EXPECT_FALSE(frame->skin().debug);
}

}  // namespace
}  // namespace qm::test
