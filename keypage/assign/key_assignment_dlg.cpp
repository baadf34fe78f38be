#include "keypage/assign/key_assignment_dlg.h"

#include <QFont>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/assign/launch_picker.h"
#include "keypage/assign/media_functions.h"
#include "keypage/key_catalogue.h"
#include "keypage/macro/macro_list.h"
#include "keypage/page_globals.h"
#include "storage/text.h"

namespace qm {
namespace {

constexpr std::u16string_view kSection = u"KEY_ASSIGNMENT";
constexpr COLORREF kCaptionColor = 0xFFFFFF;
constexpr int kTitleFontHeight = 18;

// The rows of the media menu.
constexpr int kMediaMenuRows = 8;
constexpr int kMediaMenuRowHeight = 18;

// The file name with its extension.
std::u16string FileNameOf(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

CKeyAssignmentDlg::CKeyAssignmentDlg(PageResources& resources)
    : resources_(resources), launchPicker_(&assign::ChooseLaunchFile) {}

CKeyAssignmentDlg::~CKeyAssignmentDlg() {
  CloseMediaMenu();
  editor_.CloseEditors();
  DestroyWindow();
}

std::u16string CKeyAssignmentDlg::Text(std::u16string_view section, std::u16string_view key) {
  return SkinValue(resources_.Strings(), section, key);
}

std::u16string CKeyAssignmentDlg::KeyName(std::uint32_t vk) {
  return KeyDisplayName(LibraryKeyNames(resources_.LibraryFolder()), vk);
}

bool CKeyAssignmentDlg::Create(Window* parent, Window* notify) {
  notify_ = notify;
  resources_.EnsureStrings();
  const std::string skins = resources_.LibraryFolder() + "Skins/";
  LoadSkinImage(skins + WideToUtf8(SkinValue(resources_.Skins(), kSection, u"MAIN_BASE")), base_);
  const QSize size = base_.isNull() ? QSize(1062, 552) : base_.size();
  if (!Window::Create(kTitle, WS_POPUP, 0, QRect(QPoint(0, 0), size), parent)) return false;
  if (!CreateControls()) return false;
  // Without the library the single-key page captures nothing; the other
  // pages work as ever.
  hook_.Load(resources_.LibraryFolder() + "KBHook.so");
  // The macro page carries the macro editor. While it records, the dialog
  // can neither be left nor switched to another page.
  CMacroEditor::Host host;
  host.window = this;
  host.hook = &hook_;
  host.menuChoiceMessage = kMacroChoiceMessage;
  host.lockedWhileRecording = {&ok_, &cancel_, &reset_};
  for (CBitmapBtn& button : pageButtons_) host.lockedWhileRecording.push_back(&button);
  host.macroChanged = [this] { AssignCurrentMacro(); };
  host.resources = &resources_;
  if (!editor_.Create(std::move(host))) return false;
  ReloadTexts();
  ShowPage(kSingleKeyPage);
  return true;
}

bool CKeyAssignmentDlg::CreateButton(CBitmapBtn& button, std::u16string_view key) {
  const std::string skins = resources_.LibraryFolder() + "Skins/";
  StateImageSet images;
  LoadSkinImage(skins + WideToUtf8(SkinValue(resources_.Skins(), kSection, u"MAIN_NORMAL")),
                images.normal);
  LoadSkinImage(skins + WideToUtf8(SkinValue(resources_.Skins(), kSection, u"MAIN_OVER")),
                images.hover);
  images.pressed = images.hover;
  images.disabled = images.normal;
  return CreateSkinButton(button, images, resources_.ButtonDocuments(), kSection, key, this, false,
                          CBitmapBtn::kAlignCenter, kCaptionColor, -1);
}

bool CKeyAssignmentDlg::CreateControls() {
  bool ok = CreateButton(title_, u"BUTTON_TITLE") &&
            CreateButton(macroTitle_, u"BUTTON_MACROTITLE") && CreateButton(ok_, u"BUTTON_OK") &&
            CreateButton(cancel_, u"BUTTON_CANCEL") &&
            CreateButton(pageButtons_[kSingleKeyPage], u"BUTTON_SINGLEKEY") &&
            CreateButton(pageButtons_[kMacroPage], u"BUTTON_MACRO") &&
            CreateButton(pageButtons_[kMediaPage], u"BUTTON_MEDIA") &&
            CreateButton(pageButtons_[kLaunchPage], u"BUTTON_LAUNCH") &&
            CreateButton(reset_, u"BUTTON_RESET") && CreateButton(keyName_, u"BUTTON_CKEY") &&
            CreateButton(media_, u"BUTTON_MEDIAMENU") && CreateButton(launch_, u"BUTTON_MEDIAMENU");
  if (!ok) return false;
  for (CBitmapBtn* title : {&title_, &macroTitle_}) {
    title->SetAlignment(CBitmapBtn::kAlignLeft);
    title->SetFontHeight(kTitleFontHeight);
    title->SetFontWeight(700);
  }
  // The page buttons show which page is up; they never toggle by themselves.
  for (CBitmapBtn& button : pageButtons_) button.SetToggleStyle(false);
  return true;
}

void CKeyAssignmentDlg::DrawPanelCaptions() {
  background_ = base_;
  editor_.DrawCaptions(background_);
}

void CKeyAssignmentDlg::ReloadTexts() {
  // The panel labels follow the language too, drawn on a fresh background.
  DrawPanelCaptions();
  editor_.ReloadTexts();
  ok_.SetCaption(Text(u"MAIN", u"OK"));
  cancel_.SetCaption(Text(u"MAIN", u"CANCEL"));
  pageButtons_[kSingleKeyPage].SetCaption(Text(u"MAIN", u"SINGLEKEY"));
  pageButtons_[kMacroPage].SetCaption(Text(u"MAIN", u"MACRO"));
  pageButtons_[kMediaPage].SetCaption(Text(u"MAIN", u"MEDIAKEY"));
  pageButtons_[kLaunchPage].SetCaption(Text(u"MAIN", u"LAUNCH"));
  macroTitle_.SetCaption(Text(u"MACRO_STRING", u"MACRONAME"));
  SetTitleFor(page_);
  // The face and height of the language's font.
  const std::u16string face = GlobalFontFace(resources_.Strings());
  const std::optional<int> size = GlobalFontSize(resources_.Strings());
  for (CBitmapBtn* button :
       {&ok_, &cancel_, &pageButtons_[0], &pageButtons_[1], &pageButtons_[2], &pageButtons_[3],
        &keyName_, &media_, &launch_, &title_, &macroTitle_}) {
    if (!face.empty()) button->SetFontFace(face);
    if (size && button != &title_ && button != &macroTitle_) button->SetFontHeight(*size);
  }
  // The media button names the chosen function in the new language.
  if (choice_.media != 0) ShowMediaChoice(choice_.media);
  Invalidate();
}

void CKeyAssignmentDlg::SetKeyRecord(ButtonInfo* record) {
  record_ = record;
  working_ = record != nullptr ? *record : ButtonInfo{};
}

void CKeyAssignmentDlg::SetTitleFor(int page) {
  switch (page) {
    case kMediaPage:
      title_.SetCaption(Text(u"MEDIA_KEY", u"TITLE"));
      break;
    case kLaunchPage:
      title_.SetCaption(Text(u"LAUNCH_PROGRAM", u"TITLE"));
      break;
    default:
      title_.SetCaption(Text(u"SINGLE_KEY", u"TITLE"));
      break;
  }
}

void CKeyAssignmentDlg::ClearCaptions() {
  keyName_.SetCaption(u"");
  media_.SetCaption(u"");
  launch_.SetCaption(u"");
  choice_ = Choices{};
}

void CKeyAssignmentDlg::ShowKeyChoice(std::uint8_t vk) {
  keyName_.SetCaption(KeyName(vk));
  choice_.key = true;
}

void CKeyAssignmentDlg::ShowMediaChoice(std::uint32_t value) {
  media_.SetCaption(FunctionName(resources_.Strings(), value));
  choice_.media = value;
}

void CKeyAssignmentDlg::ShowLaunchChoice() {
  launch_.SetCaption(FileNameOf(FieldText(working_.launch)));
  choice_.launch = true;
}

void CKeyAssignmentDlg::ShowAssignment() {
  ShowWindow(true);
  capture_.Reset();
  ClearCaptions();
  if (working_.byBtnFun == static_cast<std::int32_t>(kFuncSingleKey)) {
    if (working_.byKeyNumber != 0) {
      ShowKeyChoice(static_cast<std::uint8_t>(KeyCodeToVk(working_.byKeyNumber)));
    }
    ShowPage(kSingleKeyPage);
  } else if (working_.bySelFunc == kKindMacro) {
    ShowPage(kMacroPage);
  } else if (working_.bySelFunc == kKindMedia) {
    ShowMediaChoice(static_cast<std::uint32_t>(working_.byBtnFun));
    ShowPage(kMediaPage);
  } else if (working_.bySelFunc == kKindLaunchProgram) {
    ShowLaunchChoice();
    ShowPage(kLaunchPage);
  } else {
    ShowPage(kSingleKeyPage);
  }
}

void CKeyAssignmentDlg::ShowPage(int page) {
  page_ = page;
  for (int p = 0; p < 4; ++p) pageButtons_[static_cast<std::size_t>(p)].SetCheck(p == page);
  title_.ShowWindow(page != kMacroPage);
  macroTitle_.ShowWindow(page == kMacroPage);
  keyName_.ShowWindow(page == kSingleKeyPage);
  media_.ShowWindow(page == kMediaPage);
  launch_.ShowWindow(page == kLaunchPage);
  editor_.ShowControls(page == kMacroPage);
  SetTitleFor(page);
  // A page that shows a choice makes it the key's assignment again, kind
  // and function together; a page without one leaves the assignment as it
  // was, so looking through the pages never mixes one page's kind with
  // another's function.
  switch (page) {
    case kSingleKeyPage:
      if (choice_.key && working_.byKeyNumber != 0) SelectFunction(kKindKeyboard, kFuncSingleKey);
      // Keys are captured only while this page is up and shown: capture
      // starts here and ends as soon as the dialog leaves the page or closes.
      if (!IsWindowVisible()) break;
      hook_.InstallHook(handle());
      hook_.EnableHook(true);
      capturing_ = true;
      break;
    case kMacroPage:
      EndCapture();
      ShowMacroPage();
      break;
    case kMediaPage:
      EndCapture();
      if (choice_.media != 0) SelectFunction(kKindMedia, choice_.media);
      break;
    case kLaunchPage:
      EndCapture();
      if (choice_.launch && working_.launch[0] != u'\0') {
        SelectFunction(kKindLaunchProgram, kFuncLaunchProgram);
      }
      break;
    default:
      break;
  }
  Invalidate();
}

void CKeyAssignmentDlg::ShowMacroPage() {
  editor_.PrepareMacroList();
  // The key's macro becomes the current one; a key whose macro is gone gets
  // the macro that is current in the dialog.
  const int index = FindMacro(FieldText(working_.MacroName));
  if (index >= 0) editor_.SetCurrentMacro(index);
  editor_.LoadCurrentMacro();
  AssignCurrentMacro();
}

void CKeyAssignmentDlg::AssignCurrentMacro() {
  SelectFunction(kKindMacro, kFuncMacro);
  CopyToField(working_.MacroName, editor_.CurrentMacroName());
}

void CKeyAssignmentDlg::SelectFunction(std::uint8_t kind, std::uint32_t function) {
  working_.bySelFunc = kind;
  working_.byBtnFun = static_cast<std::int32_t>(function);
}

void CKeyAssignmentDlg::EndCapture() {
  if (!capturing_) return;
  hook_.EnableHook(false);
  hook_.RemoveHook();
  capturing_ = false;
}

LRESULT CKeyAssignmentDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (painter() != nullptr && !background_.isNull()) {
        painter()->drawImage(QPoint(0, 0), background_);
      }
      return 0;
    case WM_COMMAND:
      // Clicks and toggles; repeats and right-button presses are no commands.
      if (wParam == MAKEWPARAM(0, BN_CLICKED) || wParam == kToggleNotice) {
        OnCommand(HandleFromLParam(lParam));
      }
      return 0;
    case kHookMessage:
      // The macro page records; the single-key page captures.
      if (page_ == kMacroPage) {
        editor_.OnHook(wParam, lParam);
      } else {
        OnHookMessage(wParam, lParam);
      }
      return 0;
    case kMediaChoiceMessage:
      OnMediaChoice(lParam);
      return 0;
    case WM_LBUTTONDOWN:
      CloseMediaMenu();
      editor_.CloseMacroMenu();
      break;
    case WM_KEYDOWN:
      // Escape and Return never close the dialog.
      return 0;
    case WM_DESTROY:
      EndCapture();
      break;
    default:
      if (editor_.HandleMessage(msg, wParam, lParam)) return 0;
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

void CKeyAssignmentDlg::OnCommand(HWND sender) {
  // With a menu open a click only closes it.
  if (MediaMenuOpen()) {
    CloseMediaMenu();
    return;
  }
  if (editor_.CloseMacroMenu()) return;
  for (int p = 0; p < 4; ++p) {
    if (sender == pageButtons_[static_cast<std::size_t>(p)].handle()) {
      ShowPage(p);
      return;
    }
  }
  if (sender == cancel_.handle()) {
    OnCancel();
  } else if (sender == ok_.handle()) {
    OnOk();
  } else if (sender == media_.handle()) {
    OpenMediaMenu();
  } else if (sender == launch_.handle()) {
    ChooseLaunchFile();
  } else if (sender == reset_.handle()) {
    OnReset();
  } else {
    editor_.OnCommand(sender);
  }
}

void CKeyAssignmentDlg::Hide() {
  // A hovered button of the dialog holds the pointer until it sees the
  // pointer leave, which a hidden button never sees: the hold ends here, or
  // the next click anywhere on the desktop would be lost to it.
  if (Window* holder = Window::FromHandle(Window::GetCapture())) {
    if (holder->widget() != nullptr && holder->widget()->window() == widget()) {
      Window::ReleaseCapture();
    }
  }
  ShowWindow(false);
}

void CKeyAssignmentDlg::OnCancel() {
  // Capture ends with the dialog: no key of the desktop reaches a hidden window.
  EndCapture();
  editor_.CloseEditors();
  g_pageBusy = 0;
  Hide();
}

void CKeyAssignmentDlg::OnOk() {
  if (page_ == kMacroPage) {
    // The macro is saved first: a name that cannot be saved keeps the
    // dialog open with the key unchanged. A macro renamed in the editor is
    // saved under its new name, and the key follows it.
    if (!editor_.SaveCurrentMacro()) return;
    AssignCurrentMacro();
  }
  if (record_ != nullptr) *record_ = working_;
  EndCapture();
  g_pageBusy = 0;
  if (notify_ != nullptr) notify_->PostMessage(kAssignedMessage, kAssignedCode, 0);
  editor_.CloseEditors();
  Hide();
}

void CKeyAssignmentDlg::OnReset() {
  ShowPage(kSingleKeyPage);
  SelectFunction(kKindDefault, 0);
  ClearCaptions();
  capture_.Reset();
  Invalidate();
}

void CKeyAssignmentDlg::OnHookMessage(WPARAM code, LPARAM flags) {
  // A message the hook queued before capture ended changes nothing.
  if (page_ != kSingleKeyPage || !capturing_ || !IsWindowVisible()) return;
  const std::optional<std::uint8_t> vk = capture_.Take(code, flags);
  if (!vk) return;
  ShowKeyChoice(*vk);
  working_.byKeyNumber = VkToKeyCode(*vk);
  SelectFunction(kKindKeyboard, kFuncSingleKey);
}

bool CKeyAssignmentDlg::MediaMenuOpen() const {
  return mediaMenu_ != nullptr && mediaMenu_->exists();
}

void CKeyAssignmentDlg::OpenMediaMenu() {
  CloseMediaMenu();
  mediaMenu_ = std::make_unique<CBtnMenu>();
  CBtnMenu& menu = *mediaMenu_;
  menu.SetOwner(this);
  const std::string skins = resources_.LibraryFolder() + "Skins/";
  QImage normal;
  QImage over;
  LoadSkinImage(skins + "Menu_Media_Normal.jpg", normal);
  LoadSkinImage(skins + "Menu_Media_Over.jpg", over);
  menu.SetItemImages(normal, over);
  const std::u16string face = GlobalFontFace(resources_.Strings());
  if (!face.empty()) menu.SetFontFace(face);
  menu.SetItemHeight(kMediaMenuRowHeight);
  menu.SetVisibleRows(kMediaMenuRows);
  menu.SetChoiceMessage(kMediaChoiceMessage);
  for (std::uint32_t value : assign::kMediaFunctions) {
    menu.AddItem(FunctionName(resources_.Strings(), value), value);
  }
  const QRect button = media_.GetWindowRect();
  menu.SetPosition(QPoint(button.left(), button.bottom() + 1));
  if (!menu.CreateAndShow()) {
    mediaMenu_.reset();
    return;
  }
  g_libraryMenu = &menu;
}

void CKeyAssignmentDlg::CloseMediaMenu() {
  if (mediaMenu_ == nullptr) return;
  if (g_libraryMenu == mediaMenu_.get()) g_libraryMenu = nullptr;
  mediaMenu_->DestroyWindow();
  mediaMenu_.reset();
}

void CKeyAssignmentDlg::OnMediaChoice(LPARAM lParam) {
  CloseMediaMenu();
  const std::uint32_t value = HIWORD(static_cast<std::uint64_t>(lParam));
  ShowMediaChoice(value);
  SelectFunction(kKindMedia, value);
}

void CKeyAssignmentDlg::ChooseLaunchFile() {
  const std::optional<QString> chosen = launchPicker_(widget());
  if (!chosen || chosen->isEmpty()) return;
  const std::u16string path = chosen->toStdU16String();
  // A path the record cannot hold whole would start another file.
  if (path.size() >= static_cast<std::size_t>(kLaunchLength)) return;
  CopyToField(working_.launch, path);
  SelectFunction(kKindLaunchProgram, kFuncLaunchProgram);
  ShowLaunchChoice();
}

}  // namespace qm
