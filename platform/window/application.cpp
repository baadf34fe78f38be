#include "platform/window/application.h"

#include <cstdlib>
#include <string>

namespace qm {

void PrepareQtPlatform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && chosen[0] != '\0') return;
  std::string platforms;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  if (wayland != nullptr && wayland[0] != '\0') platforms += "wayland;";
  if (x11 != nullptr && x11[0] != '\0') platforms += "xcb;";
  // Qt tries the platforms in order and takes the first that starts.
  platforms += "offscreen";
  setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
}

}  // namespace qm
