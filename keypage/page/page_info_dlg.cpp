/*
 * Runs the settings page's window. Start-up loads the stored configuration and profile list into
 * working_, copies it to saved_ and builds the page. windowProc then routes painting, clicks, the
 * agent's messages, timers and mouse drags to the handlers. working_ holds what the user edits and
 * saved_ what was last loaded or applied, and CheckUnsaved and the apply paths compare or align
 * the two. OnCommand closes open menus first and drops a click while a menu was open or g_pageBusy
 * is set. The fallback drag shares dragging_, dragStart_ and hostStart_ between the press, motion
 * and release handlers.
 */
#include "keypage/page/page_info_dlg.h"

#include <QWidget>
#include <cstring>

#include "controls/btn_menu.h"
#include "controls/skin/skin_value.h"
#include "keypage/page/tray_start.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"
#include "platform/bus/message_bus.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/window/quillmark_messages.h"
#include "storage/config_file.h"
#include "storage/profile_file.h"
#include "storage/text.h"

namespace qm {

CPageInfoDlg::CPageInfoDlg() = default;

CPageInfoDlg::~CPageInfoDlg() {
  DestroyWindow();
}

bool CPageInfoDlg::CreatePage(Window* host) {
  // Hidden until it is built, so the user never sees half a page.
  if (!Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 640, 400), host)) return false;
  StartUp();
  ShowWindow(true);
  return true;
}

void CPageInfoDlg::SetDeviceNames(std::u16string_view previous, std::u16string_view next) {
  previousDevice_ = previous;
  nextDevice_ = next;
  if (exists()) {
    RefreshKeyMarks();
    Invalidate();
  }
}

// The order matters: defaults first, then config.ini over them, then a second normalisation of
// what the file gave, and only then saved_ = working_, so a fresh page counts as unchanged.
void CPageInfoDlg::StartUp() {
  SetWindowText(kPageTitle);
  std::memset(&working_, 0, sizeof working_);
  NormalizeWorking();
  for (int i = 0; i < kProfileCount; ++i) {
    working_.list[i].ProfileID = i;
    // Each list entry starts with its number and the name "Profile n", e.g. "Profile 2";
    // ReadConfig below may replace them.
    CopyToField(working_.list[i].ProfileName, u"Profile " + DecimalText(i));
  }
  ConfigFile(LibraryResources().DataFolder()).ReadConfig(working_.config, working_.list);
  NormalizeWorking();
  saved_ = working_;

  // The language is selected before BuildPage so the page is built with that language's strings.
  LibraryResources().SelectLanguage(working_.config.Language);
  BuildPage();
  // SelectProfile calls EnableKeys only when the number changes, and here it is the current one;
  // the check for profile 0 below covers that case.
  SelectProfile(working_.config.Profile);
  Button(PageButton::Apply).EnableWindow(true);
  StartTrayIconIfMissing(LibraryResources().LibraryFolder());
  if (working_.config.Profile == 0) EnableKeys(false);
  // The agent's answer returns as UM_FIRMWARE_VERSION and drives the update check.
  PostByTitle({kAgentTitle, {}}, UM_FIRMWARE_VERSION, 0, 0);
}

void CPageInfoDlg::NormalizeWorking() {
  ValidateConfig(working_.config);
  ValidateProfile(working_.profile, false, working_.config.Profile);
}

std::string CPageInfoDlg::ProfilesFolder() const {
  return LibraryResources().DataFolder() + "Profiles/";
}

// The stored file of profile number over that profile's defaults; values the
// file lacks keep their defaults.
void CPageInfoDlg::LoadProfileFile(int number, ProfileSettings& profile) {
  std::memset(&profile, 0, sizeof profile);
  ValidateProfile(profile, true, number);
  // The file is found by the profile's listed name, not its number, so a renamed profile reads the
  // file under its new name.
  ReadProfileFile(FieldText(working_.list[number].ProfileName), ProfilesFolder(), profile);
  ValidateProfile(profile, false, number);
}

bool CPageInfoDlg::WriteConfig() {
  return ConfigFile(LibraryResources().DataFolder()).WriteSettings(working_.config);
}

void CPageInfoDlg::PostToHost(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Window* host = GetParent()) host->PostMessage(msg, wParam, lParam);
}

void CPageInfoDlg::CloseHost() {
  PostToHost(WM_CLOSE, 0, 0);
}

// The result is true only when the page's own menu was open, which OnCommand uses to swallow the
// click that closed it.
bool CPageInfoDlg::CloseMenus() {
  if (g_libraryMenu != nullptr) {
    g_libraryMenu->DestroyWindow();
    g_libraryMenu = nullptr;
  }
  if (menu_ == nullptr) return false;
  menu_.reset();
  return true;
}

