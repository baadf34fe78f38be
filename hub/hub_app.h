// CHubApp: the frame program's application object. One frame runs per user;
// a second start ends at once without a window.
#pragma once

#include <memory>

#include "hub/hub_dlg.h"
#include "platform/system/single_instance.h"

namespace qm {

inline constexpr char kHubMutexName[] = "Quillmark_Hub";

// The frame's folders in this installation: the frame folder is
// "share/quillmark/hub/" beside the program's bin/ folder (the program's own
// folder when that is missing), the installed devices come from the XDG data
// folders and the registry lives in the user's data folder.
HubFolders InstalledHubFolders();

class CHubApp {
 public:
  // Makes the frame's main window the main window of the program. False when
  // another frame runs: nothing is shown then.
  bool InitInstance(HubFolders folders);
  // Destroys the main window, which saves the exit device, and releases the lock.
  int ExitInstance();

  CHubDlg* mainWindow() const { return dialog_.get(); }

 private:
  SingleInstance mutex_;
  std::unique_ptr<CHubDlg> dialog_;
};

}  // namespace qm
