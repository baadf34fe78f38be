/*
 * Covers the media and launch pages of the key assignment dialog, and the start folder and result
 * of the launch file picker. The media test opens the page's menu, checks its twelve rows against
 * the media function table and the names in the resources, then picks one and assigns it. The
 * launch tests swap in AnswerPicker, which returns whatever g_pickerAnswer holds at each click, so
 * a cancel, an overlong path and a real file can be fed in without a file dialog. The last test
 * drives a real file dialog from a zero-delay timer that fires once the dialog's modal loop is
 * running.
 */
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "assign_test_support.h"
#include "keypage/assign/launch_picker.h"
#include "keypage/assign/media_functions.h"
#include "keypage/key_catalogue.h"

namespace qm::test {
namespace {

TEST_F(AssignTest, TheMediaMenuOffersTheTwelveFunctionsBelowItsButton) {
  ButtonInfo record{};
  Open(record);
  Click(dialog->PageButton(CKeyAssignmentDlg::kMediaPage));
  EXPECT_EQ(dialog->TitleButton().GetCaption(), u"Media: choose a function");
  EXPECT_EQ(dialog->MediaButton().GetCaption(), u"");
  Click(dialog->MediaButton());
  ASSERT_TRUE(dialog->MediaMenuOpen());
  CBtnMenu& menu = *dialog->MediaMenu();
  const std::vector<std::u16string> texts = {u"Media player", u"Previous track", u"Next track",
                                             u"Play/Pause",   u"Stop",           u"Volume up",
                                             u"Volume down",  u"Mute",           u"Calculator",
                                             u"File manager", u"Web browser",    u"Forward"};
  ASSERT_EQ(menu.Items().size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    // Row i has to carry the value of kMediaFunctions[i] and the name FunctionName gives for that
    // value.
    EXPECT_EQ(menu.Items()[i].dwValue, assign::kMediaFunctions[i]);
    EXPECT_EQ(std::u16string(menu.Items()[i].szText),
              FunctionName(resources.Strings(), assign::kMediaFunctions[i]));
  }
  EXPECT_EQ(std::u16string(menu.Items()[7].szText), u"Mute");
  // The menu shows 8 rows of 18 pixels at a time, fewer than its twelve entries.
  EXPECT_EQ(menu.VisibleRows(), 8);
  EXPECT_EQ(menu.ItemHeight(), 18);
  const QRect button = dialog->MediaButton().GetWindowRect();
  // QRect::bottom() is top + height - 1, so bottom() + 1 is the first pixel row under the button.
  EXPECT_EQ(menu.GetWindowRect().topLeft(), QPoint(button.left(), button.bottom() + 1));

  // A click elsewhere while the menu is open only closes it.
  Click(dialog->PageButton(CKeyAssignmentDlg::kLaunchPage));
  EXPECT_FALSE(dialog->MediaMenuOpen());
  EXPECT_EQ(dialog->CurrentPage(), CKeyAssignmentDlg::kMediaPage);

  Click(dialog->MediaButton());
  ASSERT_TRUE(dialog->MediaMenuOpen());
  // Row 7 is "Mute", which becomes the button's caption and the working copy's function.
  Click(*dialog->MediaMenu()->Row(7));
  EXPECT_FALSE(dialog->MediaMenuOpen());
  EXPECT_EQ(dialog->MediaButton().GetCaption(), u"Mute");
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindMedia);
  EXPECT_EQ(dialog->WorkingCopy().byBtnFun, 0x1C3);
  Click(dialog->OkButton());
  // The key record takes the raw kind and function values only when OK is clicked.
  EXPECT_EQ(record.bySelFunc, 0x57);
  EXPECT_EQ(record.byBtnFun, 0x1C3);
}

// An empty answer plays the part of a cancelled picker.
std::optional<QString> g_pickerAnswer;
std::optional<QString> AnswerPicker(QWidget*) {
  return g_pickerAnswer;
}

TEST_F(AssignTest, TheLaunchPageTakesTheChosenFileAndACancelChangesNothing) {
  dialog->SetLaunchPicker(&AnswerPicker);
  ButtonInfo record{};
  record.bySelFunc = kKindDisabled;
  record.byBtnFun = static_cast<std::int32_t>(kFuncDisable);
  Open(record);
  Click(dialog->PageButton(CKeyAssignmentDlg::kLaunchPage));
  EXPECT_EQ(dialog->TitleButton().GetCaption(), u"Program: choose a program or file");
  // A cancelled pick leaves the record's disabled kind alone and the caption empty.
  g_pickerAnswer.reset();
  Click(dialog->LaunchButton());
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindDisabled);
  EXPECT_EQ(dialog->LaunchButton().GetCaption(), u"");

