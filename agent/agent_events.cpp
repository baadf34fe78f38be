// The agent's reactions to what happens outside a write: the keyboard coming
// and going, changes made on the keyboard itself, launch keys, and linked
// programs coming to the foreground.
#include <filesystem>

#include "agent/agent_window.h"
#include "agent/foreground.h"
#include "agent/linked_programs.h"
#include "agent/protocol/key_matrix.h"
#include "agent/shortcut.h"
#include "platform/bus/message_bus.h"
#include "platform/system/shell_open.h"
#include "platform/window/quillmark_messages.h"
#include "storage/profile_file.h"
#include "storage/text.h"

namespace qm {
namespace {

// Windows of other programs that are closed whenever the keyboard comes or goes.
constexpr const char16_t* kClosedOnLinkChange[] = {u"Launch_Program", u"VexorMacro",
                                                   u"VEXOR_SingleKey_Dlg", u"ManageProfile"};

constexpr unsigned kForegroundPeriodMs = 2000;
constexpr unsigned kLaunchGuardMs = 500;
constexpr int kAfterLaunchMs = 5;

// Event codes in the low byte of UM_DEVICE_EVENT's lParam.
constexpr std::uint8_t kEventEffect = 0xDF;
constexpr std::uint8_t kEventDirection = 0xDB;
constexpr std::uint8_t kEventBrightness = 0xDC;
constexpr std::uint8_t kEventProfile = 0xDA;
constexpr std::uint8_t kEventProfileKey = 0xFE;
constexpr std::uint8_t kProfileKeyState = 4;
constexpr std::uint8_t kProfileZeroOnKeyboard = 6;  // the keyboard's number for profile 0

// Key functions that start a program.
constexpr std::int32_t kLaunchFunction = 0xDF;
constexpr std::int32_t kGuardedLaunchFunction = 0x180;

void CloseLinkedWindows() {
  for (const char16_t* title : kClosedOnLinkChange) PostByTitle({title, {}}, WM_CLOSE, 0, 0);
}

}  // namespace

LRESULT CAgentWnd::OnDeviceLink(LPARAM available) {
  std::u16string firmware;
  if (available != 0) {
    if (link_.EnsureLink()) {
      const std::uint16_t version = usbport_GetVersion(0);
      firmware = DecimalText(version >> 8) + DecimalText(version & 0xFF);
    } else {
      firmware = DecimalText(available) + DecimalText(available);
    }
    if (link_.EnsureLink()) SwitchProfile(settings_.config.Profile, true);
    PostByTitle({kFrameTitle, {}}, UM_DEVICE_LINK, 1, 0);
    CloseLinkedWindows();
    SetTimer(TIMER_FOREGROUND, kForegroundPeriodMs);
  } else {
    KillTimer(TIMER_FOREGROUND);
    PostByTitle({kFrameTitle, {}}, UM_DEVICE_LINK, 0, 0);
    CloseLinkedWindows();
  }
  PostByTitle({kTrayIconTitle, {}}, UM_DEVICE_LINK, static_cast<WPARAM>(available), 0);
  if (firmware.empty()) firmware = u" ";
  config_.WriteFirmwareVersion(firmware);
  config_.WritePlug(static_cast<std::int32_t>(available));
  return 1;
}

// wParam: the event's value; lParam: its code in the low byte and, for the
// keyboard's profile key and key events, a state in the third byte.
LRESULT CAgentWnd::OnDeviceEvent(WPARAM wParam, LPARAM lParam) {
  const std::uint8_t v = LOBYTE(wParam);
  const std::uint8_t code = static_cast<std::uint8_t>(lParam & 0xFF);
  const std::uint8_t state = static_cast<std::uint8_t>((lParam >> 16) & 0xFF);
  const int index = settings_.config.Profile;
  LightingInfo& lighting = settings_.profile.lighting;
  switch (code) {
    case kEventEffect:
      if (v > 9) break;
      lighting.byLightEffect = v;
      SaveCurrentProfile();
      PostToPage(UM_EFFECT_CHANGED, index, v);
      break;
    case kEventDirection:
      if (v > 1) break;
      lighting.byLightEffectDirect = v;
      SaveCurrentProfile();
      PostToPage(UM_DIRECTION_CHANGED, index, v);
      break;
    case kEventBrightness:
      if (v > 4) break;
      lighting.byLightBright = static_cast<std::uint8_t>(v + 1);
      SaveCurrentProfile();
      PostToPage(UM_BRIGHTNESS_CHANGED, index, v + 1);
      break;
    case kEventProfile:
      SwitchProfile(v == kProfileZeroOnKeyboard ? 0 : v, false);
      break;
    case kEventProfileKey:
      if (state == kProfileKeyState) SwitchProfile(v - 1, false);
      break;
    default: {
      // A key event: keys whose code stands for a function other than the
      // launch key's are the keyboard's own business.
      const std::int32_t function = device::FunctionForDeviceCode(v);
      if (function == 0 || function == kGuardedLaunchFunction) OnKeyEvent(code, state != 0);
      break;
    }
  }
  return 1;
}

void CAgentWnd::SaveCurrentProfile() {
  const std::u16string name = FieldText(settings_.list[settings_.config.Profile].ProfileName);
  WriteProfileFile(settings_.profile, name, ProfilesFolder());
}

void CAgentWnd::OnKeyEvent(int position, bool pressed) {
  int k = 0;
  while (k < kKeyCount && device::MatrixPosition(k) != position) ++k;
  if (k == kKeyCount || !pressed) return;
  const std::int32_t function = settings_.profile.buttons[k].byBtnFun;
  if (function == kLaunchFunction) {
    PostMessage(UM_LAUNCH_KEY, 0, k);
  } else if (function == kGuardedLaunchFunction && launchGuard_ == 0) {
    // One press starts the program once, however the key bounces.
    launchGuard_ = 1;
    SetTimer(TIMER_LAUNCH_GUARD, kLaunchGuardMs);
    PostMessage(UM_LAUNCH_KEY, 0, k);
  }
}

void CAgentWnd::LaunchKeyProgram(int k) {
  if (k < 0 || k >= kKeyCount) return;
  std::string path = WideToUtf8(FieldText(settings_.profile.buttons[k].launch));
  if (path.empty()) return;
  if (auto target = ResolveShortcut(path)) {
    std::error_code error;
    path = std::filesystem::exists(*target, error) ? *target : WithoutX86(*target);
  }
  ShellOpen(path);
  clock_.Sleep(kAfterLaunchMs);
}

void CAgentWnd::CheckForeground() {
  const std::optional<std::string> executable = ForegroundExecutableName();
  if (!executable) return;
  const std::optional<int> profile = LinkedProfileFor(Utf8ToWide(*executable), links_);
  if (!profile || *profile == settings_.config.Profile) return;
  commands_.PrepareLighting();
  SwitchProfile(*profile, false);
}

}  // namespace qm
