/*
 * Drives the macro editor dialog through its message interface, with no real input. A settable
 * clock supplies `now`, so recorded delays are differences between `Hook` timestamps. Hook
 * messages stand in for keys, and `WM_COMMAND` carrying a button's handle stands in for clicks.
 * The dialog's parent is a `RecordingWindow`, so `UM_MACRO_RECORDING` posts can be checked. Every
 * warning is captured with its code and text and answered with `answer`. Results are read back
 * from the macro files in the data folder.
 */
#include "keypage/macro/macro_dlg.h"

#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "kbhook/kbhook.h"
#include "keypage/macro/macro_list.h"
#include "keypage/page_globals.h"
#include "page_test_support.h"
#include "storage/macro_file.h"
#include "storage/text.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using kbhook::kHookMessage;

class MacroDlgTest : public PageResourcesTest {
 protected:
  void SetUp() override {
    PageResourcesTest::SetUp();
    ASSERT_TRUE(page.Create(u"stand-in page", 0, 0, QRect(0, 0, 100, 100), nullptr));
    // Recorded delays follow only from the timestamps that `Hook` stores in `now`.
    dialog.SetClock([this] { return now; });
    // Each warning is kept as (code, text), and the prompt returns `answer`: `IDOK` by default,
    // `IDCANCEL` when a test declines.
    dialog.SetWarning([this](Window*, int code, std::u16string_view text) {
      warnings.push_back({code, std::u16string(text)});
      return answer;
    });
    // The dialog is created hidden; `Open` shows it.
    ASSERT_TRUE(dialog.Create(&page));
    EXPECT_EQ(dialog.GetWindowText(), u"Quillmark_Macro_Dlg");
    EXPECT_FALSE(dialog.IsWindowVisible());
  }
  // Shows the dialog, fills the macro list, then loads the current macro into the edits. An empty
  // folder gets "Macro 1" here. `g_pageBusy` is set last so a test can see OK clear it.
  void Open() {
    dialog.ShowWindow(true);
    dialog.PrepareMacroList();
    dialog.LoadCurrentMacro();
    g_pageBusy = 1;
  }
  void Click(std::u16string_view name) {
    CBitmapBtn* button = dialog.Button(name);
    ASSERT_NE(button, nullptr) << WideToUtf8(name);
    // `lParam` carries the button's handle, which is how the dialog tells its buttons apart.
    dialog.SendMessage(WM_COMMAND, 0, HandleToLParam(button->handle()));
  }
  // Flags 0x00 press a key and 0x80 release it, as the tests use them.
  void Hook(WPARAM code, LPARAM flags, std::uint64_t at) {
    now = at;
    dialog.SendMessage(kHookMessage, code, flags);
  }
  MacroInfo ReadBack(std::u16string_view name) {
    MacroInfo macro{};
    EXPECT_TRUE(ReadMacroFile(name, macro)) << WideToUtf8(name);
    return macro;
  }
  bool MacroFileExists(const std::string& name) {
    // Macro files live at `Macros/<name>.macro` under the data folder.
    return fs::exists(DataFolder() + "Macros/" + name + ".macro");
  }

  RecordingWindow page;
  CMacroDlg dialog;
  std::uint64_t now = 10000;
  std::vector<std::pair<int, std::u16string>> warnings;
  int answer = IDOK;
};

