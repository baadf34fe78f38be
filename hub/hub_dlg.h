// CHubDlg: the frame's main window. A borderless window titled "Quillmark"
// with the outline of the frame skin; everything inside it is drawn by the
// page library of the device being shown, which the frame loads, starts,
// feeds with its messages and key input, and stops.
#pragma once

#include <memory>
#include <string>

#include "hub/frame_mover.h"
#include "hub/frame_skin.h"
#include "hub/page_library.h"
#include "hub/switch_device.h"
#include "platform/window/window.h"
#include "storage/xml_document.h"

namespace qm {

// Where the frame finds its skins, the installed devices and the user's
// registry.
struct HubFolders {
  std::string frame;  // the frame folder: FrameSkins.xml, FrameButtons.xml, skins/; ends in '/'
  DeviceSources devices;
  std::string registry;  // root of the user's registry store
};

class CHubDlg : public Window {
 public:
  explicit CHubDlg(HubFolders folders);
  ~CHubDlg() override;

  // Creates the window, loads the devices and the skins, shows the first
  // device (or the warning) and shows the window unless it is closing.
  bool Create();

  void ShowDevice(int index);
  bool LoadPageLibrary(const std::string& folder);
  void UnloadPageLibrary();
  void UpdatePrevNext();

  CSwitchDevice& devices() { return devices_; }
  const PageLibrary& pageLibrary() const { return library_; }
  const FrameSkin& skin() const { return skin_; }
  const std::string& libraryFolder() const { return libraryFolder_; }
  // The window size without a skin: 320 x 200 dialog units.
  static QSize TemplateSize();

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // True when the key message is consumed before it is dispatched.
  bool PreTranslateMessage(const MSG& msg);

 private:
  static bool PreTranslateHook(const MSG& msg, void* context);
  void OnInitDialog();
  void ApplyFrameSkin();
  int ChooseFirstDevice();
  void StartPage();
  void OnShowNeighbour(LPARAM direction);
  void OnDeviceLink(WPARAM wParam);
  void ForwardToPage(UINT msg, WPARAM wParam, LPARAM lParam);
  bool IsInFrame(HWND hwnd) const;
  void CentreOnScreen();
  void StopPage();

  HubFolders folders_;
  CSwitchDevice devices_;
  XmlDocument frameSkins_;
  XmlDocument frameButtons_;
  FrameSkin skin_;
  PageLibrary library_;
  // The folder of the shown device's page library; the frame folder at start.
  std::string libraryFolder_;
  FrameMover mover_;
  bool closing_ = false;
};

}  // namespace qm
