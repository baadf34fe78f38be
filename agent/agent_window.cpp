#include "agent/agent_window.h"

#include <sys/stat.h>

#include <cstring>

#include "agent/tray_icon.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "storage/data_folder.h"
#include "storage/profile_file.h"
#include "storage/text.h"

namespace qm {
namespace {

bool FileExists(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

}  // namespace

CAgentWnd::CAgentWnd(AgentFolders folders, device::Clock* clock)
    : folders_(std::move(folders)),
      config_(folders_.data),
      clock_(clock != nullptr ? *clock : systemClock_),
      commands_(link_, clock_),
      writer_(commands_, link_, clock_, [this](int percent) { Progress(percent); }) {}

bool CAgentWnd::CreateAgentWindow() {
  if (!link_.exists() && !link_.CreateLinkWindow()) return false;
  return Create(kAgentTitle, WS_POPUP, 0, QRect(1, 1, 1, 1), nullptr);
}

LRESULT CAgentWnd::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == UM_RESET_LINK) {
    link_.ResetLink();
    return DefWindowProc(msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE:
      return OnCreate();
    case WM_TIMER:
      OnTimer(wParam);
      break;
    case UM_SELECT_PROFILE: {
      // Only the low byte carries the index. The value is used as an index
      // into the profile list later, so anything but 0..3 is not taken. The
      // picked profile is loaded with it: a change made on the keyboard
      // before the next reload saves the current profile, which must be
      // this profile's own keys and lighting. Nothing is written here.
      std::uint8_t index = LOBYTE(wParam);
      if (index < kProfileCount) {
        settings_.config.Profile = index;
        LoadCurrentProfile();
      }
      return 1;
    }
    case UM_RELOAD_SETTINGS:
      ReloadSettings();
      return 1;
    case UM_FIRMWARE_VERSION:
      return OnFirmwareVersion();
    case UM_SHOW_PROGRESS:
      return OnShowProgress();
    case UM_APPLY_PROFILE:
      return OnApplyProfile(wParam, lParam);
    case UM_APPLY_LIGHTING:
      return OnApplyLighting(wParam);
    case UM_DEVICE_LINK:
      return OnDeviceLink(lParam);
    case UM_DEVICE_EVENT:
      return OnDeviceEvent(wParam, lParam);
    case UM_LAUNCH_KEY:
      LaunchKeyProgram(static_cast<int>(lParam));
      return 1;
    case WM_DESTROY:
      KillTimer(TIMER_FOREGROUND);
      break;
    default:
      break;
  }
  return DefWindowProc(msg, wParam, lParam);
}

LRESULT CAgentWnd::OnCreate() {
  // Saves killed half way (at a log-off, a crash) leave temporary files
  // behind; the settings page removes them at its start too.
  RemoveInterruptedSaves(folders_.data);
  SetWindowText(kAgentTitle);
  link_.SetEventWindow(handle());
  if (link_.OpenLink()) StartTrayIconIfMissing(folders_.program);
  ReloadSettings();
  WriteFirstRunDefaults();
  return 0;
}

// The page asks for the keyboard's firmware version; the answer carries its
// high and low byte.
LRESULT CAgentWnd::OnFirmwareVersion() {
  if (!link_.IsLinkActive()) return 0;
  const std::uint16_t version = usbport_GetVersion(0);
  PostToPage(UM_FIRMWARE_VERSION, (version >> 8) & 0xFF, version & 0xFF);
  return 1;
}

void CAgentWnd::OnTimer(WPARAM id) {
  if (id == TIMER_FOREGROUND) CheckForeground();
  if (id == TIMER_LAUNCH_GUARD) {
    launchGuard_ = 0;
    KillTimer(TIMER_LAUNCH_GUARD);
  }
}

// Writes the default profile files on the first start: when the current
// profile's INI file is missing. That file is written with the profile list,
// which on the very first start happens before the Profiles folder exists, so
// the test also passes on later starts; a profile file that exists already
// holds the user's settings and is therefore never replaced.
void CAgentWnd::WriteFirstRunDefaults() {
  const PROFILE_ICONINFO& current = settings_.list[settings_.config.Profile];
  std::optional<std::string> ini = config_.ProfileIniPath(FieldText(current.ProfileName));
  if (ini && FileExists(*ini)) return;
  CreateFolders(ProfilesFolder());
  bool currentWritten = false;
  for (int i = 0; i < kProfileCount; ++i) {
    std::u16string name = FieldText(settings_.list[i].ProfileName);
    std::string path = ProfileFilePath(name, ProfilesFolder());
    if (path.empty() || FileExists(path)) continue;
    ProfileSettings defaults{};
    ValidateProfile(defaults, true, i);
    bool written = WriteProfileFile(defaults, name, ProfilesFolder());
    currentWritten |= written && i == settings_.config.Profile;
  }
  CreateFolders(folders_.data + "Macros/");
  // The current profile was loaded before its file existed; keep the copy in
  // memory equal to the file, which later keyboard changes are written back to.
  if (currentWritten) SwitchProfile(settings_.config.Profile, true);
}

void CAgentWnd::ReloadSettings() {
  std::memset(&settings_, 0, sizeof settings_);
  ValidateConfig(settings_.config);
  ValidateProfile(settings_.profile, false, settings_.config.Profile);
  for (int i = 0; i < kProfileCount; ++i) {
    settings_.list[i].ProfileID = i;
    CopyToField(settings_.list[i].ProfileName, u"Profile " + DecimalText(i));
  }
  if (!config_.ConfigExists()) config_.WriteSettings(settings_.config);
  config_.ReadConfig(settings_.config, settings_.list);
  ValidateConfig(settings_.config);
  ValidateProfile(settings_.profile, false, settings_.config.Profile);
  SwitchProfile(settings_.config.Profile, true);
  for (int i = 0; i < kProfileCount; ++i) {
    config_.ReadLinkedPrograms(FieldText(settings_.list[i].ProfileName), links_[i]);
  }
}

void CAgentWnd::SwitchProfile(int index, bool force) {
  if (index < 0 || index >= kProfileCount) return;
  if (index != settings_.config.Profile) {
    settings_.config.Profile = static_cast<std::uint8_t>(index);
    config_.WriteSettings(settings_.config);
    PostToPage(UM_SELECT_PROFILE, 0, index);
  } else if (!force) {
    return;
  }
  LoadCurrentProfile();
}

void CAgentWnd::LoadCurrentProfile() {
  ProfileSettings& profile = settings_.profile;
  std::memset(&profile, 0, sizeof profile);
  ValidateProfile(profile, false, 0);
  const PROFILE_ICONINFO& entry = settings_.list[settings_.config.Profile];
  ReadProfileFile(FieldText(entry.ProfileName), ProfilesFolder(), profile);
  ValidateProfile(profile, false, 0);
}

bool CAgentWnd::PostToPage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostByTitle({kFrameTitle, kPageTitle}, msg, wParam, lParam);
}

}  // namespace qm
