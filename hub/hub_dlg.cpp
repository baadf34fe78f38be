#include "hub/hub_dlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "hub/warning_dlg.h"
#include "platform/window/quillmark_messages.h"
#include "storage/registry_store.h"
#include "storage/text.h"

namespace qm {

CHubDlg::CHubDlg(HubFolders folders)
    : folders_(std::move(folders)), devices_(folders_.devices, folders_.registry) {
  libraryFolder_ = folders_.frame;
}

CHubDlg::~CHubDlg() {
  DestroyWindow();
  SetPreTranslateHook(nullptr, nullptr);
}

QSize CHubDlg::TemplateSize() {
  // 320 x 200 dialog units of an 8-point dialog font.
  return {480, 325};
}

bool CHubDlg::Create() {
  if (!Window::Create(u"", WS_POPUP, 0, QRect(QPoint(0, 0), TemplateSize()), nullptr)) {
    return false;
  }
  devices_.LoadDevices();
  OnInitDialog();
  // With no device to show the warning has been answered and the frame is
  // closing: it is not shown at all.
  if (exists() && !closing_) ShowWindow(true);
  return exists();
}

void CHubDlg::OnInitDialog() {
  SetWindowText(kFrameTitle);
  SetPreTranslateHook(&CHubDlg::PreTranslateHook, this);
  // A missing or broken file leaves an empty document: every lookup is empty.
  if (!frameSkins_.LoadFile(folders_.frame + "FrameSkins.xml")) frameSkins_ = XmlDocument();
  if (!frameButtons_.LoadFile(folders_.frame + "FrameButtons.xml")) frameButtons_ = XmlDocument();
  ApplyFrameSkin();
  CentreOnScreen();

  if (skin_.debug) {
    // The page library of the frame folder is shown at once, whether or not
    // the debug device is installed.
    devices_.SelectByName(skin_.debugName);
    LoadPageLibrary(folders_.frame);
    StartPage();
  } else {
    ShowDevice(ChooseFirstDevice());
  }
}

void CHubDlg::ApplyFrameSkin() {
  skin_ = LoadFrameSkin(frameSkins_, folders_.frame);
  if (skin_.outline) SetWindowRgn(*skin_.outline);
  if (skin_.size.isValid() && !skin_.size.isEmpty()) MoveWindow(QRect(QPoint(0, 0), skin_.size));
}

void CHubDlg::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect desktop = screen->availableGeometry();
  const QSize size = GetWindowRect().size();
  // A frame larger than the desktop keeps its top-left corner on it, where
  // the page has its title and its first buttons.
  MoveWindow(QRect(std::max(desktop.left(), desktop.left() + (desktop.width() - size.width()) / 2),
                   std::max(desktop.top(), desktop.top() + (desktop.height() - size.height()) / 2),
                   size.width(), size.height()));
}

int CHubDlg::ChooseFirstDevice() {
  std::u16string remembered;
  if (const auto key = RegistryStore(folders_.registry).OpenKey(kUserSettingsKey)) {
    remembered = key->GetString(u"ExitDeviceName").value_or(u"");
  }
  int index = devices_.FindByName(remembered);
  if (index == -1) index = 0;
  const auto& list = devices_.devices();
  if (index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)].nPlug == 0) {
    std::u16string name = devices_.NextPluggedName(index);
    if (name.empty()) name = devices_.PrevPluggedName(index);
    index = devices_.FindByName(name);
  }
  return index;
}

void CHubDlg::ShowDevice(int index) {
  if (index == -1) {
    closing_ = true;
    CWarningDlg warning(this, 0, u"", u"", frameSkins_, frameButtons_, libraryFolder_);
    warning.DoModal();
    PostMessage(WM_CLOSE);
    return;
  }
  const std::u16string keyName = devices_.KeyNameAt(index);
  devices_.SelectByName(keyName);
  const std::string path = WideToUtf8(devices_.PathAt(index));
  if (library_.entries().unInitialPageInfo != nullptr) library_.entries().unInitialPageInfo();
  UnloadPageLibrary();
  // Only an absolute folder is loaded from: a relative one would depend on
  // the folder the frame was started in.
  libraryFolder_ = !path.empty() && path.front() == '/' ? path + "/" : std::string();
  if (skin_.debug && keyName == skin_.debugName) libraryFolder_ = folders_.frame;
  LoadPageLibrary(libraryFolder_);
  StartPage();
}

