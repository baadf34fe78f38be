// The firmware update check and the tray helper's start: which keyboard
// versions are offered the update program of the device folder, that the
// page starts it and tells the user later without freezing, and only when it
// was started; and that the page starts the tray helper only when it is
// missing and present.
#include <sys/stat.h>

#include <QMessageBox>
#include <filesystem>
#include <optional>

#include "controls/skin/skin_value.h"
#include "keypage/page/tray_start.h"
#include "keypage/page/update_check.h"
#include "page_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Creates the Update folder if needed and writes Update/info.xml with usver as USVER and program
// as UPDATE. Loop cases call it again on the same folder, so each case sees its own version.
void WriteInfo(const std::string& libraryFolder, const std::string& usver,
               const std::string& program = "fwupdate") {
  fs::create_directories(libraryFolder + "Update");
  WriteBytes(libraryFolder + "Update/info.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UPDATEINFO><MAIN><USVER>" + usver +
                 "</USVER><UPDATE>" + program + "</UPDATE></MAIN></UPDATEINFO>\n");
}

// The script touches a file named after itself with ".ran" appended. That file is how a test sees
// that the program really ran. chmod makes the script executable.
void WriteProgram(const std::string& path) {
  WriteBytes(path, "#!/bin/sh\ntouch \"$0.ran\"\n");
  chmod(path.c_str(), 0755);
}

