// The tray helper's window in the offscreen platform: it follows the agent's
// link messages posted over the bus, and its menu starts the frame or ends it.
#include "trayicon/tray_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <filesystem>

#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

const TitlePath kTray{kTrayIconTitle, {}};

// Whether the icon's pixels carry colour: the connected icon is the product's
// coloured one, the disconnected one is grey.
bool HasColour(const QIcon& icon) {
  const QImage image = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 0 && (c.red() != c.green() || c.green() != c.blue())) return true;
    }
  }
  return false;
}

QAction* MenuEntry(const CTrayIconWnd& tray, const QString& text) {
  for (QAction* action : tray.menu()->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

TEST(TrayIconWindow, IconAndToolTipFollowTheLinkMessagesOfTheAgent) {
  CTrayIconWnd tray(QM_STAGE_BIN);
  ASSERT_TRUE(tray.CreateTrayWindow());
  ASSERT_FALSE(tray.trayIcon()->icon().isNull()) << "the rendered product icon is found";
  EXPECT_TRUE(tray.connected());
  EXPECT_EQ(tray.trayIcon()->toolTip(), CTrayIconWnd::ToolTipFor(true));
  EXPECT_TRUE(HasColour(tray.trayIcon()->icon()));

  // wParam 1 plugged, 0 unplugged; any other non-zero value counts as plugged.
  const std::pair<WPARAM, bool> steps[] = {
      {0, false}, {0, false}, {1, true}, {0, false}, {2, true}};
  for (const auto& [plugged, connected] : steps) {
    ASSERT_TRUE(PostByTitle(kTray, UM_DEVICE_LINK, plugged, 0));
    const QString expected = CTrayIconWnd::ToolTipFor(connected);
    EXPECT_TRUE(RunUntil([&] { return tray.trayIcon()->toolTip() == expected; })) << plugged;
    EXPECT_EQ(tray.connected(), connected);
    EXPECT_EQ(HasColour(tray.trayIcon()->icon()), connected) << plugged;
  }
}

TEST(TrayIconWindow, OpenSettingsStartsTheFrameBesideTheHelper) {
  TempDir folder;
  const std::string marker = folder.file("frame-started");
  WriteBytes(folder.file("quillmark"), "#!/bin/sh\necho started > '" + marker + "'\n");
  chmod(folder.file("quillmark").c_str(), 0755);

  CTrayIconWnd tray(folder.folder());
  ASSERT_TRUE(tray.CreateTrayWindow());
  QAction* open = MenuEntry(tray, QStringLiteral("Open Quillmark settings"));
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_TRUE(RunUntil([&] { return std::filesystem::exists(marker); }));

  // Without a frame beside it nothing is started, and the helper runs on.
  std::filesystem::remove(folder.file("quillmark"));
  EXPECT_FALSE(tray.OpenSettings());
  EXPECT_TRUE(WindowExists(kTray));
}

TEST(TrayIconWindow, QuitTakesTheWindowOffTheBus) {
  CTrayIconWnd tray(QM_STAGE_BIN);
  ASSERT_TRUE(tray.CreateTrayWindow());
  ASSERT_TRUE(WindowExists(kTray));
  QAction* quit = MenuEntry(tray, QStringLiteral("Quit"));
  ASSERT_NE(quit, nullptr);
  quit->trigger();
  EXPECT_FALSE(tray.exists());
  EXPECT_EQ(tray.trayIcon(), nullptr);
  EXPECT_TRUE(RunUntil([] { return !WindowExists(kTray); }));
}

}  // namespace
}  // namespace qm::test
