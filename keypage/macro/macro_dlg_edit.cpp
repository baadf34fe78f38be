// What the macro dialog does: its buttons, the recording of hook messages,
// the in-place editors, the macro menu, and saving.
#include <QLineEdit>
#include <algorithm>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "keypage/macro/macro_dlg.h"
#include "keypage/macro/macro_list.h"
#include "keypage/page_globals.h"
#include "storage/macro_file.h"
#include "storage/text.h"

namespace qm {
namespace {

// The controls that are disabled while recording: editing the events, the
// macro's name and repeat count, switching macros, and leaving the dialog.
constexpr const char16_t* kEditingControls[] = {
    u"BUTTON_UP",         u"BUTTON_DOWN",  u"BUTTON_TOP",         u"BUTTON_BOTTOM",
    u"BUTTON_DELETE",     u"BUTTON_CLEAR", u"BUTTON_RECORDDELAY", u"BUTTON_OK",
    u"BUTTON_CANCEL",     u"BUTTON_EXIT",  u"BUTTON_MACROMENU",   u"BUTTON_MACRONEW",
    u"BUTTON_MACRODELETE"};

// Parses leading decimal digits only, stopping at the first non-digit. "12a3" gives 12 and an
// empty string gives 0. Once the value passes 1,000,000 it stops, so "99999999" gives 9999999 and
// the int cannot overflow.
int ToInt(const std::u16string& text) {
  long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
    if (value > 1000000) break;
  }
  return static_cast<int>(value);
}

std::u16string Number(long long value) {
  return Utf8ToWide(std::to_string(value));
}

}  // namespace

// A click first closes an open macro menu and does nothing else. The selection is read before any
// action. Each move and delete returns the row to select, or nothing when no change was made, and
// the list is only rebuilt in the first case.
void CMacroDlg::OnCommand(HWND sender) {
  // With the macro menu open a click only closes it.
  if (CloseMacroMenu()) return;
  const auto is = [&](std::u16string_view name) {
    CBitmapBtn* button = Button(name);
    return button != nullptr && button->handle() == sender;
  };
  const int selected = list_.GetCurSel();
  if (is(u"BUTTON_RECORD")) {
    ToggleRecording();
  } else if (is(u"BUTTON_CLEAR")) {
    events_.Clear();
    ShowRows(-1);
  } else if (is(u"BUTTON_DELETE")) {
    if (auto select = events_.Delete(selected)) ShowRows(*select);
  } else if (is(u"BUTTON_UP")) {
    if (auto select = events_.MoveUp(selected)) ShowRows(*select);
  } else if (is(u"BUTTON_DOWN")) {
    if (auto select = events_.MoveDown(selected)) ShowRows(*select);
  } else if (is(u"BUTTON_TOP")) {
    if (auto select = events_.MoveToTop(selected)) ShowRows(*select);
  } else if (is(u"BUTTON_BOTTOM")) {
    if (auto select = events_.MoveToBottom(selected)) ShowRows(*select);
  } else if (is(u"BUTTON_RECORDDELAY")) {
    // Uses the check state the button has after the click.
    events_.SetFixedDelay(Button(u"BUTTON_RECORDDELAY")->GetCheck());
  } else if (is(u"BUTTON_MACROMENU")) {
    OpenMacroMenu();
  } else if (is(u"BUTTON_MACRONEW")) {
    NewMacro();
  } else if (is(u"BUTTON_MACRODELETE")) {
    DeleteMacro();
  } else if (is(u"BUTTON_OK")) {
    Close(true);
  } else if (is(u"BUTTON_CANCEL") || is(u"BUTTON_EXIT")) {
    Close(false);
  }
}

void CMacroDlg::SetEditing(bool enabled) {
  // Controls listed in kEditingControls that do not exist are skipped.
  for (const char16_t* name : kEditingControls) {
    if (CBitmapBtn* button = Button(name)) button->EnableWindow(enabled);
  }
  nameEdit_.EnableWindow(enabled);
  repeatEdit_.EnableWindow(enabled);
}

