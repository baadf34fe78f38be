// The macro editor: the controls that record key presses, key releases and
// mouse-button transitions with the time between them into a macro of at
// most 80 events, list them, let the user reorder, change and delete them and
// set the repeat count, and keep every macro as one file of the data
// folder's Macros/ folder. It lives on a host window: the macro dialog, or
// the macro page of the key assignment dialog. The host forwards its
// messages and decides what OK and Cancel do.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_btn.h"
#include "controls/btn_menu.h"
#include "controls/clr_edit.h"
#include "controls/list_box_ex.h"
#include "controls/skin_scroll_wnd.h"
#include "kbhook/hook_loader.h"
#include "keypage/macro/macro_events.h"
#include "keypage/macro/rename.h"
#include "platform/window/window.h"

namespace qm {

class PageResources;

// Posted to the host's parent (the page) when recording starts (wParam 0) and stops (1).
inline constexpr UINT UM_MACRO_RECORDING = 0x0664;
inline constexpr int kMacroNameEditId = 20482;
inline constexpr int kMacroListId = 4114;
inline constexpr std::uint64_t kRepeatCheckTimer = 10001;
inline constexpr unsigned kRepeatCheckDelayMs = 500;
inline constexpr int kMacroNameLimit = 20;
inline constexpr int kRepeatLimit = 5;
inline constexpr int kMaxRepeat = 0xFFFE;
inline constexpr int kWarnEventLimit = 6;
inline constexpr int kWarnDeleteMacro = 2;

class CMacroEditor {
 public:
  // How the editor asks a question or gives a notice (the warning dialog);
  // returns IDOK or IDCANCEL. Replaceable for tests.
  // text, when not empty, says what went wrong.
  using WarningFunction = std::function<int(Window* owner, int code, std::u16string_view text)>;

  // What differs between the hosts.
  struct Host {
    // Parent of the controls, owner of the repeat timer, the window the hook
    // library posts to; its parent hears when recording starts and stops.
    Window* window = nullptr;
    // The library the host loaded; the editor records through it.
    kbhook::HookLibrary* hook = nullptr;
    // The message a choice in the macro menu sends to the host.
    UINT menuChoiceMessage = UM_MENU_CHOICE;
    // The host's own controls that are disabled while recording (OK,
    // Cancel, ...), so a macro is saved or left only after recording stopped.
    std::vector<Window*> lockedWhileRecording;
    // The user chose, created or deleted a macro: another macro is current.
    std::function<void()> macroChanged;
    // Skins and strings; null for the library's.
    PageResources* resources = nullptr;
  };

  CMacroEditor();
  ~CMacroEditor();
  CMacroEditor(const CMacroEditor&) = delete;
  CMacroEditor& operator=(const CMacroEditor&) = delete;

  // Builds the editor's controls on the host window from the "MACRO" skins
  // of the library's resources.
  bool Create(Host host);

  // Draws the labels of the delay and insert panels onto a host's background.
  void DrawCaptions(QImage& background);
  // Sets every caption of the editor's controls from the string document again.
  void ReloadTexts();
  // Shows or hides every control of the editor.
  void ShowControls(bool show);

  // Makes sure at least one macro exists.
  void PrepareMacroList();
  // Shows the current macro: its events, repeat count and name.
  void LoadCurrentMacro();
  // Saves the edited macro under the name of the name edit. False when
  // nothing could be saved; the old file is then kept and the user has been
  // told. Afterwards the saved macro is the current one.
  bool SaveCurrentMacro();
  // Closes the in-place editors and the macro menu without taking their value.
  void CloseEditors();

  // A click on a control; false when the sender is none of the editor's.
  bool OnCommand(HWND sender);
  // A transition from the hook library (0x040A).
  void OnHook(WPARAM code, LPARAM flags);
  // The editor's other messages (list double click, in-place edit done,
  // macro menu choice, repeat timer, key release); true when handled. A
  // click on the host only closes the macro menu and is left to the host.
  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Closes an open macro menu; true when one was open.
  bool CloseMacroMenu();

  int CurrentMacro() const { return currentMacro_; }
  void SetCurrentMacro(int index) { currentMacro_ = index; }
  // The name of the current macro in the macro list (empty when none).
  std::u16string CurrentMacroName() const;
  MacroEvents& Events() { return events_; }
  void SetClock(std::function<std::uint64_t()> clock);
  void SetWarning(WarningFunction warning) { warning_ = std::move(warning); }

  // The controls, by skin name (null for an unknown name).
  CBitmapBtn* Button(std::u16string_view skinName);
  CListBoxEx& List() { return list_; }
  CClrEdit& NameEdit() { return nameEdit_; }
  CClrEdit& RepeatEdit() { return repeatEdit_; }
  CRename* DelayEditor() { return delayEditor_.get(); }
  CRename* KeyEditor() { return keyEditor_.get(); }
  CBtnMenu* MacroMenu() { return menu_.get(); }

 private:
  struct NamedButton;
  bool BuildControls();
  void ShowRows(int select);
  void ToggleRecording();
  void SetEditing(bool enabled);
  void StopAtLimit();
  void OpenInPlaceEditor(int row, int x);
  void OnEditDone();
  void CheckRepeat();
  void OpenMacroMenu();
  void OnMacroChosen(LPARAM lParam);
  void NewMacro();
  void DeleteMacro();
  void MacroChanged();
  void PostRecording(WPARAM stopped);
  int Warn(int code, std::u16string_view text = {});
  PageResources& Resources() const;
  std::string SkinImagePath(std::u16string_view key) const;
  std::u16string EventKeyName(std::uint8_t keyCode) const;

  Host host_;
  MacroEvents events_;
  int currentMacro_ = 0;
  QImage normal_;
  QImage over_;
  QImage down_;
  std::vector<std::unique_ptr<NamedButton>> buttons_;
  CClrEdit nameEdit_;
  CClrEdit repeatEdit_;
  CListBoxEx list_;
  CSkinScrollWnd listFrame_;
  std::unique_ptr<CRename> delayEditor_;
  std::unique_ptr<CRename> keyEditor_;
  int editedRow_ = -1;
  std::unique_ptr<CBtnMenu> menu_;
  WarningFunction warning_;
};

}  // namespace qm
