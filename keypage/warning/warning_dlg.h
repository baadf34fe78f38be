// The skinned warning of the page and its dialogs: a modal question or notice
// chosen by a warning code. The code picks the skin section, the message and
// the buttons; the caller learns whether the user confirmed.
#pragma once

#include <QImage>
#include <string>
#include <string_view>

#include "controls/bitmap_btn.h"
#include "platform/window/window.h"

namespace qm {

class CWarningDlg : public Window {
 public:
  // The codes the page and its dialogs ask with.
  static constexpr int kSaveChanges = 1;
  static constexpr int kResetProfile = 5;
  static constexpr int kMacroFull = 6;

  static constexpr char16_t kTitle[] = u"Q47ZR_Warning";

  // text1 and text2 are accepted for the callers' sake; the dialog shows the
  // message of its code only.
  CWarningDlg(Window* owner, int code, std::u16string_view text1 = {},
              std::u16string_view text2 = {});
  ~CWarningDlg() override;

  // Shows the dialog modally over its owner; IDOK when the user confirmed
  // (YES or OK, or Enter), IDCANCEL for NO, the close button or Escape.
  int DoModal();

  // The parts a code chooses, for the callers that draw or test them.
  static int SkinSection(int code);  // the N of "WARN_N"
  static std::u16string_view MessageKey(int code);
  // Codes 8 and 9 ask about one key: a shaped window that cannot be dragged.
  static bool IsKeyQuestion(int code) { return code == 8 || code == 9; }
  static bool HasTwoButtons(int code) { return code <= 5 || IsKeyQuestion(code); }

  int code() const { return code_; }
  CBitmapBtn& OkButton() { return ok_; }
  CBitmapBtn& CancelButton() { return cancel_; }
  CBitmapBtn& ExitButton() { return exit_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Build();
  void LoadImages();
  void CreateButtons();
  void Paint();
  void OnCommand(LPARAM sender);

  Window* owner_;
  int code_;
  QImage normal_;
  QImage hover_;
  QImage pressed_;
  QImage mask_;
  CBitmapBtn ok_;
  CBitmapBtn cancel_;
  CBitmapBtn exit_;
};

}  // namespace qm
