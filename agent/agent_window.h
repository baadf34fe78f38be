// CAgentWnd: the agent's hidden main window. Everything the agent does
// happens in reaction to a message to this window, on the user-interface
// thread; it keeps the in-memory settings that the handlers work on.
#pragma once

#include <cstdint>
#include <memory>

#include "agent/agent_settings.h"
#include "agent/profile_writer.h"
#include "agent/progress_dlg.h"
#include "agent/protocol/clock.h"
#include "agent/protocol/device_commands.h"
#include "agent/usb_driver.h"
#include "platform/window/window.h"
#include "storage/config_file.h"

namespace qm {

class CAgentWnd : public Window {
 public:
  // The clock times the pauses between reports to the keyboard; the system
  // clock when none is given.
  explicit CAgentWnd(AgentFolders folders, device::Clock* clock = nullptr);
  ~CAgentWnd() override { DestroyWindow(); }  // so WM_DESTROY still reaches this class

  // Creates the device link's window, then the main window: a pop-up that
  // is never shown, titled "Quillmark_Agent", 1 x 1 at (1,1), without
  // parent; creation runs OnCreate.
  bool CreateAgentWindow();

  // Re-reads config.ini, the profile list, the current profile and every
  // profile's linked programs from the settings files.
  void ReloadSettings();
  // Makes profile index (0..3) the current one and loads its profile file.
  // A change of index is written to config.ini and posted to the page; with
  // the same index only force reloads the file.
  void SwitchProfile(int index, bool force);
  // Posts to the settings page: the child "Quillmark" of the top-level
  // window "Quillmark". False when either window is missing.
  bool PostToPage(UINT msg, WPARAM wParam, LPARAM lParam);

  const AgentSettings& settings() const { return settings_; }
  const LinkedPrograms& linkedPrograms(int index) const { return links_[index]; }
  const AgentFolders& folders() const { return folders_; }
  bool launchGuard() const { return launchGuard_ != 0; }
  CUSBDriver& deviceLink() { return link_; }
  // The progress window of the write in progress, null when none is shown.
  CProgressDlg* progressWindow() const { return progress_.get(); }

  // Writes the macros and the key code map of a profile to the keyboard.
  void DownloadProfile(const ProfileSettings& profile);
  // Starts the program of key index k of the current profile.
  void LaunchKeyProgram(int k);
  // Switches to the profile a linked program in the foreground belongs to.
  void CheckForeground();

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnCreate();
  LRESULT OnFirmwareVersion();
  // Writes to the keyboard with the progress window (agent_download.cpp).
  LRESULT OnShowProgress();
  LRESULT OnApplyProfile(WPARAM wParam, LPARAM lParam);
  LRESULT OnApplyLighting(WPARAM wParam);
  void Progress(int percent);
  void EndWrite();
  // What happens on the keyboard and the desktop (agent_events.cpp).
  LRESULT OnDeviceLink(LPARAM available);
  LRESULT OnDeviceEvent(WPARAM wParam, LPARAM lParam);
  void OnKeyEvent(int position, bool pressed);
  void SaveCurrentProfile();
  // Reads the current profile index's profile file into the current profile,
  // cleared and validated around the read; a missing file leaves defaults.
  void LoadCurrentProfile();
  void OnTimer(WPARAM id);
  void WriteFirstRunDefaults();
  std::string ProfilesFolder() const { return folders_.data + "Profiles/"; }

  AgentFolders folders_;
  ConfigFile config_;
  std::unique_ptr<CProgressDlg> progress_;
  std::uint8_t launchGuard_ = 0;  // 1 while a guarded key launch waits out its pause
  CUSBDriver link_;
  AgentSettings settings_{};
  LinkedPrograms links_[kProfileCount]{};
  device::SystemClock systemClock_;
  device::Clock& clock_;
  device::DeviceCommands commands_;
  ProfileWriter writer_;
};

}  // namespace qm