void CMacroDlg::ToggleRecording() {
  CBitmapBtn* record = Button(u"BUTTON_RECORD");
  XmlDocument& strings = LibraryResources().Strings();
  Window* parent = GetParent();
  if (!events_.Recording()) {
    // Recording does not start while the name edit is empty, and the user is not told why.
    if (nameEdit_.GetText().empty()) return;
    events_.StartRecording();
    record->SetCaption(SkinValue(strings, u"MACRO_STRING", u"STOP"));
    record->SetCheck(true);
    SetEditing(false);
    // wParam 0 tells the page that recording started; 1 is sent when it stops.
    if (parent != nullptr) parent->PostMessage(UM_MACRO_RECORDING, 0, 0);
    list_.Invalidate();
    list_.UpdateWindow();
    list_.SetFocus();
    // The hook is installed on each start and removed on each stop. Hook messages arrive at this
    // window as kHookMessage.
    hook_.InstallHook(handle());
    hook_.EnableHook(true);
    return;
  }
  events_.StopRecording();
  // The click on this button was recorded as it happened: its press, and
  // its release when that came before the click was handled. It is no part
  // of the macro.
  events_.DropTrailingClick();
  ShowRows(-1);
  record->SetCaption(SkinValue(strings, u"MACRO_STRING", u"RECORD"));
  record->SetCheck(false);
  SetEditing(true);
  if (parent != nullptr) parent->PostMessage(UM_MACRO_RECORDING, 1, 0);
  hook_.EnableHook(false);
  hook_.RemoveHook();
}

// A stored event adds only its own row instead of rebuilding the list, and scrolls to it. At the
// limit, the stop and warning happen only when events_ sets warnNow.
void CMacroDlg::OnHook(WPARAM code, LPARAM flags) {
  bool warnNow = false;
  switch (events_.OnHook(code, flags, &warnNow)) {
    case MacroEvents::HookResult::kStored: {
      const EventRow& row = events_.Rows().back();
      const int index = list_.AddString(row.text);
      list_.SetItemIcon(index, IconImage(row.icon));
      list_.SetTopIndex(index);
      break;
    }
    case MacroEvents::HookResult::kLimitReached:
      if (warnNow) StopAtLimit();
      break;
    case MacroEvents::HookResult::kIgnored:
      break;
  }
}

// Restores the controls, caption and page notice as a normal stop does, turns the hook off, and
// shows the event limit warning.
void CMacroDlg::StopAtLimit() {
  CBitmapBtn* record = Button(u"BUTTON_RECORD");
  record->SetCheck(false);
  // The button starts a recording again: it says so.
  record->SetCaption(SkinValue(LibraryResources().Strings(), u"MACRO_STRING", u"RECORD"));
  SetEditing(true);
  if (Window* parent = GetParent()) parent->PostMessage(UM_MACRO_RECORDING, 1, 0);
  hook_.EnableHook(false);
  Warn(kWarnEventLimit);
}

