// The single-key page with the real KBHook.so, on a private X server whose
// keyboard and mouse are driven with XTest as a person's would be.
#include <linux/input-event-codes.h>

#include <filesystem>

#include "assign_test_support.h"
#include "keypage/key_catalogue.h"
#include "xtest_server.h"

namespace qm::test {
namespace {

class RealHookTest : public AssignTest {
 protected:
  void SetUp() override {
    server = std::make_unique<XTestServer>();
    if (!server->ready()) GTEST_SKIP() << "no private X server could be started";
    setenv("DISPLAY", server->display().c_str(), 1);
    Build(false);
    std::filesystem::create_symlink(QM_KBHOOK_PATH, library->path() / "KBHook.so");
    // The dialog loads the hook library as it is created: again, with it.
    dialog = std::make_unique<CKeyAssignmentDlg>(resources);
    ASSERT_TRUE(dialog->Create(&page, &page));
  }
  void TearDown() override {
    AssignTest::TearDown();
    unsetenv("DISPLAY");
  }
  void Tap(unsigned evdev) {
    server->Key(evdev, true);
    server->Key(evdev, false);
  }

  std::unique_ptr<XTestServer> server;
};

TEST_F(RealHookTest, AKeyPressedOnTheKeyboardIsAssignedAndTheClickOnOkIsNot) {
  ButtonInfo record{};
  Open(record);
  Tap(KEY_B);
  ASSERT_TRUE(RunUntil([&] { return dialog->KeyButton().GetCaption() == u"B"; }));
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0x05);

  // The hook reports mouse buttons too; the click that reaches OK is no key.
  server->Button(1, true);
  server->Button(1, false);
  Tap(KEY_VOLUMEUP);
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"B");
  Click(dialog->OkButton());
  EXPECT_EQ(record.bySelFunc, kKindKeyboard);
  EXPECT_EQ(record.byBtnFun, 0x1D1);
  EXPECT_EQ(record.byKeyNumber, 0x05);

  // After OK the desktop's keys no longer reach the dialog.
  dialog->ShowWindow(true);
  Tap(KEY_C);
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"B");
}

}  // namespace
}  // namespace qm::test
