// The in-place editor a list lays over one of its rows. In key mode it
// captures the next key pressed anywhere (through KBHook_B.so) and shows its
// name; in number mode it edits a decimal value within bounds. A commit is
// posted to the parent as 0x0503 with the editor in wParam.
#pragma once

#include <QRect>
#include <cstdint>
#include <string>

#include "kbhook/hook_loader.h"
#include "platform/window/window.h"

class QLineEdit;

namespace qm {

inline constexpr UINT UM_RENAME_DONE = 0x0503;
inline constexpr int kRenameEditId = 0x20011;

class CRename : public Window {
 public:
  CRename();
  ~CRename() override;

  // A hidden child of parent at rect (parent's client coordinates).
  bool Create(Window* parent, const QRect& rect);

  void SetNumberMode(bool on) { numberMode_ = on; }
  bool NumberMode() const { return numberMode_; }
  void SetTextLimit(int characters) { textLimit_ = characters; }
  void SetBounds(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  void SetCaption(std::u16string_view caption) { caption_ = caption; }
  const std::u16string& Caption() const { return caption_; }
  void SetKeyCode(std::uint8_t code) { keyCode_ = code; }
  std::uint8_t KeyCode() const { return keyCode_; }
  void SetFont(std::u16string_view face, int height, int weight);

  // Opens the edit control over the window with the caption selected; in key
  // mode the key hook is installed and enabled.
  void StartEdit();
  bool Editing() const { return editing_; }
  QLineEdit* Edit() const { return edit_; }
  // Commit (Enter, the focus leaving) and cancel (Escape).
  void Commit();
  void Cancel();

  // The instance that last started editing, or null.
  static CRename* Current();

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class InputFilter;
  void OnKeyCaptured(WPARAM vk, LPARAM flags);
  void StopCapture();

  std::u16string caption_;
  int value_ = 0;
  std::uint8_t keyCode_ = 0;
  std::u16string face_ = u"Tahoma";
  int fontHeight_ = 14;
  int fontWeight_ = 500;
  bool numberMode_ = false;
  int textLimit_ = 0;
  int maximum_ = 0x7FFF;
  int minimum_ = 0;
  bool editing_ = false;
  QLineEdit* edit_ = nullptr;
  InputFilter* filter_ = nullptr;
  kbhook::HookLibrary hook_;
};

}  // namespace qm
