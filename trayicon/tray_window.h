// CTrayIconWnd: the tray helper's window. It is never shown; its title
// "Quillmark_TrayIcon" is how the agent and the page find the helper (so a
// second one is never started) and where the agent posts the keyboard's link
// state. The icon in the desktop's tray follows that state and offers to open
// the settings or to quit.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "platform/window/window.h"

class QMenu;
class QSystemTrayIcon;

namespace qm {

class CTrayIconWnd : public Window {
 public:
  // programFolder (ending in '/') holds the frame "quillmark" and is where
  // the product icon is looked for.
  explicit CTrayIconWnd(std::string programFolder);
  ~CTrayIconWnd() override;

  // Creates the hidden window and puts the icon into the tray. The tray
  // helper is only started while the keyboard is linked, so the icon starts
  // as connected.
  bool CreateTrayWindow();

  bool connected() const { return connected_; }
  QSystemTrayIcon* trayIcon() const { return tray_.get(); }
  QMenu* menu() const { return menu_.get(); }

  // The menu's commands.
  bool OpenSettings();
  void Quit();

  static QString ToolTipFor(bool connected);

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowLinkState(bool connected);

  std::string programFolder_;
  bool connected_ = true;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace qm
