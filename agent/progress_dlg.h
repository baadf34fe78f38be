// CProgressDlg: the small skinned window shown in the middle of the screen
// while the agent writes to the keyboard. Its look comes from the agent's
// skins folder; without those images it still works, only plain.
#pragma once

#include <QImage>
#include <QRegion>
#include <string>

#include "agent/dmarker.h"
#include "platform/window/window.h"

namespace qm {

class CProgressDlg : public Window {
 public:
  // resourceFolder holds Strings.xml and skins/ and ends in '/'.
  explicit CProgressDlg(std::string resourceFolder) : folder_(std::move(resourceFolder)) {}
  ~CProgressDlg() override { DestroyWindow(); }

  // Creates the window owned by parent, top-most and centred on the primary
  // screen, titled "ZandrelProgressbar", shows it at position 0.
  bool ShowProgress(Window* parent);
  // n in 0..100; the bar is repainted before this returns.
  void SetPos(int n) { marker_.SetPos(n); }

  CDMarker& marker() { return marker_; }
  const std::u16string& text() const { return text_; }
  // The outline cut from the mask; empty without a mask image.
  const QRegion& outline() const { return outline_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnCreate();
  void OnPaint();

  std::string folder_;
  QRegion outline_;
  std::u16string text_;
  QImage background_;
  int backgroundWidth_ = 0, backgroundHeight_ = 0;
  QImage mask_;
  CDMarker marker_;
};

// The text shown on the bar: TRAYICON/LOADING of Strings.xml in the folder;
// empty when the file or the entry is missing.
std::u16string LoadingText(const std::string& resourceFolder);

}  // namespace qm