void CHubDlg::StartPage() {
  if (library_.entries().initialPageInfo == nullptr) return;
  library_.entries().initialPageInfo(handle());
  UpdatePrevNext();
}

bool CHubDlg::LoadPageLibrary(const std::string& folder) {
  return library_.Load(folder);
}

void CHubDlg::UnloadPageLibrary() {
  library_.Unload();
}

void CHubDlg::UpdatePrevNext() {
  const std::u16string previous = devices_.PrevPluggedName(devices_.current() - 1);
  const std::u16string next = devices_.NextPluggedName(devices_.current() + 1);
  if (library_.entries().setPreAndNextDev != nullptr) {
    library_.entries().setPreAndNextDev(previous.c_str(), next.c_str());
  }
}

void CHubDlg::StopPage() {
  if (library_.entries().unInitialPageInfo != nullptr) library_.entries().unInitialPageInfo();
  UnloadPageLibrary();
}

void CHubDlg::OnShowNeighbour(LPARAM direction) {
  const std::u16string name = direction < 0 ? devices_.PrevPluggedName(devices_.current() - 1)
                                            : devices_.NextPluggedName(devices_.current() + 1);
  ShowDevice(devices_.FindByName(name));
}

void CHubDlg::OnDeviceLink(WPARAM wParam) {
  devices_.LoadDevices();
  UpdatePrevNext();
  std::uint32_t plug = 0;
  const std::u16string keyName = devices_.KeyNameAt(devices_.current());
  if (!keyName.empty()) {
    const std::u16string path = std::u16string(kUserSettingsKey) + u"\\" + keyName;
    if (const auto key = RegistryStore(folders_.registry).OpenKey(path)) {
      plug = key->GetDword(u"DevicePlug").value_or(0);
    }
  }
  int result = 0;
  if (library_.entries().processFunction != nullptr) {
    result = library_.entries().processFunction(UM_DEVICE_LINK, wParam, plug != 0 ? 1 : 0);
  }
  if (plug == 0 && result == 1) PostMessage(WM_CLOSE);
}

void CHubDlg::ForwardToPage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const PageEntryPoints& page = library_.entries();
  if (msg < WM_USER) {
    if (page.processParentDef != nullptr) page.processParentDef(msg, wParam, lParam);
  } else if (msg > WM_USER) {
    if (page.processFunction != nullptr) page.processFunction(msg, wParam, lParam);
  }
}

LRESULT CHubDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The page sees the frame's messages first; its answers are not used, so it
  // cannot stop the frame's own handling.
  if (msg == UM_SHOW_DEVICE) {
    OnShowNeighbour(static_cast<LPARAM>(lParam));
  } else if (msg == UM_DEVICE_LINK) {
    OnDeviceLink(wParam);
  } else {
    ForwardToPage(msg, wParam, lParam);
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
      // The borderless window is dragged by any free area.
      PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION && widget() != nullptr) {
        mover_.Start(widget()->window());
        return 0;
      }
      break;
    case WM_DESTROY: {
      const LRESULT result = Window::windowProc(msg, wParam, lParam);
      StopPage();
      return result;
    }
    default:
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

bool CHubDlg::PreTranslateHook(const MSG& msg, void* context) {
  return static_cast<CHubDlg*>(context)->PreTranslateMessage(msg);
}

bool CHubDlg::PreTranslateMessage(const MSG& msg) {
  if (library_.entries().dllPreTranslateMessage != nullptr) {
    if (library_.entries().dllPreTranslateMessage(&msg) != 0) return true;
  }
  // Neither key ends the frame, whichever of its windows has the focus; the
  // frame's own dialogs and the page's pop-ups keep them.
  return msg.message == WM_KEYDOWN && (msg.wParam == kVkEscape || msg.wParam == kVkEnter) &&
         IsInFrame(msg.hwnd);
}

bool CHubDlg::IsInFrame(HWND hwnd) const {
  const Window* window = Window::FromHandle(hwnd);
  return window != nullptr && window->widget() != nullptr && widget() != nullptr &&
         window->widget()->window() == widget();
}

}  // namespace qm