// A double click in the right half of a row edits its delay, and one in the left half edits its
// key. Movements cannot be key-edited. Editors are created on first use and reused afterwards. The
// item's top-left goes through screen coordinates to reach the dialog's client coordinates.
void CMacroDlg::OpenInPlaceEditor(int row, int x) {
  if (row < 0 || row >= events_.Count()) return;
  const QRect item = list_.GetItemRect(row);
  const int w = item.width();
  const QPoint topLeft = ScreenToClient(list_.ClientToScreen(item.topLeft()));
  const MacroEvent& event = events_.Events()[static_cast<std::size_t>(row)];
  // With a row 300 wide, x = 200 opens the delay editor at 150 with width 150.
  if (x > w / 2) {
    if (!delayEditor_) {
      delayEditor_ = std::make_unique<CRename>();
      delayEditor_->Create(this, QRect());
    }
    delayEditor_->SetNumberMode(true);
    // Six digits allow up to 999999, which ToInt reads in full.
    delayEditor_->SetTextLimit(6);
    delayEditor_->MoveWindow(QRect(topLeft.x() + w / 2, topLeft.y(), w / 2, item.height()));
    delayEditor_->SetCaption(Number(EventValue(event)));
    delayEditor_->StartEdit();
    delayEditor_->ShowWindow(true);
  } else {
    if (IsMovement(event.map)) return;  // a movement has no key to change
    if (!keyEditor_) {
      keyEditor_ = std::make_unique<CRename>();
      keyEditor_->Create(this, QRect());
    }
    keyEditor_->SetNumberMode(false);
    keyEditor_->SetTextLimit(1);
    keyEditor_->SetKeyCode(event.map);
    keyEditor_->SetCaption(events_.NameOf(event.map));
    keyEditor_->MoveWindow(QRect(topLeft.x(), topLeft.y(), w / 2, item.height()));
    keyEditor_->StartEdit();
    keyEditor_->ShowWindow(true);
  }
  // Remembered for OnEditDone, which writes the result to this row.
  editedRow_ = row;
}

// The delay editor is checked first. The editor used is destroyed after its value is applied, so
// the next double click creates a new one.
void CMacroDlg::OnEditDone() {
  if (delayEditor_) {
    events_.SetValue(editedRow_, ToInt(delayEditor_->Caption()));
    ShowRows(editedRow_);
    delayEditor_.reset();
  } else if (keyEditor_) {
    events_.SetMap(editedRow_, keyEditor_->KeyCode());
    ShowRows(editedRow_);
    keyEditor_.reset();
  }
}

// The timer is killed first, so one check runs per armed timer. Counts above kMaxRepeat become
// 65534, counts below 1 (including empty text) become 1, and counts in range are left as typed.
// After a correction, the cursor moves to the end.
void CMacroDlg::CheckRepeat() {
  KillTimer(kRepeatCheckTimer);
  const int n = ToInt(repeatEdit_.GetText());
  std::u16string corrected;
  if (n > kMaxRepeat) corrected = Number(kMaxRepeat);
  if (n < 1) corrected = u"1";
  if (corrected.empty()) return;
  repeatEdit_.SetText(corrected);
  if (QLineEdit* edit = repeatEdit_.lineEdit()) edit->end(false);
}

// Builds a new menu each time. Each item is a macro name whose id is its index in MacroList(). The
// menu opens just below the name edit and is registered in g_libraryMenu.
void CMacroDlg::OpenMacroMenu() {
  PageResources& r = LibraryResources();
  menu_ = std::make_unique<CBtnMenu>();
  menu_->SetOwner(this);
  const auto& list = MacroList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    menu_->AddItem(list[i], static_cast<std::uint32_t>(i));
  }
  QImage normal, over, bar;
  LoadSkinImage(r.LibraryFolder() + "Skins/Menu_normal.jpg", normal);
  LoadSkinImage(r.LibraryFolder() + "Skins/Menu_over.jpg", over);
  LoadSkinImage(r.LibraryFolder() + "Skins/ScrollBar.bmp", bar);
  menu_->SetItemImages(normal, over);
  menu_->SetScrollBarImage(bar);
  const std::u16string face = GlobalFontFace(r.Strings());
  if (!face.empty()) menu_->SetFontFace(face);
  menu_->SetVisibleRows(6);
  menu_->SetItemHeight(18);
  const QRect edit = nameEdit_.GetWindowRect();
  menu_->SetPosition(QPoint(edit.left(), edit.bottom() + 1));
  menu_->SetChoiceMessage(UM_MENU_CHOICE);
  menu_->CreateAndShow();
  g_libraryMenu = menu_.get();
}