// Toggle-style buttons flip their own look on a click; the page's state
// decides what they show.
void CPageInfoDlg::SyncToggles() {
  for (int i = 0; i < kProfileCount; ++i) {
    // Profile buttons follow Profile0 in PageButton order, so profile i is button Profile0 + i:
    // profile 2 is index 10.
    buttons_[static_cast<std::size_t>(PageButton::Profile0) + static_cast<std::size_t>(i)].SetCheck(
        i == working_.config.Profile);
  }
  Button(PageButton::Backlight).SetCheck(lightingShown_);
}

void CPageInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND sender = HandleFromLParam(lParam);
  if (wParam == kRepeatNotice) return;
  const bool menuWasOpen = CloseMenus();
  // A click that closed a menu, or one made while a dialog holds g_pageBusy, does nothing except
  // undo the look a toggle button gave itself.
  if (menuWasOpen || g_pageBusy != 0) {
    SyncToggles();
    return;
  }
  // Page buttons are searched first; a button's index in buttons_ is its PageButton value.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].handle() == sender) {
      RunButton(static_cast<PageButton>(i));
      SyncToggles();
      return;
    }
  }
  for (int k = 0; k < kKeyCount; ++k) {
    if (keys_[static_cast<std::size_t>(k)].handle() == sender) {
      OnKeyClicked(k);
      return;
    }
  }
}

void CPageInfoDlg::RunButton(PageButton which) {
  switch (which) {
    case PageButton::Min:
      if (Window* host = GetParent()) host->widget()->window()->showMinimized();
      break;
    // Close asks about unsaved edits, which may apply them, before closing; Cancel closes without
    // asking.
    case PageButton::Close:
      CheckUnsaved();
      CloseHost();
      break;
    case PageButton::Setting:
      OpenSettingsMenu();
      break;
    case PageButton::Ok:
      ApplyProfile(0);
      CloseHost();
      break;
    case PageButton::Cancel:
      CloseHost();
      break;
    case PageButton::Apply:
      ApplyProfile(0);
      break;
    case PageButton::Macro:
      OnMacroButton();
      break;
    case PageButton::Backlight:
      OnLightingToggle();
      break;
    case PageButton::Reset:
      ResetProfile();
      break;
    case PageButton::Import:
      ImportProfile();
      break;
    case PageButton::Export:
      ExportProfile();
      break;
    case PageButton::Profile0:
    case PageButton::Profile1:
    case PageButton::Profile2:
    case PageButton::Profile3:
      // The profile number is the offset from Profile0: Profile3 gives 11 - 8 = 3.
      ClickProfile(static_cast<int>(which) - static_cast<int>(PageButton::Profile0));
      break;
    default:
      break;
  }
}

void CPageInfoDlg::ClickProfile(int number) {
  // Unsaved edits of the old profile are applied or dropped before the switch; the agent is then
  // told the number, even when the same profile was clicked again.
  CheckUnsaved();
  SelectProfile(number);
  PostByTitle({kAgentTitle, {}}, UM_SELECT_PROFILE, working_.config.Profile, 0);
}

void CPageInfoDlg::OnKeyClicked(int key) {
  if (key < 0 || key >= kKeyCount) return;
  selectedKey_ = key;
  // The key assignment dialog is shown from here for the key's working
  // record; it sets g_pageBusy while it is open.
}

void CPageInfoDlg::OnMacroButton() {
  // The macro editor is shown from here; it sets g_pageBusy while it is open.
}

void CPageInfoDlg::OnLightingToggle() {
  lightingShown_ = !lightingShown_;
  Button(PageButton::Backlight).SetCheck(lightingShown_);
  if (lightingShown_) {
    // Lighting edits that were not applied are dropped.
    working_.profile.lighting = saved_.profile.lighting;
  } else {
    // Leaving the lighting view clears g_pageBusy, so OnCommand and OnLeftDown take clicks again.
    g_pageBusy = 0;
  }
  // Key buttons are numbered 1..kKeyCount here; all are hidden while lighting is shown, and keys
  // 93, 97 and 109 stay hidden otherwise.
  for (int n = 1; n <= kKeyCount; ++n) {
    const bool startHidden = n == kHiddenKeys[0] || n == kHiddenKeys[1] || n == kHiddenKeys[2];
    KeyButton(n).ShowWindow(!lightingShown_ && !startHidden);
  }
}

