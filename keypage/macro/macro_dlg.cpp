// The macro dialog: its own buttons around the macro editor, and closing.
#include "keypage/macro/macro_dlg.h"

#include <QPainter>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/macro/hook_paths.h"
#include "keypage/page_globals.h"
#include "storage/text.h"

namespace qm {
namespace {

constexpr char16_t kSection[] = u"MACRO";

// The dialog's own buttons with the string of their caption (section, key).
struct ButtonSpec {
  const char16_t* name;
  const char16_t* captionSection;
  const char16_t* captionKey;
  int alignment;
};

constexpr ButtonSpec kButtons[] = {
    {u"BUTTON_TITLE", u"MAIN", u"MACRO", CBitmapBtn::kAlignLeft},
    {u"BUTTON_OK", u"MAIN", u"OK", CBitmapBtn::kAlignCenter},
    {u"BUTTON_CANCEL", u"MAIN", u"CANCEL", CBitmapBtn::kAlignCenter},
    {u"BUTTON_EXIT", nullptr, nullptr, CBitmapBtn::kAlignCenter},
};

std::string SkinImagePath(std::u16string_view key) {
  PageResources& r = LibraryResources();
  return r.LibraryFolder() + "Skins/" + WideToUtf8(SkinValue(r.Skins(), kSection, key));
}

}  // namespace

struct CMacroDlg::NamedButton {
  std::u16string name;
  const ButtonSpec* spec;
  CBitmapBtn button;
};

CMacroDlg::CMacroDlg() = default;

CMacroDlg::~CMacroDlg() {
  editor_.CloseEditors();
  DestroyWindow();
}

bool CMacroDlg::Create(Window* parent) {
  PageResources& r = LibraryResources();
  r.EnsureStrings();
  int width = 0, height = 0;
  QImage over, down;
  LoadSkinImage(SkinImagePath(u"MAIN_NORMAL"), plainBackground_, &width, &height);
  LoadSkinImage(SkinImagePath(u"MAIN_OVER"), over);
  LoadSkinImage(SkinImagePath(u"MAIN_DOWN"), down);
  background_ = plainBackground_;
  if (!Window::Create(kMacroDlgTitle, WS_POPUP, 0, QRect(0, 0, width, height), parent)) {
    return false;
  }
  SetWindowText(kMacroDlgTitle);
  const StateImageSet images{plainBackground_, over, down, plainBackground_};
  const SkinDocuments documents = r.ButtonDocuments();
  for (const ButtonSpec& spec : kButtons) {
    auto named = std::make_unique<NamedButton>();
    named->name = spec.name;
    named->spec = &spec;
    CreateSkinButton(named->button, images, documents, kSection, spec.name, this, false,
                     spec.alignment, 0xFFFFFF, -1);
    buttons_.push_back(std::move(named));
  }
  hook_.Load(KBHookPath());
  CMacroEditor::Host host;
  host.window = this;
  host.hook = &hook_;
  host.menuChoiceMessage = UM_MENU_CHOICE;
  for (const char16_t* name : {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}) {
    host.lockedWhileRecording.push_back(Button(name));
  }
  if (!editor_.Create(std::move(host))) return false;
  ReloadTexts();
  return true;
}

void CMacroDlg::ReloadTexts() {
  XmlDocument& strings = LibraryResources().Strings();
  for (auto& named : buttons_) {
    const ButtonSpec& spec = *named->spec;
    if (spec.captionSection == nullptr) continue;
    named->button.SetCaption(SkinValue(strings, spec.captionSection, spec.captionKey));
  }
  editor_.ReloadTexts();
  background_ = plainBackground_;
  editor_.DrawCaptions(background_);
  Invalidate();
}

CBitmapBtn* CMacroDlg::Button(std::u16string_view skinName) {
  for (auto& named : buttons_) {
    if (named->name == skinName) return &named->button;
  }
  return editor_.Button(skinName);
}

void CMacroDlg::OnCommand(HWND sender) {
  // With the macro menu open a click only closes it.
  if (editor_.CloseMacroMenu()) return;
  if (editor_.OnCommand(sender)) return;
  const auto is = [&](std::u16string_view name) {
    CBitmapBtn* button = Button(name);
    return button != nullptr && button->handle() == sender;
  };
  if (is(u"BUTTON_OK")) {
    Close(true);
  } else if (is(u"BUTTON_CANCEL") || is(u"BUTTON_EXIT")) {
    Close(false);
  }
}

void CMacroDlg::Close(bool save) {
  if (save && !editor_.SaveCurrentMacro()) return;
  editor_.CloseEditors();
  ShowWindow(false);
  g_pageBusy = 0;
}

LRESULT CMacroDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (painter() != nullptr) painter()->drawImage(0, 0, background_);
      return 0;
    case WM_COMMAND:
      OnCommand(HandleFromLParam(lParam));
      return 0;
    case kbhook::kHookMessage:
      editor_.OnHook(wParam, lParam);
      return 0;
    case WM_KEYDOWN:
      // Escape and Enter never close the dialog.
      if (wParam == 0x1B || wParam == 0x0D) return 0;
      break;
    default:
      if (editor_.HandleMessage(msg, wParam, lParam)) return 0;
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

}  // namespace qm
