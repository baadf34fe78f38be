#include "agent/tray_icon.h"

#include "platform/bus/message_bus.h"
#include "platform/system/shell_open.h"
#include "platform/window/quillmark_messages.h"

namespace qm {

bool StartTrayIconIfMissing(const std::string& programFolder) {
  if (WindowExists({kTrayIconTitle, {}})) return false;
  // Only the helper itself is started: a missing file is not handed to the
  // desktop's opener.
  const std::string program = programFolder + "trayicon";
  if (!IsExecutableFile(program)) return false;
  return ShellOpen(program);
}

}  // namespace qm
