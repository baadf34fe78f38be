// The macro dialog: the page's macro button opens it; it holds only the
// macro editor. OK saves the edited macro and closes, Cancel and the close
// button close without saving.
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_btn.h"
#include "kbhook/hook_loader.h"
#include "keypage/macro/macro_editor.h"
#include "platform/window/window.h"

namespace qm {

inline constexpr char16_t kMacroDlgTitle[] = u"Quillmark_Macro_Dlg";

class CMacroDlg : public Window {
 public:
  using WarningFunction = CMacroEditor::WarningFunction;

  CMacroDlg();
  ~CMacroDlg() override;

  // Creates the dialog hidden, owned by parent, from the "MACRO" skins of
  // the library's resources, and loads KBHook.so.
  virtual bool Create(Window* parent);

  // Makes sure at least one macro exists.
  void PrepareMacroList() { editor_.PrepareMacroList(); }
  // Shows the current macro: its events, repeat count and name.
  void LoadCurrentMacro() { editor_.LoadCurrentMacro(); }
  // Sets every caption from the string document again.
  void ReloadTexts();
  // Saves the edited macro under the name of the name edit (steps of OK
  // before the dialog is hidden). False when nothing could be saved; the old
  // file is then kept and the user has been told.
  bool SaveCurrentMacro() { return editor_.SaveCurrentMacro(); }

  int CurrentMacro() const { return editor_.CurrentMacro(); }
  void SetCurrentMacro(int index) { editor_.SetCurrentMacro(index); }
  MacroEvents& Events() { return editor_.Events(); }
  void SetClock(std::function<std::uint64_t()> clock) { editor_.SetClock(std::move(clock)); }
  void SetWarning(WarningFunction warning) { editor_.SetWarning(std::move(warning)); }

  // The controls, by skin name (null for an unknown name).
  CBitmapBtn* Button(std::u16string_view skinName);
  CMacroEditor& Editor() { return editor_; }
  CListBoxEx& List() { return editor_.List(); }
  CClrEdit& NameEdit() { return editor_.NameEdit(); }
  CClrEdit& RepeatEdit() { return editor_.RepeatEdit(); }
  CRename* DelayEditor() { return editor_.DelayEditor(); }
  CRename* KeyEditor() { return editor_.KeyEditor(); }
  CBtnMenu* MacroMenu() { return editor_.MacroMenu(); }
  const QImage& Background() const { return background_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct NamedButton;
  void OnCommand(HWND sender);
  void Close(bool save);

  QImage background_;
  QImage plainBackground_;  // without the drawn captions
  std::vector<std::unique_ptr<NamedButton>> buttons_;
  kbhook::HookLibrary hook_;
  CMacroEditor editor_;
};

}  // namespace qm
