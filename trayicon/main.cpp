// trayicon: Quillmark's icon in the desktop's system tray. The agent and the
// settings page start it when its window is missing; it shows whether the
// keyboard is connected and opens the settings.
#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdio>

#include "platform/bus/message_bus.h"
#include "platform/system/program_folder.h"
#include "platform/system/single_instance.h"
#include "platform/window/application.h"
#include "platform/window/quillmark_messages.h"
#include "trayicon/product_icon.h"
#include "trayicon/tray_window.h"

int main(int argc, char** argv) {
  qm::PrepareQtPlatform();
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName(QStringLiteral("Quillmark"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(qm::kProductIconName));

  // The agent and the page may start the helper at nearly the same moment:
  // the lock decides between two new ones, the title finds one that runs.
  // (The bus keeps "<title>.lock" for the title itself, so the lock has a
  // name of its own.)
  qm::SingleInstance instance;
  if (!instance.Acquire("Quillmark_TrayIcon_Instance") || qm::WindowExists({qm::kTrayIconTitle, {}})) {
    return 0;
  }
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    std::fprintf(stderr, "trayicon: this desktop session has no system tray; no icon is shown\n");
    return 0;
  }
  qm::CTrayIconWnd tray(qm::ProgramFolder());
  if (!tray.CreateTrayWindow()) return 1;
  qm::SetMainWindow(&tray);
  qm::OnTerminationSignal([&tray] { tray.DestroyWindow(); });
  QApplication::exec();
  return 0;
}
