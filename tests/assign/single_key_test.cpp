/*
 * Tests the single-key page of the key assignment dialog. The first test drives
 * SingleKeyCapture::Take directly with hook messages. The AssignTest tests open the dialog on a
 * ButtonInfo record, feed it hook messages through Hook and click its buttons, then check the
 * working copy, the record, the messages the page got and the hook calls. HookCalls returns the
 * hook calls as one space-separated string, and ClearHookCalls empties it between steps. The
 * record changes only when OK is clicked: Cancel leaves it as it was, and the next Open starts
 * again from the record.
 */
#include <cstring>

#include "assign_test_support.h"
#include "keypage/assign/single_key_capture.h"
#include "keypage/key_catalogue.h"

namespace qm::test {
namespace {

constexpr WPARAM kVkB = 'B';
constexpr WPARAM kVkC = 'C';
constexpr WPARAM kVkControl = 0x11;
// The lParam's 0x80 bit marks a release. The table shows that the low bit, set for extended keys,
// does not change this, so 0x81 is still a release.
constexpr LPARAM kPress = 0;
constexpr LPARAM kRelease = 0x80;

TEST(SingleKeyCapture, WhichHookMessagesAssignAKey) {
  struct Case {
    const char* what;
    std::vector<std::pair<WPARAM, LPARAM>> messages;
    std::vector<int> assigned;  // the key each message assigns, -1 for none
  };
  // A press assigns its key only if that key is not already held. A repeated press before the
  // release assigns nothing, and a press after the release assigns again. The media codes and
  // mouse messages assign nothing. The last case passes 0x100 + 'B' and expects no key, so the
  // whole wParam is checked, not its low byte.
  const Case cases[] = {
      {"press then release", {{kVkB, kPress}, {kVkB, kRelease}}, {'B', -1}},
      {"a held key repeats its press", {{kVkB, kPress}, {kVkB, kPress}}, {'B', -1}},
      {"the same key again after its release",
       {{kVkB, kPress}, {kVkB, kRelease}, {kVkB, kPress}},
       {'B', -1, 'B'}},
      {"extended key flags", {{0x2E, 1}, {0x2E, 0x81}}, {0x2E, -1}},
      {"volume, track and media keys",
       {{0xAD, kPress},
        {0xAE, kPress},
        {0xAF, kPress},
        {0xB0, kPress},
        {0xB1, kPress},
        {0xB2, kPress},
        {0xB3, kPress},
        {0xCD, kPress}},
       {-1, -1, -1, -1, -1, -1, -1, -1}},
      {"mouse buttons are no keys", {{0x0201, kPress}, {0x0202, 0x81}, {0x0204, 1}}, {-1, -1, -1}},
      {"the code's low byte", {{0x100 + kVkB, kPress}}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh capture, so a key held at the end of one case cannot block the press
    // that starts the next.
    assign::SingleKeyCapture capture;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      const std::optional<std::uint8_t> vk =
          capture.Take(c.messages[i].first, c.messages[i].second);
      // A message that assigns nothing gives an empty optional, compared here as -1.
      EXPECT_EQ(vk ? int{*vk} : -1, c.assigned[i]) << "message " << i;
    }
  }
}

TEST_F(AssignTest, AnUnassignedKeyGetsTheKeyPressedOnTheKeyboard) {
  ButtonInfo record{};
  Open(record);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kSingleKeyPage);
  EXPECT_TRUE(dialog->PageButton(CKeyAssignmentDlg::kSingleKeyPage).GetCheck());
  EXPECT_FALSE(dialog->PageButton(CKeyAssignmentDlg::kMediaPage).GetCheck());
  EXPECT_TRUE(dialog->KeyButton().IsWindowVisible());
  EXPECT_FALSE(dialog->MediaButton().IsWindowVisible());
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"");
  // Opening the dialog installs the hook on the dialog's window and then enables it, in that
  // order.
  EXPECT_EQ(HookCalls(), Install() + " enable:1");