// The expectations fix both conversions. FirmwareVersionText writes each byte as two lowercase hex
// digits, high byte first, so 0xAB and 0x0C give "ab0c". HexVersion accepts a "0x" prefix. It
// keeps only 16 bits, so "10105" gives 0x0105. It stops at the first non-hex character, so "12zz"
// gives 0x12, and an empty or non-hex text gives 0.
TEST(UpdateVersionTest, KeyboardVersionTextAndHexadecimalVersions) {
  EXPECT_EQ(FirmwareVersionText(0x01, 0x05), u"0105");
  EXPECT_EQ(FirmwareVersionText(0xAB, 0x0C), u"ab0c");
  struct Case {
    std::u16string_view text;
    std::uint16_t value;
  };
  for (const Case c :
       {Case{u"0106", 0x0106}, Case{u"10105", 0x0105}, Case{u"ab0c", 0xAB0C},
        Case{u"0x0106", 0x0106}, Case{u"", 0}, Case{u"update", 0}, Case{u"12zz", 0x12}}) {
    // Building a std::string from the char16_t units narrows each one, which is enough to name
    // these ASCII cases in a failure.
    EXPECT_EQ(HexVersion(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

// The update is offered only when USVER, read as hex, is above the keyboard's high and low bytes
// taken together. So 0106 is offered to 0x0105, but 0105 and 0104 are not. "10105" reads as
// 0x0105, so it is offered to 0x0104 and not to 0x0105. A keyboard reporting 0,0 and a non-hex
// USVER get nothing.
TEST(UpdateVersionTest, OnlyAnOlderKnownKeyboardIsOfferedTheUpdate) {
  TempDir library;
  struct Case {
    WPARAM high;
    LPARAM low;
    const char* usver;
    bool offered;
  };
  for (const Case c : {Case{0x01, 0x05, "0106", true}, Case{0x01, 0x05, "0105", false},
                       Case{0x01, 0x05, "0104", false}, Case{0x01, 0x04, "10105", true},
                       Case{0x01, 0x05, "10105", false}, Case{0x00, 0x00, "0106", false},
                       Case{0x01, 0x05, "none", false}}) {
    SCOPED_TRACE(c.usver);
    WriteInfo(library.folder(), c.usver);
    const std::optional<std::string> program = OfferedUpdate(library.folder(), c.high, c.low);
    EXPECT_EQ(program.has_value(), c.offered);
    if (program) {
      // The offered path is the UPDATE name inside the library's Update folder.
      EXPECT_EQ(*program, library.folder() + "Update/fwupdate");
    }
  }
  fs::remove(library.folder() + "Update/info.xml");
  EXPECT_FALSE(OfferedUpdate(library.folder(), 0x01, 0x05)) << "no info.xml, no update";
}

// Run returns false while the offered program file is absent. Once the file exists, Run returns
// true, and the ".ran" file proves the script was executed. RunUntil polls because the file
// appears only after the started script has run.
TEST(UpdateVersionTest, OnlyAnExistingProgramIsStarted) {
  TempDir library;
  WriteInfo(library.folder(), "0106");
  UpdateCheck check;
  EXPECT_FALSE(check.Run(library.folder(), 0x01, 0x05)) << "the program is missing";

  const std::string program = library.folder() + "Update/fwupdate";
  WriteProgram(program);
  EXPECT_TRUE(check.Run(library.folder(), 0x01, 0x05));
  EXPECT_TRUE(RunUntil([&] { return fs::exists(program + ".ran"); }));
}

// A copy of the keyboard's device folder whose Update folder and tray helper
// the test decides, with the update and tray programs recorded, not run.
class PageProgramsTest : public PageTest {
 protected:
  // The folder entries are symlinked into the fixture's own library, skipping Update so that each
  // test writes its own. Load then points the library resources at this copy. Both starters are
  // replaced by recorders: the update starter answers startSucceeds, and the tray starter always
  // answers true.
  void SetUp() override {
    PageTest::SetUp();
    for (const auto& entry : fs::directory_iterator(KeyboardFolder())) {
      if (entry.path().filename() == "Update") continue;
      fs::create_symlink(entry.path(), library.path() / entry.path().filename());
    }
    LibraryResources().Load(library.folder());
    UpdateCheck::SetStarter([this](const std::string& program) {
      updates.push_back(program);
      return startSucceeds;
    });
    SetTrayStarter([this](const std::string& program) {
      trays.push_back(program);
      return true;
    });
  }
  // The starters are reset before the base teardown so that no later code calls lambdas that
  // capture this fixture.
  void TearDown() override {
    UpdateCheck::SetStarter(nullptr);
    SetTrayStarter(nullptr);
    PageTest::TearDown();
  }

  // The agent's answer to the page's question about the firmware version.
  void AnswerVersion(WPARAM high, LPARAM low) { page->SendMessage(UM_FIRMWARE_VERSION, high, low); }
  // Sends the notice timer's WM_TIMER directly, so tests need not wait for the real timer.
  void FireNoticeTimer() { page->SendMessage(WM_TIMER, UpdateCheck::kNoticeTimer, 0); }

  TempDir library;
  std::vector<std::string> updates;
  std::vector<std::string> trays;
  // What the recorded update start reports back to the page; set per case by
  // NoNoticeWithoutAStartedUpdate.
  bool startSucceeds = true;
};

// 0106 is above 0x0105, so the answer starts the program. No notice appears yet, only the armed
// timer, and a profile click still works. Firing the timer removes the timer and shows the notice.
TEST_F(PageProgramsTest, AStartedUpdateIsToldLaterWithoutFreezingThePage) {
  WriteInfo(library.folder(), "0106");
  WriteProgram(library.folder() + "Update/fwupdate");
  StartPage();

  AnswerVersion(0x01, 0x05);
  EXPECT_EQ(updates, std::vector<std::string>{library.folder() + "Update/fwupdate"});
  // The page goes on working while the update program comes up.
  EXPECT_EQ(page->Updates().Notice(), nullptr);
  EXPECT_TRUE(page->HasTimer(UpdateCheck::kNoticeTimer));
  Click(PageButton::Profile2);
  EXPECT_EQ(page->CurrentProfile(), 2);

  FireNoticeTimer();
  EXPECT_FALSE(page->HasTimer(UpdateCheck::kNoticeTimer));
  QMessageBox* notice = page->Updates().Notice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->windowTitle(), "Tip");
  const std::u16string text = SkinValue(LibraryResources().Strings(), u"MAIN", u"UPDATE");
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(notice->text().toStdU16String(), text);
  // 140 pixels below the middle of the host window.
  EXPECT_EQ(notice->frameGeometry().center().x(), host.GetWindowRect().center().x());
  EXPECT_EQ(notice->frameGeometry().center().y(), host.GetWindowRect().center().y() + 140);
  // Closed so the notice does not outlive the test.
  notice->close();
}

// In every case neither the timer nor the notice appears. A start is recorded only in the "start
// fails" case: the page tried to start the program and was refused.
TEST_F(PageProgramsTest, NoNoticeWithoutAStartedUpdate) {
  struct Case {
    const char* name;
    const char* usver;
    bool programExists;
    bool startSucceeds;
    WPARAM high;
    LPARAM low;
  };
  for (const Case c : {Case{"same version", "0105", true, true, 0x01, 0x05},
                       Case{"keyboard without a version", "0106", true, true, 0x00, 0x00},
                       Case{"missing program", "0106", false, true, 0x01, 0x05},
                       Case{"start fails", "0106", true, false, 0x01, 0x05}}) {
    SCOPED_TRACE(c.name);
    WriteInfo(library.folder(), c.usver);
    // Removed first so that the missing-program case finds no script left from an earlier case.
    fs::remove(library.folder() + "Update/fwupdate");
    if (c.programExists) WriteProgram(library.folder() + "Update/fwupdate");
    startSucceeds = c.startSucceeds;
    StartPage();
    // Cleared after StartPage so that only a start caused by the version answer is counted.
    updates.clear();
    AnswerVersion(c.high, c.low);
    EXPECT_EQ(updates.size(), c.programExists && !c.startSucceeds ? 1u : 0u);
    EXPECT_FALSE(page->HasTimer(UpdateCheck::kNoticeTimer));
    FireNoticeTimer();
    EXPECT_EQ(page->Updates().Notice(), nullptr);
    // Destroys the page so that the next case's StartPage builds a fresh one.
    page.reset();
  }
}

// An executable trayicon with no tray window is started once. With a window titled kTrayIconTitle
// present, it is not started again. A non-executable file, a missing file and a folder are each
// refused.
TEST_F(PageProgramsTest, TheTrayHelperStartsOnlyWhenMissingAndPresent) {
  const std::string tray = library.folder() + "trayicon";
  WriteProgram(tray);
  StartPage();
  EXPECT_EQ(trays, std::vector<std::string>{tray});
  page.reset();

  // Its window exists: no second start.
  RecordingWindow trayWindow;
  ASSERT_TRUE(trayWindow.Create(kTrayIconTitle, 0, 0, QRect(0, 0, 1, 1), nullptr));
  trays.clear();
  StartPage();
  EXPECT_TRUE(trays.empty());
  page.reset();
  trayWindow.DestroyWindow();

  // Not executable, then missing, then a folder of that name: nothing is started.
  for (const bool present : {true, false}) {
    // On the first pass the file is only made non-executable; on the second pass it is also
    // removed.
    chmod(tray.c_str(), 0644);
    if (!present) fs::remove(tray);
    EXPECT_FALSE(StartTrayIconIfMissing(library.folder()));
  }
  fs::create_directory(tray);
  EXPECT_FALSE(StartTrayIconIfMissing(library.folder()));
  // trays was cleared before the window case and nothing has been recorded since.
  EXPECT_TRUE(trays.empty());
}

}  // namespace
}  // namespace qm::test
