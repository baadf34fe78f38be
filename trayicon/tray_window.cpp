/*
 * Runs the tray helper's hidden window. CreateTrayWindow creates the invisible native window whose
 * title others look for, then builds the context menu and the tray icon. ShowLinkState sets the
 * icon and tooltip, and windowProc calls it when a UM_DEVICE_LINK message arrives, with a non-zero
 * wParam meaning connected. On WM_DESTROY the icon and menu are released before default handling.
 * Quit and the destructor both end through DestroyWindow.
 */
#include "trayicon/tray_window.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/system/shell_open.h"
#include "platform/window/quillmark_messages.h"
#include "trayicon/product_icon.h"

namespace qm {

CTrayIconWnd::CTrayIconWnd(std::string programFolder) : programFolder_(std::move(programFolder)) {}

CTrayIconWnd::~CTrayIconWnd() {
  DestroyWindow();
}

QString CTrayIconWnd::ToolTipFor(bool connected) {
  return connected ? QStringLiteral("Quillmark: the keyboard is connected")
                   : QStringLiteral("Quillmark: the keyboard is not connected");
}

bool CTrayIconWnd::CreateTrayWindow() {
  // If the native window cannot be created, no menu or icon is built and the caller gets false.
  if (!Create(kTrayIconTitle, WS_POPUP, WS_EX_TOOLWINDOW, QRect(0, 0, 1, 1), nullptr)) return false;
  menu_ = std::make_unique<QMenu>();
  QObject::connect(menu_->addAction(QStringLiteral("Open Quillmark settings")), &QAction::triggered,
                   [this] { OpenSettings(); });
  menu_->addSeparator();
  QObject::connect(menu_->addAction(QStringLiteral("Quit")), &QAction::triggered,
                   [this] { Quit(); });

  tray_ = std::make_unique<QSystemTrayIcon>();
  tray_->setContextMenu(menu_.get());
  // A click on the icon itself opens the settings, as the menu's first entry.
  QObject::connect(tray_.get(), &QSystemTrayIcon::activated,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger) OpenSettings();
                   });
  // Applies the remembered state: true by default, or whatever a link message stored before the
  // icon existed.
  ShowLinkState(connected_);
  tray_->show();
  return true;
}

// The frame is a program beside this one, started directly; a frame that
// runs already keeps the one instance and the new one ends at once.
bool CTrayIconWnd::OpenSettings() {
  return StartDetached(programFolder_ + "quillmark", {});
}

void CTrayIconWnd::Quit() {
  DestroyWindow();
}

void CTrayIconWnd::ShowLinkState(bool connected) {
  connected_ = connected;
  // Before CreateTrayWindow or after WM_DESTROY there is no icon, so the state is only stored for
  // later.
  if (!tray_) return;
  const QIcon icon = ProductIcon(programFolder_);
  tray_->setIcon(connected ? icon : DisconnectedIcon(icon));
  tray_->setToolTip(ToolTipFor(connected));
}

LRESULT CTrayIconWnd::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case UM_DEVICE_LINK:
      ShowLinkState(wParam != 0);
      // Handled here; the message does not reach DefWindowProc.
      return 1;
    case WM_DESTROY:
      // The icon is released before the menu it uses as its context menu.
      tray_.reset();
      menu_.reset();
      break;
    default:
      break;
  }
  return DefWindowProc(msg, wParam, lParam);
}

}  // namespace qm
