/*
 * Covers the macro page of the key assignment dialog: opening on a key's macro or a fallback
 * macro, creating "Macro 1" when the folder is empty, recording through hook messages, saving
 * under a new name, and choosing, creating and deleting macros with the editor's buttons. The
 * fixture swaps the editor's clock for the test's now field so recorded times are fixed. It also
 * swaps the warning prompt for one that logs the code and answers IDOK. Macro files are written
 * and read through the storage functions under the test's configuration folder. The key record is
 * checked both before and after OK and after Cancel.
 */
#include <filesystem>

#include "assign_test_support.h"
#include "keypage/key_catalogue.h"
#include "keypage/macro/macro_list.h"
#include "storage/macro_file.h"
#include "storage/text.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class MacroPageTest : public AssignTest {
 protected:
  void SetUp() override {
    AssignTest::SetUp();
    dialog->MacroEditor().SetClock([this] { return now; });
    // Each warning code is kept so a test can check which prompt appeared, and IDOK lets the
    // action go ahead without a dialog.
    dialog->MacroEditor().SetWarning([this](Window*, int code, std::u16string_view) {
      warnings.push_back(code);
      return IDOK;
    });
  }

  // Looks up one of the editor's skinned buttons by its resource name.
  CBitmapBtn& Editor(std::u16string_view name) {
    CBitmapBtn* button = dialog->MacroEditor().Button(name);
    EXPECT_NE(button, nullptr);
    return *button;
  }

  // A macro file with one key press and release per key code.
  static void WriteMacro(std::u16string_view name, std::initializer_list<std::uint8_t> keys,
                         std::uint16_t repeat = 1) {
    MacroInfo macro{};
    CopyToField(macro.name, name);
    macro.repeat = repeat;
    std::size_t i = 0;
    for (std::uint8_t key : keys) {
      // Each key adds a press event and a release event, so the three keys of "Beta" fill six list
      // rows.
      macro.events[i++] = MacroEvent{0x80, 0x10, key};
      macro.events[i++] = MacroEvent{0x00, 0x20, key};
    }
    ASSERT_TRUE(WriteMacroFile(name, macro));
  }

  static ButtonInfo MacroKey(std::u16string_view name) {
    ButtonInfo record{};
    record.bySelFunc = kKindMacro;
    record.byBtnFun = static_cast<std::int32_t>(kFuncMacro);
    CopyToField(record.MacroName, name);
    return record;
  }

  bool MacroFileExists(const std::string& name) const {
    // Macro files live under the configuration folder at Quillmark/Macros/<name>.macro, the place
    // this fixture points XDG_CONFIG_HOME at.
    return fs::exists(config.path() / "Quillmark" / "Macros" / (name + ".macro"));
  }

  // The clock starts at 50000, and the recording test moves it forward to time its key presses.
  std::uint64_t now = 50000;
  std::vector<int> warnings;
};

TEST_F(MacroPageTest, AKeyOfAMacroOpensOnThatMacroAndAKeyOfAMissingMacroTakesTheCurrentOne) {
  WriteMacro(u"Alpha", {0x04});
  // "Beta" is written with a repeat of 4, which the repeat field has to show as the text "4".
  WriteMacro(u"Beta", {0x05, 0x06, 0x07}, 4);
  ButtonInfo beta = MacroKey(u"Beta");
  Open(beta);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kMacroPage);
  EXPECT_TRUE(dialog->PageButton(CKeyAssignmentDlg::kMacroPage).GetCheck());
  EXPECT_FALSE(dialog->TitleButton().IsWindowVisible());
  EXPECT_FALSE(dialog->KeyButton().IsWindowVisible());
  EXPECT_TRUE(dialog->MacroEditor().List().IsWindowVisible());
  EXPECT_TRUE(Editor(u"BUTTON_RECORD").IsWindowVisible());
  EXPECT_EQ(dialog->MacroEditor().NameEdit().GetText(), u"Beta");
  EXPECT_EQ(dialog->MacroEditor().RepeatEdit().GetText(), u"4");
  EXPECT_EQ(dialog->MacroEditor().List().GetCount(), 6);
  // Opening on the macro page installs no hook; capture starts only with the record button.
  EXPECT_EQ(HookCalls(), "") << "the macro page captures no key";
  Click(dialog->CancelButton());

  // The key's macro is gone: the macro current in the dialog is shown and assigned.
  ButtonInfo gone = MacroKey(u"Gone");
  // "Gone" has no file, so the editor keeps "Beta" current and the working copy takes that name,
  // which OK then writes into the key.
  Open(gone);
  EXPECT_EQ(dialog->MacroEditor().NameEdit().GetText(), u"Beta");
  EXPECT_EQ(FieldText(dialog->WorkingCopy().MacroName), u"Beta");
  Click(dialog->OkButton());
  EXPECT_EQ(FieldText(gone.MacroName), u"Beta");

  // The single-key page hides the editor and captures again.
  ButtonInfo plain{};
  // A zeroed record opens the single-key page, which hides the macro list and the record button.
  Open(plain);
  EXPECT_FALSE(dialog->MacroEditor().List().IsWindowVisible());
  EXPECT_FALSE(Editor(u"BUTTON_RECORD").IsWindowVisible());
}

