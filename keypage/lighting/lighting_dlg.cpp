// The lighting panel's window: its creation, its messages and its buttons.
#include "keypage/lighting/lighting_dlg.h"

#include <QPainter>

#include "keypage/page_globals.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/window/quillmark_messages.h"

namespace qm {
namespace {

// Whether a button was selected before the click that sent wParam: a toggle
// button has already flipped its selection when it reports.
bool SelectedBeforeClick(const CBitmapBtn& button, WPARAM wParam) {
  // With kToggleNotice the button has already flipped, so its check state is inverted to recover
  // the state before the click.
  return wParam == kToggleNotice ? !button.GetCheck() : button.GetCheck();
}

}  // namespace

// Starts on an owned blank profile, validated so it holds usable values. The panel then always has
// something to edit before SetProfile, and blank_ lives as long as the panel.
CLightingDlg::CLightingDlg() : profile_(nullptr), blank_(std::make_unique<ProfileSettings>()) {
  ValidateProfile(*blank_, true, 1);
  profile_ = blank_.get();
}

CLightingDlg::~CLightingDlg() {
  // The menu goes first so that g_libraryMenu no longer points at it.
  CloseEffectMenu();
  DestroyWindow();
}

bool CLightingDlg::Create(Window* page) {
  page_ = page;
  if (!Window::Create(kTitle, WS_CHILD, 0, QRect(0, 0, 1, 1), page)) return false;
  // The skin builds the controls that RefreshFromProfile then fills, so this order is needed.
  LoadSkin();
  RefreshFromProfile();
  return true;
}

void CLightingDlg::SetProfile(ProfileSettings* profile) {
  // Null falls back to the blank profile, so profile_ is never null and the accessors can
  // dereference it.
  profile_ = profile != nullptr ? profile : blank_.get();
}

void CLightingDlg::SelectColourButton(int n) {
  // Acts as a radio group: only button n is checked, and an out-of-range n checks none.
  for (int i = 0; i < static_cast<int>(colourButtons_.size()); ++i) {
    colourButtons_[static_cast<std::size_t>(i)].SetCheck(i == n);
  }
}

// Tries the menu, apply and cancel, then the colour buttons, then the key buttons. False when
// nothing matched, so OnCommand can try the assign and delete pair.
bool CLightingDlg::OnButtonCommand(HWND sender) {
  if (sender == menu_.handle()) {
    OpenEffectMenu();
    return true;
  }
  if (sender == apply_.handle()) {
    // APPLY only posts a request; the page does the saving and sending.
    if (page_ != nullptr) qm::PostMessage(page_->handle(), UM_APPLY_LIGHTING, 0, 0);
    return true;
  }
  if (sender == cancel_.handle()) {
    // Cancel clears the busy flag and hides the panel; edits already made to the profile are not
    // undone.
    g_pageBusy = 0;
    ShowWindow(false);
    return true;
  }
  for (int n = 0; n < static_cast<int>(colourButtons_.size()); ++n) {
    if (sender != colourButtons_[static_cast<std::size_t>(n)].handle()) continue;
    SelectColourButton(n);
    // The colour button index is stored in byLightColorType, the same field the colour slider
    // writes.
    profile_->lighting.byLightColorType = static_cast<std::uint8_t>(n);
    return true;
  }
  for (int k = 0; k < kKeyCount; ++k) {
    if (sender != keys_[static_cast<std::size_t>(k)].handle()) continue;
    PaintKey(k);
    return true;
  }
  return false;
}

void CLightingDlg::OnCommand(LPARAM lParam) {
  const HWND sender = HandleFromLParam(lParam);
  if (OnButtonCommand(sender)) return;
  // The two radio pairs of the custom effect.
  if (sender == assign_.handle() || sender == delete_.handle()) {
    // Assign and delete behave as a radio pair.
    assign_.SetCheck(sender == assign_.handle());
    delete_.SetCheck(sender == delete_.handle());
  }
}

LRESULT CLightingDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_COMMAND: {
      // Edits report their changes as commands too; only clicks count.
      if (HIWORD(wParam) == EN_CHANGE || wParam == kRepeatNotice ||
          HIWORD(wParam) == kRightButtonNotice) {
        return 0;
      }
      // A click while the effect menu is open only closes the menu.
      if (CloseEffectMenu()) return 0;
      const HWND sender = HandleFromLParam(lParam);
      if (sender == allKey_.handle() || sender == singleKey_.handle()) {
        CBitmapBtn& clicked = sender == allKey_.handle() ? allKey_ : singleKey_;
        CBitmapBtn& other = sender == allKey_.handle() ? singleKey_ : allKey_;
        const bool wasSelected = SelectedBeforeClick(clicked, wParam);
        // The mode changes only when the other mode is on and the clicked one was off. Otherwise
        // the clicked button gets its earlier state back, so clicking the active mode cannot
        // deselect it.
        if (other.GetCheck() && !wasSelected) {
          if (&clicked == &allKey_) {
            SwitchToAllKeys();
          } else {
            SwitchToSingleKey();
          }
        } else {
          clicked.SetCheck(wasSelected);
        }
        return 0;
      }
      OnCommand(lParam);
      return 0;
    }
    case UM_SLIDER_POS:
      OnSlider(wParam, lParam);
      return 0;
    case UM_MENU_CHOICE:
      OnMenuChoice(lParam);
      return 0;
    case WM_LBUTTONDOWN:
      // A click while the menu is open only closes it; otherwise it may pick from the colour
      // strip.
      if (CloseEffectMenu()) return 0;
      PickColour(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Neither Escape nor Enter closes the panel.
      if (wParam == keyboard::kVkEscape || wParam == keyboard::kVkReturn) return 0;
      break;
    case WM_KEYUP:
    case UM_EDIT_KEYUP:
      OnKeyUp(wParam);
      return 0;
    case WM_TIMER:
      if (wParam == kTypedColourTimer) {
        KillTimer(kTypedColourTimer);
        ApplyTypedColor();
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      // The effect menu belongs to the panel on the screen.
      if (wParam == 0) CloseEffectMenu();
      break;
    default:
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

void CLightingDlg::OnPaint() {
  QPainter* painter = this->painter();
  // Nothing is drawn until the skin has loaded the base picture.
  if (painter == nullptr || base_.isNull()) return;
  painter->drawImage(GetClientRect(), base_);
}

}  // namespace qm