void CPageInfoDlg::OnMenuChoice(std::uint32_t item) {
  CloseMenus();
  switch (item) {
    case kMenuImport:
      ImportProfile();
      return;
    case kMenuExport:
      ExportProfile();
      return;
    case kMenuEnglish:
      ChangeLanguage(kLanguageEnglish);
      return;
    case kMenuChinese:
      ChangeLanguage(kLanguageSimplifiedChinese);
      return;
    default:
      // Other languages arrive as kMenuLanguageBase plus their number; the range starts above
      // English's number and ends at Traditional Chinese, and anything outside it is ignored.
      if (item > kMenuLanguageBase + kLanguageEnglish &&
          item <= kMenuLanguageBase + kLanguageTraditionalChinese) {
        ChangeLanguage(static_cast<int>(item - kMenuLanguageBase));
      }
      return;
  }
}

void CPageInfoDlg::OnLeftDown(LPARAM lParam) {
  CloseMenus();
  // Menus close on any press, but a busy page starts no drag.
  if (g_pageBusy != 0) return;
  Window* host = GetParent();
  if (host == nullptr) return;
  // The host moves itself through the window manager where it can; while it
  // does, the window manager holds the pointer and the page sees no motion.
  // Where it cannot, the motion reaches the page and the page moves the host.
  dragging_ = true;
  dragStart_ = ClientToScreen(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  hostStart_ = host->GetWindowRect().topLeft();
  PostToHost(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
}

void CPageInfoDlg::OnMouseMove(WPARAM flags, LPARAM lParam) {
  if (!dragging_) return;
  Window* host = GetParent();
  // Motion without the left button means the release was missed, so the drag ends.
  if ((flags & MK_LBUTTON) == 0 || host == nullptr) {
    dragging_ = false;
    return;
  }
  const QPoint now = ClientToScreen(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  const QRect place = host->GetWindowRect();
  // The host keeps its size and moves by the pointer's travel: host at (100, 50), pointer from
  // (300, 200) to (310, 195) puts it at (110, 45).
  host->MoveWindow(QRect(hostStart_ + (now - dragStart_), place.size()));
}

LRESULT CPageInfoDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case UM_SELECT_PROFILE:
      // A notice for the profile already shown is ignored, so the file is not reloaded over
      // unapplied edits; unlike a click, nothing is posted back.
      if (lParam >= 0 && lParam < kProfileCount && lParam != working_.config.Profile) {
        SelectProfile(static_cast<int>(lParam));
      }
      return 0;
    case UM_DEVICE_TOGGLE:
      return 0;
    // Writes config.ini and the current profile's file, then asks the agent to send the lighting.
    case UM_APPLY_LIGHTING:
      WriteConfig();
      WriteProfileFile(working_.profile,
                       FieldText(working_.list[working_.config.Profile].ProfileName),
                       ProfilesFolder());
      PostByTitle({kAgentTitle, {}}, UM_APPLY_LIGHTING, working_.config.Profile, 0);
      modified_ = 0;
      // Only the lighting is marked saved; other unapplied edits of the profile still count as
      // unsaved.
      saved_.profile.lighting = working_.profile.lighting;
      return 0;
    case UM_KEY_ASSIGNED:
      if (wParam == kKeyAssignedCode) RefreshKeyMarks();
      return 0;
    case UM_ENABLE_FRAME_BUTTONS:
      for (PageButton b : {PageButton::Min, PageButton::Close, PageButton::Apply}) {
        Button(b).EnableWindow(wParam != 0);
      }
      return 0;
    case UM_FIRMWARE_VERSION:
      // wParam and lParam carry the two version bytes; the notice timer is set only when an update
      // program was started.
      if (update_.Run(LibraryResources().LibraryFolder(), wParam, lParam)) {
        SetTimer(UpdateCheck::kNoticeTimer, UpdateCheck::kNoticeDelayMs);
      }
      return 0;
    case WM_TIMER:
      // Only the timer that a started update program set shows the notice.
      if (wParam == UpdateCheck::kNoticeTimer && KillTimer(UpdateCheck::kNoticeTimer)) {
        update_.ShowNotice(*this, SkinValue(LibraryResources().Strings(), u"MAIN", u"UPDATE"));
      }
      return 0;
    case UM_SETTINGS_MENU:
      OnMenuChoice(HIWORD(static_cast<std::uint64_t>(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftDown(lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      dragging_ = false;
      return 0;
    // Caption presses go to the host so it moves itself; others get the default handling.
    case WM_NCLBUTTONDOWN:
      if (g_libraryMenu != nullptr) {
        g_libraryMenu->DestroyWindow();
        g_libraryMenu = nullptr;
      }
      if (wParam == HTCAPTION) {
        PostToHost(msg, wParam, lParam);
        return 0;
      }
      return Window::windowProc(msg, wParam, lParam);
    case WM_DESTROY:
      menu_.reset();
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
