#include "agent/tray_icon.h"

#include "platform/bus/message_bus.h"
#include "platform/system/shell_open.h"
#include "platform/window/quillmark_messages.h"

namespace qm {

bool StartTrayIconIfMissing(const std::string& programFolder) {
  if (WindowExists({kTrayIconTitle, {}})) return false;
  return ShellOpen(programFolder + "trayicon");
}

}  // namespace qm