TEST_F(MacroDlgTest, AnEmptyFolderGetsMacro1AndRecordingIsSavedByOk) {
  Open();
  EXPECT_EQ(MacroList(), std::vector<std::u16string>{u"Macro 1"});
  EXPECT_EQ(dialog.NameEdit().GetText(), u"Macro 1");
  EXPECT_EQ(dialog.RepeatEdit().GetText(), u"1");

  // Before Record is pressed, hook messages add no rows.
  Hook('A', 0x00, 9000);  // not recording: ignored
  Click(u"BUTTON_RECORD");
  EXPECT_EQ(dialog.Button(u"BUTTON_RECORD")->GetCaption(), u"Stop");
  EXPECT_FALSE(dialog.Button(u"BUTTON_OK")->IsWindowEnabled());
  EXPECT_FALSE(dialog.NameEdit().IsWindowEnabled());
  Hook('A', 0x00, 10000);
  Hook('A', 0x80, 10300);
  // This press is the user's click on Stop; the list count of 2 below shows it is dropped when
  // recording stops.
  Hook(WM_LBUTTONDOWN, 0, 10400);  // the click on Stop
  Click(u"BUTTON_RECORD");
  EXPECT_EQ(dialog.Button(u"BUTTON_RECORD")->GetCaption(), u"Record");
  EXPECT_TRUE(dialog.Button(u"BUTTON_OK")->IsWindowEnabled());
  ProcessPending();
  // The page is told 0 when recording starts and 1 when it stops.
  const std::vector<Received> recording = {{UM_MACRO_RECORDING, 0, 0}, {UM_MACRO_RECORDING, 1, 0}};
  EXPECT_EQ(page.Of(UM_MACRO_RECORDING), recording);
  EXPECT_EQ(dialog.List().GetCount(), 2);
  // The file made by `PrepareMacroList` still holds only the zero end mark.
  EXPECT_EQ(ReadBack(u"Macro 1").events[0], (MacroEvent{})) << "nothing is written before OK";

  Click(u"BUTTON_OK");
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_EQ(g_pageBusy, 0);
  const MacroInfo saved = ReadBack(u"Macro 1");
  EXPECT_EQ(saved.repeat, 1);
  EXPECT_EQ(saved.events[0], (MacroEvent{0x80, 0x01, 0x04}));
  // A release after 0x12C = 300 ms (10300 - 10000).
  EXPECT_EQ(saved.events[1], (MacroEvent{0x01, 0x2C, 0x04}));
  // A zero event marks the end of the list.
  EXPECT_EQ(saved.events[2], (MacroEvent{}));
}

TEST_F(MacroDlgTest, TheEventLimitStopsTheRecordingWithOneWarning) {
  Open();
  Click(u"BUTTON_RECORD");
  // 40 press/release pairs fill all 80 slots. B's press is the 81st event and hits the limit; B's
  // release must then be ignored without a second warning.
  for (int i = 0; i < 40; ++i) {
    Hook('A', 0x00, 10000 + 10 * i);
    Hook('A', 0x80, 10005 + 10 * i);
  }
  Hook('B', 0x00, 20000);
  Hook('B', 0x80, 20010);
  EXPECT_EQ(dialog.List().GetCount(), 80);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].first, 6);
  EXPECT_FALSE(dialog.Button(u"BUTTON_RECORD")->GetCheck());
  EXPECT_TRUE(dialog.Button(u"BUTTON_OK")->IsWindowEnabled());
  ProcessPending();
  // Hitting the limit still ends the recording, so the page hears 1 as on a normal Stop.
  EXPECT_EQ(page.Of(UM_MACRO_RECORDING).back(), (Received{UM_MACRO_RECORDING, 1, 0}));
}

TEST_F(MacroDlgTest, SavingUnderANewNameReplacesTheOldFileAndUnsafeNamesAreRefused) {
  Open();
  dialog.RepeatEdit().SetText(u"3");
  // A name with a path separator is refused before anything is written, and the old file stays.
  dialog.NameEdit().SetText(u"a/b");
  Click(u"BUTTON_OK");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(warnings[0].second.empty()) << "the user is told why";
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_TRUE(MacroFileExists("Macro 1"));

  dialog.NameEdit().SetText(u"Jump");
  Click(u"BUTTON_OK");
  // Saving under a new name removes the file of the old name.
  EXPECT_FALSE(MacroFileExists("Macro 1"));
  EXPECT_EQ(MacroList(), std::vector<std::u16string>{u"Jump"});
  EXPECT_EQ(ReadBack(u"Jump").repeat, 3);

  // The name of another macro replaces that macro without a question.
  ASSERT_TRUE(CreateEmptyMacro(u"Other"));
  // Selects and reloads Jump so the edits hold Jump's repeat count of 3 before the rename.
  dialog.SetCurrentMacro(FindMacro(u"Jump"));
  dialog.LoadCurrentMacro();
  dialog.NameEdit().SetText(u"Other");
  Click(u"BUTTON_OK");
  EXPECT_EQ(MacroList(), std::vector<std::u16string>{u"Other"});
  EXPECT_EQ(ReadBack(u"Other").repeat, 3);
}

