// The firmware update check: the agent answers the page's question with the
// keyboard's firmware version; when Update/info.xml of the library folder
// announces a newer one, its update program is started and, after a pause
// that lets the program come up, the user is told.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/messages.h"

class QMessageBox;

namespace qm {

class Window;

// "%0.2x%0.2x" of the two version bytes: 0x01, 0x05 give "0105".
std::u16string FirmwareVersionText(WPARAM high, LPARAM low);
// Leading hexadecimal digits as a number, low 16 bits kept; text that does
// not start with a hexadecimal digit is 0. "10105" is 0x0105.
std::uint16_t HexVersion(std::u16string_view text);

// The update program to start for the keyboard's version bytes: the path of
// Update/ + MAIN UPDATE of info.xml, when MAIN USVER is above the keyboard's
// version and the keyboard's version is not 0. Nothing otherwise.
std::optional<std::string> OfferedUpdate(const std::string& libraryFolder, WPARAM high, LPARAM low);

class UpdateCheck {
 public:
  // The pause between starting the update program and the notice.
  static constexpr unsigned kNoticeDelayMs = 9505;
  static constexpr std::uint64_t kNoticeTimer = 0x5510;
  // How far the notice sits below the middle of the page.
  static constexpr int kNoticeDrop = 140;

  // Starts the offered program; true when it was started, and the page
  // then shows the notice when its timer kNoticeTimer fires.
  bool Run(const std::string& libraryFolder, WPARAM high, LPARAM low);
  // Shows the "Tip" box with text, owned by page, 140 pixels below where it
  // would be centred. It does not block the page.
  void ShowNotice(Window& page, std::u16string_view text);
  QMessageBox* Notice() const;

  // Starts a program; tests record instead. Null restores ShellOpen.
  using Starter = std::function<bool(const std::string& program)>;
  static void SetStarter(Starter starter);

 private:
  QPointer<QMessageBox> notice_;
};

}  // namespace qm
