// The keyboard's settings page: a child of the host window titled
// "Quillmark" that shows the keyboard picture (111 key buttons), the four
// profile buttons and the page's buttons, owns the configuration the user
// edits, writes the settings files and tells the agent to send them to the
// keyboard.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "controls/bitmap_btn.h"
#include "controls/bitmap_btn_ex.h"
#include "keypage/page/update_check.h"
#include "platform/window/window.h"
#include "storage/records.h"
#include "storage/xml_document.h"

namespace qm {

class CBtnMenu;

// What the user edits, kept together so it is copied and compared whole.
struct PageConfiguration {
  ConfigSettings config;
  PROFILE_ICONINFO list[kProfileCount];
  ProfileSettings profile;
};

// The page's buttons, in the order they are created.
enum class PageButton {
  Setting,
  Min,
  Close,
  Ok,
  Apply,
  Cancel,
  FuncText,
  KeyText,
  Profile0,
  Profile1,
  Profile2,
  Profile3,
  Macro,
  Launch,
  Backlight,
  Reset,
  Export,
  Import,
  Count
};

// The settings menu's item identifiers and the message its choice arrives with.
inline constexpr UINT UM_SETTINGS_MENU = 0x10001;
inline constexpr std::uint32_t kMenuImport = 10001;
inline constexpr std::uint32_t kMenuExport = 10002;
inline constexpr std::uint32_t kMenuEnglish = 10101;
inline constexpr std::uint32_t kMenuChinese = 10102;
// The other languages of the pack: 10200 + their language number (10302 German).
inline constexpr std::uint32_t kMenuLanguageBase = 10200;

// Messages of the page's own dialogs.
inline constexpr UINT UM_KEY_ASSIGNED = 0x0665;
inline constexpr WPARAM kKeyAssignedCode = 465;
inline constexpr UINT UM_ENABLE_FRAME_BUTTONS = 0x0664;

// Key buttons hidden while the page starts.
inline constexpr int kHiddenKeys[] = {93, 97, 109};

// Mark states of a key button: the extra face it shows.
inline constexpr int kMarkDisabled = 0;
inline constexpr int kMarkReassigned = 1;
inline constexpr int kMarkDefault = 2;

class CPageInfoDlg : public Window {
 public:
  CPageInfoDlg();
  ~CPageInfoDlg() override;

  // Makes the page a child of host and runs its start-up.
  bool CreatePage(Window* host);

  // The neighbouring devices' names the host gave; the page keeps them.
  void SetDeviceNames(std::u16string_view previous, std::u16string_view next);
  const std::u16string& PreviousDevice() const { return previousDevice_; }
  const std::u16string& NextDevice() const { return nextDevice_; }

  void BuildPage();
  void SelectProfile(int number);
  void ApplyProfile(int resetFlag);
  void CheckUnsaved();
  void EnableKeys(bool enable);
  void RefreshKeyMarks();
  void ReloadPageTexts();
  void ChangeLanguage(int number);
  void OpenSettingsMenu();
  void ImportProfile();
  void ExportProfile();
  void ResetProfile();

  // Where the editing dialogs take over: a click on a key button (index
  // 0..110), on MACRO, and on the lighting button.
  void OnKeyClicked(int key);
  void OnMacroButton();
  void OnLightingToggle();
  bool LightingShown() const { return lightingShown_; }

  PageConfiguration& Working() { return working_; }
  const PageConfiguration& Saved() const { return saved_; }
  int CurrentProfile() const { return working_.config.Profile; }
  int SelectedKey() const { return selectedKey_; }
  bool Modified() const { return modified_ != 0; }
  CBitmapBtn& Button(PageButton which) { return buttons_[static_cast<std::size_t>(which)]; }
  // Key button n, 1..111.
  CBitmapBtnEx& KeyButton(int n) { return keys_[static_cast<std::size_t>(n - 1)]; }
  CBtnMenu* SettingsMenu() { return menu_.get(); }
  const QImage& Background() const { return background_; }
  UpdateCheck& Updates() { return update_; }

  // The file dialogs of import and export; tests and scripted runs replace
  // them. The chooser gets whether a file is saved and the starting folder,
  // and returns the chosen path or an empty string for cancel.
  using FileChooser =
      std::function<std::string(Window* owner, bool save, const std::string& startFolder)>;
  static void SetFileChooser(FileChooser chooser);

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void StartUp();
  void NormalizeWorking();
  void LoadProfileFile(int number, ProfileSettings& profile);
  void CreatePageButtons(const struct StateImageSet& images);
  void CreateKeyButtons(const struct StateImageSet& images, const QImage& disabled,
                        const QImage& set);
  void Paint();
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void RunButton(PageButton which);
  void ClickProfile(int number);
  void SyncToggles();
  bool CloseMenus();
  void CloseHost();
  void PostToHost(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnMenuChoice(std::uint32_t item);
  void OnLeftDown(LPARAM lParam);
  void OnMouseMove(WPARAM flags, LPARAM lParam);
  void RenameToDefault();
  bool WriteConfig();
  std::string ProfilesFolder() const;
  int MarkOf(int key) const;

  PageConfiguration working_{};
  PageConfiguration saved_{};
  int selectedKey_ = -1;
  int modified_ = 0;
  bool lightingShown_ = false;
  std::u16string previousDevice_;
  std::u16string nextDevice_;

  QImage background_;
  QRect profileIconArea_;
  XmlDocument keyboardRects_;
  std::array<CBitmapBtn, static_cast<std::size_t>(PageButton::Count)> buttons_;
  std::array<CBitmapBtnEx, kKeyCount> keys_;
  std::unique_ptr<CBtnMenu> menu_;
  UpdateCheck update_;

  // A drag of the host by the page's background, when the session's window
  // manager does not move it itself.
  bool dragging_ = false;
  QPoint dragStart_;
  QPoint hostStart_;
};

}  // namespace qm
