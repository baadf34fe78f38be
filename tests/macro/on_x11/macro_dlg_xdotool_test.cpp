// The macro editor on a real X server, driven as a person drives it: xdotool
// clicks at the rectangles of the skin files and types keys on the X
// keyboard, the real KBHook.so reports them, and OK writes the macro file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "keypage/macro/macro_dlg.h"
#include "keypage/page_globals.h"
#include "page_test_support.h"
#include "storage/macro_file.h"

namespace qm::test {
namespace {

constexpr std::uint8_t kKeyA = 0x04, kKeyB = 0x05, kRightButton = 0xB8;

// Runs xdotool while the event loop goes on, so the editor handles each
// report as it comes, as it does while a person types.
bool Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("/usr/bin/xdotool"), arguments);
  if (!xdotool.waitForStarted()) return false;
  RunUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000);
  return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

class MacroDlgOnX11 : public PageResourcesTest {
 protected:
  void SetUp() override {
    PageResourcesTest::SetUp();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      GTEST_SKIP() << "no private X server (Xvfb)";
    }
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(page.Create(u"stand-in page", 0, 0, QRect(0, 0, 100, 100), nullptr));
    dialog.SetWarning([this](Window*, int code, std::u16string_view) {
      warnings.push_back(code);
      return IDOK;
    });
    ASSERT_TRUE(dialog.Create(&page));
    dialog.PrepareMacroList();
    dialog.LoadCurrentMacro();
    const QRect rect = dialog.GetWindowRect();
    dialog.MoveWindow(QRect(QPoint(30, 20), rect.size()));
    dialog.ShowWindow(true);
    ASSERT_TRUE(RunUntil([&] {
      QWindow* window = dialog.widget()->windowHandle();
      return window != nullptr && window->isExposed();
    }));
  }

  // The screen point at the centre of a skin rectangle of the dialog, or at
  // (dx, dy) from its top left corner.
  QPoint At(std::u16string_view skinName, int dx = -1, int dy = -1) {
    const SkinRect r = ParseSkinRect(SkinValue(LibraryResources().Rects(), u"MACRO", skinName));
    const QPoint inside(dx < 0 ? r.Width() / 2 : dx, dy < 0 ? r.Height() / 2 : dy);
    return dialog.ClientToScreen(QPoint(r.left, r.top) + inside);
  }
  bool ClickAt(QPoint point) {
    return Xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()),
                    "click", "1"});
  }
  bool Recording() { return dialog.Button(u"BUTTON_RECORD")->GetCheck(); }
  std::vector<std::uint8_t> Maps() {
    std::vector<std::uint8_t> maps;
    for (int i = 0; i < dialog.Events().Count(); ++i) {
      maps.push_back(dialog.Events().Events()[static_cast<std::size_t>(i)].map);
    }
    return maps;
  }

  RecordingWindow page;
  CMacroDlg dialog;
  std::vector<int> warnings;
};

TEST_F(MacroDlgOnX11, KeysAndAButtonTypedWhileRecordingAreEditedAndSaved) {
  ASSERT_TRUE(ClickAt(At(u"BUTTON_RECORD")));
  ASSERT_TRUE(RunUntil([&] { return Recording(); }));

  // A pause between the two keys that a busy machine cannot hide: the delay
  // is taken when the editor handles each key, so a short pause would be
  // measured short whenever the test's own process is held up.
  ASSERT_TRUE(Xdotool({"key", "a"}));
  ASSERT_TRUE(RunUntil([&] { return dialog.Events().Count() >= 2; }));
  RunUntil([] { return false; }, 500);
  ASSERT_TRUE(Xdotool({"key", "b"}));
  ASSERT_TRUE(RunUntil([&] { return dialog.Events().Count() >= 4; }));
  const QPoint onList = At(u"MACRO_DISPLAY", 200, 300);
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(onList.x()),
                       QString::number(onList.y()), "click", "3"}));
  ASSERT_TRUE(RunUntil([&] { return dialog.Events().Count() >= 6; }));

  ASSERT_TRUE(ClickAt(At(u"BUTTON_RECORD")));
  ASSERT_TRUE(RunUntil([&] { return !Recording(); }));
  RunUntil([] { return false; }, 300);  // the release of the stop click, if it comes late
  EXPECT_EQ(Maps(),
            (std::vector<std::uint8_t>{kKeyA, kKeyA, kKeyB, kKeyB, kRightButton, kRightButton}))
      << "the keys and the button as typed, without the clicks on Record and Stop";
  const auto& events = dialog.Events().Events();
  const bool press[] = {true, false, true, false, true, false};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(IsPress(events[static_cast<std::size_t>(i)]), press[i]) << i;
  EXPECT_EQ(EventValue(events[0]), 1) << "the first event after the start";
  EXPECT_GE(EventValue(events[2]), 250) << "B was typed 500 ms after A";
  EXPECT_EQ(dialog.List().GetCount(), 6);

  // Select the row of B's press (rows of 20 pixels) and delete it.
  ASSERT_TRUE(ClickAt(At(u"MACRO_DISPLAY", 100, 2 * 20 + 10)));
  ASSERT_TRUE(RunUntil([&] { return dialog.List().GetCurSel() == 2; }));
  ASSERT_TRUE(ClickAt(At(u"BUTTON_DELETE")));
  ASSERT_TRUE(RunUntil([&] { return dialog.Events().Count() == 5; }));
  EXPECT_EQ(Maps(), (std::vector<std::uint8_t>{kKeyA, kKeyA, kKeyB, kRightButton, kRightButton}));

  ASSERT_TRUE(ClickAt(At(u"BUTTON_OK")));
  ASSERT_TRUE(RunUntil([&] { return !dialog.IsWindowVisible(); }));
  EXPECT_TRUE(warnings.empty());
  MacroInfo saved{};
  ASSERT_TRUE(ReadMacroFile(u"Macro 1", saved));
  EXPECT_EQ(saved.repeat, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(saved.events[i], events[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(saved.events[5], (MacroEvent{}));
}

}  // namespace
}  // namespace qm::test
