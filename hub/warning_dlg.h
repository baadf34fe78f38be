// CWarningDlg: the frame's small modal warning, drawn entirely from the
// frame skin (its message is part of the images). The frame shows it with
// number 0 when there is no device to show.
#pragma once

#include <QImage>
#include <string>

#include "controls/bitmap_btn.h"
#include "platform/window/window.h"
#include "storage/xml_document.h"

namespace qm {

inline constexpr char16_t kFrameWarningTitle[] = u"Z31MWaning";
// Virtual keys of the keys that would end a dialog.
inline constexpr WPARAM kVkEnter = 13;
inline constexpr WPARAM kVkEscape = 27;

class CWarningDlg : public Window {
 public:
  // frameSkins and frameButtons are the frame's skin documents; the images
  // are read from libraryFolder + "FrameSkins/Warn/".
  CWarningDlg(Window* owner, int number, std::u16string title, std::u16string text,
              XmlDocument& frameSkins, XmlDocument& frameButtons, std::string libraryFolder);
  ~CWarningDlg() override;

  // Shows the dialog modally over its owner; IDOK for OK or Enter, IDCANCEL
  // for cancel or Escape.
  int DoModal();

  // The buttons this number shows: OK and cancel keys of WARN_DLG, the
  // cancel key empty where there is none.
  static std::pair<std::u16string, std::u16string> ButtonKeys(int number);

  CBitmapBtn& okButton() { return ok_; }
  CBitmapBtn& cancelButton() { return cancel_; }
  const QImage& background() const { return normal_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool OnInitDialog();
  void OnCommand(LPARAM sender);

  Window* owner_;
  int number_;
  std::u16string title_;
  std::u16string text_;
  XmlDocument& frameSkins_;
  XmlDocument& frameButtons_;
  std::string libraryFolder_;
  QImage normal_, hover_, pressed_;
  CBitmapBtn ok_, cancel_, titleLabel_;
};

}  // namespace qm