// Returns true only when a menu was open. g_libraryMenu is cleared only while it still points at
// this menu.
bool CMacroDlg::CloseMacroMenu() {
  if (!menu_) return false;
  if (g_libraryMenu == menu_.get()) g_libraryMenu = nullptr;
  menu_->DestroyWindow();
  menu_.reset();
  return true;
}

void CMacroDlg::OnMacroChosen(LPARAM lParam) {
  CloseMacroMenu();
  // The macro index is taken from the high word of lParam.
  currentMacro_ = HIWORD(static_cast<std::uint64_t>(lParam));
  LoadCurrentMacro();
}

void CMacroDlg::NewMacro() {
  const std::u16string name = NewMacroName();
  if (!CreateEmptyMacro(name)) {
    // The warning carries the SAVE_FAILED string as its text.
    Warn(kWarnEventLimit, SkinValue(LibraryResources().Strings(), u"MACRO_STRING", u"SAVE_FAILED"));
    return;
  }
  // The new macro is found by name, because its place in the list is not known beforehand.
  currentMacro_ = FindMacro(name);
  LoadCurrentMacro();
}

void CMacroDlg::DeleteMacro() {
  const std::u16string name = MacroNameAt(currentMacro_);
  // The last remaining macro is never deleted. Deleting any other macro needs the user to answer
  // OK.
  if (name.empty() || MacroList().size() <= 1) return;
  if (Warn(kWarnDeleteMacro) != IDOK) return;
  DeleteMacroFile(name);
  ListMacros();
  // After a deletion, the last macro of the refreshed list becomes the current one.
  currentMacro_ = static_cast<int>(MacroList().size()) - 1;
  LoadCurrentMacro();
}

bool CMacroDlg::SaveCurrentMacro() {
  // With no macros listed, nothing is written: the list is read again and the save counts as a
  // success.
  if (MacroList().empty()) {
    ListMacros();
    return true;
  }
  const std::u16string old = MacroNameAt(currentMacro_);
  std::u16string name = nameEdit_.GetText();
  // An emptied name edit falls back to the old name and shows it again.
  if (name.empty()) {
    name = old;
    nameEdit_.SetText(old);
  }
  XmlDocument& strings = LibraryResources().Strings();
  if (!IsSafeFileName(name)) {
    Warn(kWarnEventLimit, SkinValue(strings, u"MACRO_STRING", u"BAD_NAME"));
    return false;
  }
  MacroInfo macro{};
  CopyToField(macro.name, name);
  // A count typed and saved before the check corrected it is kept in range.
  macro.repeat =
      static_cast<std::uint16_t>(std::clamp(ToInt(repeatEdit_.GetText()), 1, kMaxRepeat));
  // Every event is copied into the file's fixed event array, so the event count must not exceed
  // its size.
  std::copy(events_.Events().begin(), events_.Events().end(), macro.events);
  // The new file is written before the old one goes, so a failed write loses nothing.
  if (!WriteMacroFile(name, macro)) {
    Warn(kWarnEventLimit, SkinValue(strings, u"MACRO_STRING", u"SAVE_FAILED"));
    return false;
  }
  if (!old.empty() && old != name) DeleteMacroFile(old);
  ListMacros();
  // If the name cannot be found, index 0 is used.
  currentMacro_ = std::max(FindMacro(name), 0);
  return true;
}

void CMacroDlg::Close(bool save) {
  // A failed save leaves the dialog open and unchanged.
  if (save && !SaveCurrentMacro()) return;
  delayEditor_.reset();
  keyEditor_.reset();
  ShowWindow(false);
  // Clears the page's busy flag once the dialog is hidden.
  g_pageBusy = 0;
}

int CMacroDlg::Warn(int code, std::u16string_view text) {
  // With no warning function set, every question is answered IDOK, so confirmations go through.
  return warning_ ? warning_(this, code, text) : IDOK;
}

}  // namespace qm