TEST_F(MacroPageTest, AnEmptyMacroFolderGivesMacro1WhichOkAssigns) {
  ButtonInfo record{};
  Open(record);
  // With no macro files, switching to the macro page creates "Macro 1" and assigns it to the
  // working copy.
  Click(dialog->PageButton(CKeyAssignmentDlg::kMacroPage));
  EXPECT_EQ(MacroList(), std::vector<std::u16string>{u"Macro 1"});
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindMacro);
  EXPECT_EQ(dialog->WorkingCopy().byBtnFun, 0x200);
  EXPECT_EQ(record.bySelFunc, 0) << "nothing reaches the key before OK";
  Click(dialog->OkButton());
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_EQ(record.bySelFunc, kKindMacro);
  EXPECT_EQ(FieldText(record.MacroName), u"Macro 1");
  EXPECT_EQ(record.repeatTime, 0) << "the repeat count lives in the macro file";
  // OK posts exactly one assigned message to the page, with the raw values shown.
  EXPECT_EQ(page.Of(CKeyAssignmentDlg::kAssignedMessage),
            (std::vector<Received>{{CKeyAssignmentDlg::kAssignedMessage, 465, 0}}));
}

TEST_F(MacroPageTest, RecordingLocksTheDialogAndOkSavesTheRenamedMacroForTheKey) {
  WriteMacro(u"Macro 1", {});
  ButtonInfo record = MacroKey(u"Macro 1");
  Open(record);
  // The log is cleared after Open so that only the record button's calls are compared.
  ClearHookCalls();
  Click(Editor(u"BUTTON_RECORD"));
  // Recording installs the hook with the dialog's handle and then enables it.
  EXPECT_EQ(HookCalls(), Install() + " enable:1");
  for (Window* locked : std::initializer_list<Window*>{
           &dialog->OkButton(), &dialog->CancelButton(), &dialog->ResetButton(),
           &dialog->PageButton(CKeyAssignmentDlg::kSingleKeyPage),
           &dialog->PageButton(CKeyAssignmentDlg::kMediaPage)}) {
    EXPECT_FALSE(locked->IsWindowEnabled());
  }
  // The press at 60000 and the release at 60300 (flag 0x80) add two rows.
  now = 60000;
  Hook('B', 0x00);
  now = 60300;
  Hook('B', 0x80);
  EXPECT_EQ(dialog->MacroEditor().List().GetCount(), 2);
  // Hook messages taken while recording go to the macro and do not set a single key.
  EXPECT_EQ(dialog->WorkingCopy().byKeyNumber, 0) << "a recorded key is no single-key capture";
  Click(Editor(u"BUTTON_RECORD"));
  EXPECT_TRUE(dialog->OkButton().IsWindowEnabled());
  EXPECT_TRUE(dialog->PageButton(CKeyAssignmentDlg::kMediaPage).IsWindowEnabled());
  // The page receives a recording notice with wParam 0 when recording starts and with wParam 1
  // when it stops.
  const std::vector<Received> recording = {{UM_MACRO_RECORDING, 0, 0}, {UM_MACRO_RECORDING, 1, 0}};
  EXPECT_EQ(page.Of(UM_MACRO_RECORDING), recording);

  // A name that cannot be a file keeps the dialog open and the key as it was.
  dialog->MacroEditor().NameEdit().SetText(u"a/b");
  Click(dialog->OkButton());
  EXPECT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(FieldText(record.MacroName), u"Macro 1");
  EXPECT_TRUE(page.Of(CKeyAssignmentDlg::kAssignedMessage).empty());

  dialog->MacroEditor().NameEdit().SetText(u"Jump");
  Click(dialog->OkButton());
  EXPECT_FALSE(dialog->IsWindowVisible());
  // Renaming on save moves the file: "Macro 1" is removed and "Jump" is written with the two
  // recorded events.
  EXPECT_EQ(FieldText(record.MacroName), u"Jump") << "the key follows its renamed macro";
  EXPECT_FALSE(MacroFileExists("Macro 1"));
  MacroInfo saved{};
  ASSERT_TRUE(ReadMacroFile(u"Jump", saved));
  EXPECT_EQ(saved.events[0], (MacroEvent{0x80, 0x01, 0x05}));
  EXPECT_EQ(saved.events[1], (MacroEvent{0x01, 0x2C, 0x05}));
  // The slot after the two recorded events stays zeroed.
  EXPECT_EQ(saved.events[2], (MacroEvent{}));
}

