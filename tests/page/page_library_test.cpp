#include <dlfcn.h>

#include <algorithm>

#include "page_host.h"
#include "page_test_support.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/window/quillmark_messages.h"

namespace qm::test {
namespace {

// Records what reaches the host window besides what the page does with it.
class RecordingHost : public PageHost {
 public:
  std::vector<Received> received;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    received.push_back({msg, wParam, lParam});
    if (msg == WM_CLOSE) return 0;  // the test decides when the host goes
    return PageHost::windowProc(msg, wParam, lParam);
  }
};

class PageLibraryTest : public PageResourcesTest {
 protected:
  void SetUp() override {
    PageResourcesTest::SetUp();
    ASSERT_TRUE(agent.Create(kAgentTitle, 0, 0, QRect(0, 0, 1, 1), nullptr));
    ASSERT_TRUE(host.Create(kFrameTitle, WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr));
  }
  void TearDown() override {
    host.Close();
    host.DestroyWindow();
    agent.DestroyWindow();
    PageResourcesTest::TearDown();
  }
  int Closes() {
    ProcessPending();
    return static_cast<int>(std::count_if(host.received.begin(), host.received.end(),
                                          [](const Received& r) { return r.msg == WM_CLOSE; }));
  }
  Window* Page() { return Window::FromHandle(FindChildWindow(host.handle(), kPageTitle)); }

  RecordingWindow agent;
  RecordingHost host;
};

TEST_F(PageLibraryTest, ExportsBeforeAndAfterThePage) {
  // Loaded only: the library keeps the names and takes nothing over.
  void* library = dlopen(QM_SETTING_SO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setDevices = reinterpret_cast<PageHost::SetDevFn>(dlsym(library, "SetPreAndNextDev"));
  auto process = reinterpret_cast<PageHost::ProcessFn>(dlsym(library, "ProcessFunction"));
  ASSERT_NE(setDevices, nullptr);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(setDevices(nullptr, nullptr), 0);
  EXPECT_EQ(process(UM_DEVICE_LINK, 0, 0), 1);
  dlclose(library);

  std::string error;
  ASSERT_TRUE(host.Open(QM_SETTING_SO, error)) << error;
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(host.GetClientRect().size(), Page()->GetClientRect().size());
  EXPECT_EQ(host.setDevices(nullptr, u"Mouse"), 1);
  EXPECT_EQ(host.parentDef(WM_USER + 5, 1, 2), 1);
  EXPECT_EQ(host.process(WM_USER + 5, 0, 0), 1);
  // Plugged: taken over, nothing closes.
  EXPECT_EQ(host.process(UM_DEVICE_LINK, 1, 0), 0);
  EXPECT_EQ(Closes(), 0);
  // Unplugged: the host is asked to close, once.
  EXPECT_EQ(host.process(UM_DEVICE_LINK, 0, 0), 0);
  EXPECT_EQ(Closes(), 1);
  // The agent was asked for the firmware version.
  EXPECT_TRUE(RunUntil([&] { return !agent.Of(UM_FIRMWARE_VERSION).empty(); }));
}

TEST_F(PageLibraryTest, EscapeAndEnterNeverCloseThePage) {
  std::string error;
  ASSERT_TRUE(host.Open(QM_SETTING_SO, error)) << error;
  Window* page = Page();
  ASSERT_NE(page, nullptr);
  for (const WPARAM key : {WPARAM{keyboard::kVkEscape}, WPARAM{keyboard::kVkReturn}}) {
    const MSG down{page->handle(), WM_KEYDOWN, key, 1};
    EXPECT_NE(host.preTranslate(&down), 0) << key;
  }
  // Other keys, key releases and other windows' keys go their way.
  const MSG other{page->handle(), WM_KEYDOWN, 'A', 1};
  const MSG release{page->handle(), WM_KEYUP, keyboard::kVkEscape, 1};
  const MSG elsewhere{agent.handle(), WM_KEYDOWN, keyboard::kVkEscape, 1};
  EXPECT_EQ(host.preTranslate(&other), 0);
  EXPECT_EQ(host.preTranslate(&release), 0);
  EXPECT_EQ(host.preTranslate(&elsewhere), 0);
  // Typed on the page itself.
  page->SetFocus();
  TypeKey(*page, Qt::Key_Escape);
  TypeKey(*page, Qt::Key_Return);
  EXPECT_EQ(Closes(), 0);
  EXPECT_TRUE(page->IsWindowVisible());
}

TEST_F(PageLibraryTest, EachInitialPageInfoMakesAFreshPage) {
  void* library = dlopen(QM_SETTING_SO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  auto initial = reinterpret_cast<PageHost::InitialFn>(dlsym(library, "InitialPageInfo"));
  auto uninitial = reinterpret_cast<PageHost::UninitFn>(dlsym(library, "UnIntialPageInfo"));
  HWND previous = kNoWindow;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(initial(host.handle()), 1);
    const HWND page = FindChildWindow(host.handle(), kPageTitle);
    ASSERT_NE(page, kNoWindow);
    EXPECT_NE(page, previous);
    previous = page;
    EXPECT_EQ(uninitial(), host.handle());
    EXPECT_EQ(FindChildWindow(host.handle(), kPageTitle), kNoWindow);
  }
  // Without a page the host is still let go, and nothing else happens.
  EXPECT_EQ(uninitial(), kNoWindow);
  dlclose(library);
}

}  // namespace
}  // namespace qm::test