  // A press alone assigns the key: the caption and the working copy change without waiting for the
  // release.
  Hook(kVkB, kPress);
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"B");
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindKeyboard);
  EXPECT_EQ(dialog->WorkingCopy().byBtnFun, 0x1D1);
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0x05);
  // Only the working copy changes here; the record the page passed in stays zeroed until OK.
  EXPECT_EQ(record, ButtonInfo{}) << "nothing reaches the page before OK";
  Hook(kVkB, kRelease);

  // The list is cleared so that only the calls made by closing the dialog are compared.
  ClearHookCalls();
  Click(dialog->OkButton());
  EXPECT_EQ(record.bySelFunc, kKindKeyboard);
  EXPECT_EQ(record.byBtnFun, 0x1D1);
  EXPECT_EQ(record.byKeyNumber, 0x05);
  // The page gets exactly one assigned message, with wParam 465 (0x1D1, the byBtnFun written) and
  // lParam 0.
  EXPECT_EQ(page.Of(CKeyAssignmentDlg::kAssignedMessage),
            (std::vector<Received>{{CKeyAssignmentDlg::kAssignedMessage, 465, 0}}));
  // g_pageBusy is 1 while the dialog is open (see the Escape test) and is back at 0 once OK closes
  // it.
  EXPECT_EQ(g_pageBusy, 0);
  EXPECT_FALSE(dialog->IsWindowVisible());
  // Closing disables the hook before removing it.
  EXPECT_EQ(HookCalls(), "enable:0 remove");
}

TEST_F(AssignTest, TheLastKeyPressedWinsAndMediaKeysAreRefused) {
  ButtonInfo record{};
  Open(record);
  // Control is taken like any key but then overwritten by C. Mute, volume up and the mouse click
  // are refused, so C stays as the last assigned key.
  Hook(kVkControl, kPress);
  Hook(kVkC, kPress);
  Hook(0xAD, kPress);    // mute
  Hook(0xAF, kPress);    // volume up
  Hook(0x0201, kPress);  // a click on the dialog's own OK
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"C");
  // VkToKeyCode maps 'C' to 0x06, as 'B' maps to 0x05 in the test above.
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, VkToKeyCode(kVkC));
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0x06);
}

TEST_F(AssignTest, KeysReachTheDialogOnlyWhileTheSingleKeyPageIsShown) {
  ButtonInfo record{};
  Open(record);
  Click(dialog->PageButton(CKeyAssignmentDlg::kMediaPage));
  // Leaving the single-key page disables and removes the hook at once.
  EXPECT_EQ(HookCalls(), Install() + " enable:1 enable:0 remove");
  Hook(kVkB, kPress);
  // With the media page shown, a hook message assigns nothing.
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0);

  Click(dialog->PageButton(CKeyAssignmentDlg::kSingleKeyPage));
  ClearHookCalls();
  Click(dialog->CancelButton());
  // Cancel after returning to the single-key page gives the same disable-then-remove pair as OK.
  EXPECT_EQ(HookCalls(), "enable:0 remove") << "no key of the desktop reaches a hidden dialog";
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_EQ(g_pageBusy, 0);
  // A message the hook queued before it stopped changes nothing.
  Hook(kVkB, kPress);
  // The message arrives after the hook was removed, and the working copy keeps key number 0.
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0);
}

// A disabled key opens on the single-key page with an empty caption. OK with no key pressed writes
// back kKindDisabled and function 0, not the keyboard kind.
TEST_F(AssignTest, ADisabledKeyKeepsItsKindWhenNoKeyIsPressed) {
  ButtonInfo record{};
  record.bySelFunc = kKindDisabled;
  Open(record);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kSingleKeyPage);
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"");
  Click(dialog->OkButton());
  EXPECT_EQ(record.bySelFunc, kKindDisabled);
  EXPECT_EQ(record.byBtnFun, 0);
}