  // A path the record cannot hold whole is not cut to another file's name.
  g_pickerAnswer = QString(600, QChar(u'x')).prepend(u'/');
  Click(dialog->LaunchButton());
  EXPECT_EQ(dialog->WorkingCopy().bySelFunc, kKindDisabled);
  EXPECT_EQ(dialog->WorkingCopy().launch[0], u'\0');

  g_pickerAnswer = QStringLiteral("/usr/share/applications/Gimp Editor.desktop");
  Click(dialog->LaunchButton());
  // The caption shows only the file name, while OK stores the full path in the record.
  EXPECT_EQ(dialog->LaunchButton().GetCaption(), u"Gimp Editor.desktop");
  Click(dialog->OkButton());
  EXPECT_EQ(record.bySelFunc, 0x54);
  EXPECT_EQ(record.byBtnFun, 0x180);
  EXPECT_EQ(std::u16string(record.launch), u"/usr/share/applications/Gimp Editor.desktop");
}

TEST_F(AssignTest, TheLaunchPageWithoutAFileKeepsTheKindAtOk) {
  ButtonInfo record{};
  record.bySelFunc = kKindMedia;
  record.byBtnFun = static_cast<std::int32_t>(kFuncStop);
  Open(record);
  Click(dialog->PageButton(CKeyAssignmentDlg::kLaunchPage));
  // With no file chosen on the launch page, OK keeps the key's media kind and Stop function.
  Click(dialog->OkButton());
  EXPECT_EQ(record.bySelFunc, kKindMedia);
  EXPECT_EQ(record.byBtnFun, static_cast<std::int32_t>(kFuncStop));
}

TEST(LaunchPicker, StartsInTheFirstFolderThatExistsElseHome) {
  TempDir folder;
  // The first candidate folder that exists is returned; when none exists the result is the home
  // folder.
  EXPECT_EQ(assign::LaunchStartFolder({"/no/such/folder", folder.path().c_str()}),
            QString::fromStdString(folder.path().string()));
  EXPECT_EQ(assign::LaunchStartFolder({"/no/such/folder"}), QDir::homePath());
}

TEST(LaunchPicker, ReturnsShortcutsAsThemselves) {
  TempDir folder;
  WriteBytes(folder.file("editor"), "#!/bin/sh\n");
  const std::string link = folder.file("editor-link");
  std::filesystem::create_symlink(folder.file("editor"), link);
  QString shownFolder;
  // The zero-delay timer fires inside the picker's modal loop. It records the folder shown,
  // selects the link and accepts the dialog.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // If no modal file dialog is open, nothing is selected, and the has_value check below fails.
    if (dialog == nullptr) return;
    shownFolder = dialog->directory().absolutePath();
    dialog->selectFile(QString::fromStdString(link));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const std::optional<QString> chosen = assign::ChooseLaunchFile(nullptr);
  EXPECT_EQ(shownFolder, assign::LaunchStartFolder());
  ASSERT_TRUE(chosen.has_value());
  // The picker returns the link's own path, not the script it points to.
  EXPECT_EQ(*chosen, QString::fromStdString(link));
}

}  // namespace
}  // namespace qm::test
