// The key assignment dialog: what one key of the keyboard does. Four pages
// (another key captured from the keyboard, a macro, a media or system
// function, a program or file to launch) and a reset to the default. The
// dialog edits a working copy of the key's ButtonInfo; OK copies it back
// into the page's profile and tells the page, Cancel drops it.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "controls/bitmap_btn.h"
#include "controls/btn_menu.h"
#include "kbhook/hook_loader.h"
#include "keypage/assign/single_key_capture.h"
#include "keypage/macro/macro_editor.h"
#include "platform/window/window.h"
#include "storage/records.h"

namespace qm {

class PageResources;

class CKeyAssignmentDlg : public Window {
 public:
  static constexpr char16_t kTitle[] = u"Quillmark_SingleKey_Dlg";
  // Posted to the notify window on OK: the key's assignment changed.
  static constexpr UINT kAssignedMessage = 0x0665;
  static constexpr WPARAM kAssignedCode = 0x1D1;
  // Posted to the parent when macro recording starts (0) and stops (1).
  static constexpr UINT kRecordingMessage = 0x0664;
  // From the hook library: a key or mouse-button transition.
  static constexpr UINT kHookMessage = kbhook::kHookMessage;
  // From the media menu: the chosen function value in the high word of lParam.
  static constexpr UINT kMediaChoiceMessage = 0x10002;
  // From the macro menu: the chosen macro index in the high word of lParam.
  static constexpr UINT kMacroChoiceMessage = 0x10003;

  enum Page { kSingleKeyPage = 0, kMacroPage = 1, kMediaPage = 2, kLaunchPage = 3 };

  // The file dialog of the launch page: the chosen file's full path, or
  // nothing when the user cancelled. Tests put their own in.
  using LaunchPicker = std::optional<QString> (*)(QWidget* parent);

  explicit CKeyAssignmentDlg(PageResources& resources);
  ~CKeyAssignmentDlg() override;

  // Creates the dialog hidden, owned by parent, sized to its background;
  // notify receives the assigned message on OK.
  bool Create(Window* parent, Window* notify);

  // The key the dialog works on: a pointer into the page's working profile
  // (kept, never owned) and a fresh working copy of it.
  void SetKeyRecord(ButtonInfo* record);
  const ButtonInfo& WorkingCopy() const { return working_; }

  // Shows the page that fits the working copy.
  void ShowAssignment();
  // Takes every caption from the string document again (a language change).
  void ReloadTexts();

  int CurrentPage() const { return page_; }
  bool MediaMenuOpen() const;

  void SetLaunchPicker(LaunchPicker picker) { launchPicker_ = picker; }

  // The controls, for the page's tests and the gallery.
  CBitmapBtn& TitleButton() { return title_; }
  CBitmapBtn& OkButton() { return ok_; }
  CBitmapBtn& CancelButton() { return cancel_; }
  CBitmapBtn& PageButton(Page page) { return pageButtons_[page]; }
  CBitmapBtn& ResetButton() { return reset_; }
  CBitmapBtn& KeyButton() { return keyName_; }
  CBitmapBtn& MediaButton() { return media_; }
  CBitmapBtn& LaunchButton() { return launch_; }
  CBtnMenu* MediaMenu() { return mediaMenu_.get(); }
  // The macro editor of the macro page.
  CMacroEditor& MacroEditor() { return editor_; }
  const QImage& Background() const { return background_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool CreateControls();
  bool CreateButton(CBitmapBtn& button, std::u16string_view key);
  void ShowPage(int page);
  void ShowMacroPage();
  void AssignCurrentMacro();
  void DrawPanelCaptions();
  void ClearCaptions();
  void ShowKeyChoice(std::uint8_t vk);
  void ShowMediaChoice(std::uint32_t value);
  void ShowLaunchChoice();
  void SelectFunction(std::uint8_t kind, std::uint32_t function);
  void SetTitleFor(int page);

  void OnCommand(HWND sender);
  void OnOk();
  void OnCancel();
  void Hide();
  void OnReset();
  void OnHookMessage(WPARAM code, LPARAM flags);
  void OnMediaChoice(LPARAM lParam);
  void OpenMediaMenu();
  void CloseMediaMenu();
  void ChooseLaunchFile();
  void EndCapture();

  std::u16string Text(std::u16string_view section, std::u16string_view key);
  std::u16string KeyName(std::uint32_t vk);

  PageResources& resources_;
  Window* notify_ = nullptr;
  ButtonInfo* record_ = nullptr;
  ButtonInfo working_{};
  int page_ = kSingleKeyPage;
  // What each page shows as its choice: a captured key, a media function, a
  // launch file.
  struct Choices {
    bool key = false;
    std::uint32_t media = 0;
    bool launch = false;
  };
  Choices choice_;

  QImage base_;        // MAIN_BASE as the skin has it
  QImage background_;  // with the panel labels
  CBitmapBtn title_;
  CBitmapBtn macroTitle_;
  CBitmapBtn ok_;
  CBitmapBtn cancel_;
  std::array<CBitmapBtn, 4> pageButtons_;
  CBitmapBtn reset_;
  CBitmapBtn keyName_;
  CBitmapBtn media_;
  CBitmapBtn launch_;
  std::unique_ptr<CBtnMenu> mediaMenu_;
  CMacroEditor editor_;

  kbhook::HookLibrary hook_;
  bool capturing_ = false;
  assign::SingleKeyCapture capture_;
  LaunchPicker launchPicker_;
};

}  // namespace qm
