// The macro dialog: records key presses, key releases and mouse-button
// transitions with the time between them into a macro of at most 80 events,
// lists them, lets the user reorder, change and delete them and set the
// repeat count, and keeps every macro as one file of the data folder's
// Macros/ folder. The page opens it with its macro button; the key
// assignment dialog carries the same editor on its macro page.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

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

inline constexpr char16_t kMacroDlgTitle[] = u"Quillmark_Macro_Dlg";
// Posted to the parent (the page) when recording starts (wParam 0) and stops (1).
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

class CMacroDlg : public Window {
 public:
  // How the dialog asks a question or gives a notice (the warning dialog);
  // returns IDOK or IDCANCEL. Replaceable for tests.
  // text, when not empty, says what went wrong.
  using WarningFunction = std::function<int(Window* owner, int code, std::u16string_view text)>;

  CMacroDlg();
  ~CMacroDlg() override;

  // Creates the dialog hidden, owned by parent, from the "MACRO" skins of
  // the library's resources, and loads KBHook.so.
  virtual bool Create(Window* parent);

  // Makes sure at least one macro exists.
  void PrepareMacroList();
  // Shows the current macro: its events, repeat count and name.
  void LoadCurrentMacro();
  // Sets every caption from the string document again.
  void ReloadTexts();
  // Saves the edited macro under the name of the name edit (steps of OK
  // before the dialog is hidden). False when nothing could be saved; the old
  // file is then kept and the user has been told.
  bool SaveCurrentMacro();

  int CurrentMacro() const { return currentMacro_; }
  void SetCurrentMacro(int index) { currentMacro_ = index; }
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
  const QImage& Background() const { return background_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct NamedButton;
  bool BuildControls();
  void DrawCaptions();
  void ShowRows(int select);
  void OnCommand(HWND sender);
  void OnHook(WPARAM code, LPARAM flags);
  void ToggleRecording();
  void SetEditing(bool enabled);
  void StopAtLimit();
  void OpenInPlaceEditor(int row, int x);
  void OnEditDone();
  void CheckRepeat();
  void OpenMacroMenu();
  bool CloseMacroMenu();
  void OnMacroChosen(LPARAM lParam);
  void NewMacro();
  void DeleteMacro();
  void Close(bool save);
  int Warn(int code, std::u16string_view text = {});
  QImage IconImage(RowIcon icon);

  MacroEvents events_;
  int currentMacro_ = 0;
  QImage background_;
  QImage plainBackground_;  // without the drawn captions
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
  kbhook::HookLibrary hook_;
  WarningFunction warning_;
};

}  // namespace qm