TEST_F(AssignTest, CancelLeavesTheKeyUntouchedAndTheNextOpeningStartsAfresh) {
  ButtonInfo record{};
  record.bySelFunc = kKindMedia;
  record.byBtnFun = static_cast<std::int32_t>(kFuncMute);
  const ButtonInfo before = record;
  Open(record);
  Click(dialog->PageButton(CKeyAssignmentDlg::kSingleKeyPage));
  Hook(kVkB, kPress);
  Click(dialog->CancelButton());
  // Cancel leaves the record equal to the copy taken before Open, even after a key was captured,
  // and sends no assigned message.
  EXPECT_EQ(record, before);
  EXPECT_TRUE(page.Of(CKeyAssignmentDlg::kAssignedMessage).empty());

  Open(record);
  // Reopening rebuilds the working copy from the record, so the key captured before Cancel is
  // gone, and the record's media kind picks the media page.
  EXPECT_EQ(dialog->WorkingCopy(), before);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kMediaPage);
}

// Reset moves to the single-key page and clears the captions. OK then writes kind 0 and function 0
// but keeps the key number, launch path, macro name and repeat time.
TEST_F(AssignTest, ResetGivesTheDefaultFunctionAndKeepsTheOtherFields) {
  ButtonInfo record{};
  record.bySelFunc = kKindLaunchProgram;
  record.byBtnFun = static_cast<std::int32_t>(kFuncLaunchProgram);
  std::u16string path = u"/usr/bin/gimp";
  std::copy(path.begin(), path.end(), record.launch);
  std::u16string macro = u"Macro 2";
  std::copy(macro.begin(), macro.end(), record.MacroName);
  record.byKeyNumber = 0x05;
  record.repeatTime = 3;
  Open(record);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kLaunchPage);
  // The launch caption shows only the file name from the end of the path.
  EXPECT_EQ(dialog->LaunchButton().GetCaption(), u"gimp");

  Click(dialog->ResetButton());
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kSingleKeyPage);
  EXPECT_EQ(dialog->KeyButton().GetCaption(), u"");
  EXPECT_EQ(dialog->LaunchButton().GetCaption(), u"");
  // Looking at the launch page again does not bring the old program back.
  Click(dialog->PageButton(CKeyAssignmentDlg::kLaunchPage));
  Click(dialog->OkButton());
  EXPECT_EQ(record.bySelFunc, 0);
  EXPECT_EQ(record.byBtnFun, 0);
  EXPECT_EQ(record.byKeyNumber, 0x05);
  EXPECT_EQ(std::u16string(record.launch), path);
  EXPECT_EQ(std::u16string(record.MacroName), macro);
  EXPECT_EQ(record.repeatTime, 3);
}

// Each page keeps its own pending choice. Switching pages shows that page's choice, and only the
// page shown when OK is clicked decides the kind and function.
TEST_F(AssignTest, LookingThroughThePagesNeverMixesOnePagesKindWithAnothersFunction) {
  ButtonInfo record{};
  Open(record);
  Hook(kVkB, kPress);
  Click(dialog->PageButton(CKeyAssignmentDlg::kMediaPage));
  Click(dialog->PageButton(CKeyAssignmentDlg::kLaunchPage));
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindKeyboard);
  EXPECT_EQ(dialog->WorkingCopy().byBtnFun, 0x1D1);

  // This message makes the same choice as picking Mute from the media menu.
  dialog->SendMessage(CKeyAssignmentDlg::kMediaChoiceMessage, 0, MAKELPARAM(0, kFuncMute));
  Click(dialog->PageButton(CKeyAssignmentDlg::kSingleKeyPage));
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindKeyboard) << "back to the captured key";
  EXPECT_EQ(dialog->WorkingCopy().byBtnFun, 0x1D1);
  Click(dialog->PageButton(CKeyAssignmentDlg::kMediaPage));
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindMedia) << "back to the chosen function";
  EXPECT_EQ(dialog->WorkingCopy().byBtnFun, static_cast<std::int32_t>(kFuncMute));
  // The key number captured earlier stays in the working copy while the media function is chosen.
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0x05);
}