TEST_F(MacroPageTest, ChoosingCreatingAndDeletingAMacroAssignsIt) {
  WriteMacro(u"Macro 1", {0x04});
  WriteMacro(u"Macro 3", {0x05, 0x06});
  ButtonInfo record = MacroKey(u"Macro 1");
  Open(record);
  CMacroEditor& editor = dialog->MacroEditor();

  Click(Editor(u"BUTTON_MACROMENU"));
  ASSERT_NE(editor.MacroMenu(), nullptr);
  // A click on a page button while the macro menu is open only closes it.
  Click(dialog->PageButton(CKeyAssignmentDlg::kMediaPage));
  EXPECT_EQ(editor.MacroMenu(), nullptr);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kMacroPage);

  Click(Editor(u"BUTTON_MACROMENU"));
  ASSERT_NE(editor.MacroMenu(), nullptr);
  const int other = FindMacro(u"Macro 3");
  Click(*editor.MacroMenu()->Row(other));
  EXPECT_EQ(editor.MacroMenu(), nullptr);
  EXPECT_EQ(editor.NameEdit().GetText(), u"Macro 3");
  // "Macro 3" holds two keys, so it shows four rows.
  EXPECT_EQ(editor.List().GetCount(), 4);
  EXPECT_EQ(FieldText(dialog->WorkingCopy().MacroName), u"Macro 3");

  Click(Editor(u"BUTTON_MACRONEW"));
  // With "Macro 1" and "Macro 3" on disk, New names its macro "Macro 2" with no rows and a repeat
  // of 1.
  EXPECT_EQ(FieldText(dialog->WorkingCopy().MacroName), u"Macro 2");
  EXPECT_EQ(editor.List().GetCount(), 0);
  EXPECT_EQ(editor.RepeatEdit().GetText(), u"1");

  Click(Editor(u"BUTTON_MACRODELETE"));
  // Delete raises warning code 2, which the fixture answers with OK. The file goes, and the
  // working copy moves to the last name in the list and keeps the macro kind.
  EXPECT_EQ(warnings, std::vector<int>{2});
  EXPECT_FALSE(MacroFileExists("Macro 2"));
  EXPECT_EQ(FieldText(dialog->WorkingCopy().MacroName), MacroList().back());
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindMacro);
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kMacroPage);
  Click(dialog->CancelButton());
  // Cancel leaves the key on its first macro, even though the working copy changed several times.
  EXPECT_EQ(FieldText(record.MacroName), u"Macro 1") << "Cancel leaves the key alone";
}

}  // namespace
}  // namespace qm::test