TEST_F(MacroDlgTest, NewFillsTheFirstGapAndDeleteKeepsTheLastMacro) {
  // With Macro 1 and Macro 3 present, New must choose the gap, Macro 2, and create its file at
  // once.
  ASSERT_TRUE(CreateEmptyMacro(u"Macro 1"));
  ASSERT_TRUE(CreateEmptyMacro(u"Macro 3"));
  Open();
  Click(u"BUTTON_MACRONEW");
  EXPECT_EQ(dialog.NameEdit().GetText(), u"Macro 2");
  EXPECT_EQ(dialog.List().GetCount(), 0);
  EXPECT_TRUE(MacroFileExists("Macro 2"));

  // The delete prompt is declined first, so nothing may be removed.
  answer = IDCANCEL;
  Click(u"BUTTON_MACRODELETE");
  EXPECT_TRUE(MacroFileExists("Macro 2")) << "the user said no";
  answer = IDOK;
  Click(u"BUTTON_MACRODELETE");
  EXPECT_FALSE(MacroFileExists("Macro 2"));
  // After a delete, the selection moves to the last macro of the list.
  EXPECT_EQ(dialog.CurrentMacro(), static_cast<int>(MacroList().size()) - 1);
  EXPECT_EQ(dialog.NameEdit().GetText(), MacroList().back());
  Click(u"BUTTON_MACRODELETE");
  ASSERT_EQ(MacroList().size(), 1u);
  const std::size_t asked = warnings.size();
  // With one macro left, Delete neither asks nor removes.
  Click(u"BUTTON_MACRODELETE");
  EXPECT_EQ(MacroList().size(), 1u) << "the only macro stays";
  EXPECT_EQ(warnings.size(), asked);
  // Code 2 is the delete question here; the last delete raised none.
  for (const auto& [code, text] : warnings) EXPECT_EQ(code, 2);
}

TEST_F(MacroDlgTest, TheRepeatCountIsCorrectedHalfASecondAfterTheLastKeyRelease) {
  Open();
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"70000", u"65534"}, {u"0", u"1"}, {u"", u"1"}, {u"250", u"250"}};
  for (const auto& [typed, shown] : cases) {
    dialog.RepeatEdit().SetText(typed);
    // A key release in the repeat edit starts `kRepeatCheckTimer`; the value is corrected only
    // when that timer fires, so the test waits up to 2000 ms.
    dialog.SendMessage(UM_EDIT_KEYUP, '0', 0);
    EXPECT_TRUE(dialog.HasTimer(kRepeatCheckTimer));
    EXPECT_TRUE(RunUntil([&] { return !dialog.HasTimer(kRepeatCheckTimer); }, 2000));
    EXPECT_EQ(dialog.RepeatEdit().GetText(), shown) << WideToUtf8(typed);
  }
}

TEST_F(MacroDlgTest, TheDelayEditorBoundsTheNewDelay) {
  Open();
  Click(u"BUTTON_RECORD");
  Hook('A', 0x00, 10000);
  Hook('A', 0x80, 10300);
  Click(u"BUTTON_RECORD");
  const QRect row = dialog.List().GetItemRect(1);
  // Double-clicking near the right end of row 1 opens the delay editor, not the key editor.
  dialog.SendMessage(UM_LIST_DBLCLK, 1, PointToLParam(row.width() - 5, row.center().y()));
  CRename* editor = dialog.DelayEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Editing());
  EXPECT_EQ(editor->Edit()->text(), QStringLiteral("300"));
  editor->Edit()->setText(QStringLiteral("99999"));
  QTest::keyClick(editor->Edit(), Qt::Key_Return);
  ASSERT_TRUE(RunUntil([&] { return dialog.DelayEditor() == nullptr; }));
  // 99999 is clamped to 0x7FFF = 32767 ms. The release bit stays clear, and the row keeps its key.
  EXPECT_EQ(dialog.Events().Events()[1], (MacroEvent{0x7F, 0xFF, 0x04})) << "release kept";
}

TEST_F(MacroDlgTest, EscapeInTheKeyEditorChangesNothing) {
  Open();
  Click(u"BUTTON_RECORD");
  Hook('A', 0x00, 10000);
  Click(u"BUTTON_RECORD");
  // A double-click near the left of row 0 opens the key editor.
  dialog.SendMessage(UM_LIST_DBLCLK, 0, PointToLParam(3, 3));
  CRename* editor = dialog.KeyEditor();
  ASSERT_NE(editor, nullptr);
  // The editor takes the next hooked key as its new code: B gives 0x05.
  editor->SendMessage(kHookMessage, 'B', 0);
  EXPECT_EQ(editor->KeyCode(), 0x05);
  QTest::keyClick(editor->Edit(), Qt::Key_Escape);
  ProcessPending();
  EXPECT_FALSE(editor->Editing());
  EXPECT_EQ(dialog.Events().Events()[0].map, 0x04);
  // Escape ends editing without posting a commit, so the editor object is still there.
  EXPECT_NE(dialog.KeyEditor(), nullptr) << "no commit was posted";
}

}  // namespace
}  // namespace qm::test