TEST_F(AssignTest, EachAssignmentOpensOnItsOwnPage) {
  struct Case {
    std::uint8_t kind;
    std::uint32_t function;
    std::uint8_t keyNumber;
    int page;
  };
  const Case cases[] = {
      {kKindKeyboard, kFuncSingleKey, 0x05, CKeyAssignmentDlg::kSingleKeyPage},
      {kKindMedia, kFuncNextTrack, 0, CKeyAssignmentDlg::kMediaPage},
      {kKindLaunchProgram, kFuncLaunchProgram, 0, CKeyAssignmentDlg::kLaunchPage},
      {kKindDefault, 0, 0, CKeyAssignmentDlg::kSingleKeyPage},
  };
  for (const Case& c : cases) {
    ButtonInfo record{};
    record.bySelFunc = c.kind;
    record.byBtnFun = static_cast<std::int32_t>(c.function);
    record.byKeyNumber = c.keyNumber;
    // Every record also carries a launch path, but only the launch kind shows its file name; the
    // other kinds ignore it.
    const std::u16string path = u"/home/u/notes.txt";
    std::copy(path.begin(), path.end(), record.launch);
    Open(record);
    EXPECT_EQ(dialog->CurrentPage(), c.page);
    // Only the button of the page that opened is checked among pages 0, 2 and 3.
    for (int p : {0, 2, 3}) {
      EXPECT_EQ(dialog->PageButton(static_cast<CKeyAssignmentDlg::Page>(p)).GetCheck(),
                p == c.page);
    }
    EXPECT_EQ(dialog->KeyButton().IsWindowVisible(), c.page == CKeyAssignmentDlg::kSingleKeyPage);
    EXPECT_EQ(dialog->MediaButton().IsWindowVisible(), c.page == CKeyAssignmentDlg::kMediaPage);
    EXPECT_EQ(dialog->LaunchButton().IsWindowVisible(), c.page == CKeyAssignmentDlg::kLaunchPage);
    const std::u16string shown =
        c.page == CKeyAssignmentDlg::kSingleKeyPage ? dialog->KeyButton().GetCaption()
        : c.page == CKeyAssignmentDlg::kMediaPage   ? dialog->MediaButton().GetCaption()
                                                    : dialog->LaunchButton().GetCaption();
    const std::u16string expected = c.kind == kKindKeyboard  ? u"B"
                                    : c.kind == kKindMedia   ? u"Next track"
                                    : c.kind == kKindDefault ? u""
                                                             : u"notes.txt";
    // The default kind opens on the single-key page with an empty caption.
    EXPECT_EQ(shown, expected) << "kind " << int{c.kind};
    Click(dialog->CancelButton());
  }
}

TEST_F(AssignTest, TheHiddenDialogCapturesNothing) {
  EXPECT_FALSE(dialog->IsWindowVisible());
  // Creating the dialog makes no hook call; the hook is installed only when the dialog is opened.
  EXPECT_EQ(HookCalls(), "") << "creating the dialog starts no capture";
  ButtonInfo record{};
  dialog->SetKeyRecord(&record);
  // The hook message is sent straight to the dialog, which has not been opened, and assigns
  // nothing.
  dialog->SendMessage(CKeyAssignmentDlg::kHookMessage, kVkB, kPress);
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0);
}

TEST_F(AssignTest, EscapeAndReturnDoNotCloseTheDialog) {
  ButtonInfo record{};
  Open(record);
  dialog->SetFocus();
  QTest::keyClick(dialog->widget(), Qt::Key_Escape);
  QTest::keyClick(dialog->widget(), Qt::Key_Return);
  ProcessPending();
  EXPECT_TRUE(dialog->IsWindowVisible());
  // Escape and Return do not close the dialog, and the page stays busy.
  EXPECT_EQ(g_pageBusy, 1);
}

class AssignWithoutHookTest : public AssignTest {
 protected:
  // SetUp calls only Build(false), so the dialog here is expected to have no hook: HookCalls holds
  // no install entry.
  void SetUp() override { Build(false); }
};

TEST_F(AssignWithoutHookTest, WithoutTheHookLibraryTheOtherPagesStillWork) {
  ButtonInfo record{};
  Open(record);
  EXPECT_EQ(HookCalls().find("install"), std::string::npos);
  Click(dialog->PageButton(CKeyAssignmentDlg::kMediaPage));
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kMediaPage);
  Click(dialog->OkButton());
  // The media page and OK still work without the hook, and exactly one assigned message reaches
  // the page.
  EXPECT_EQ(page.Of(CKeyAssignmentDlg::kAssignedMessage).size(), 1u);
}

}  // namespace
}  // namespace qm::test
