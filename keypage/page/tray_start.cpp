/*
 * Starts the tray helper only when its window is missing, looking for an executable "trayicon" in
 * the library folder, then in the program's folder, skipping empty folders. The first program
 * found decides the result, a failed start included. A starter set for tests replaces starting it
 * detached.
 */
#include "keypage/page/tray_start.h"

#include "platform/bus/message_bus.h"
#include "platform/system/program_folder.h"
#include "platform/system/shell_open.h"
#include "platform/window/quillmark_messages.h"

namespace qm {
namespace {

TrayStarter& StarterSlot() {
  static TrayStarter starter;
  return starter;
}

}  // namespace

bool StartTrayIconIfMissing(const std::string& libraryFolder) {
  if (WindowExists({kTrayIconTitle, {}})) return false;
  for (const std::string& folder : {libraryFolder, ProgramFolder()}) {
    if (folder.empty()) continue;
    const std::string program = folder + "trayicon";
    if (!IsExecutableFile(program)) continue;
    const TrayStarter& starter = StarterSlot();
    return starter ? starter(program) : StartDetached(program, {});
  }
  return false;
}

void SetTrayStarter(TrayStarter starter) {
  StarterSlot() = std::move(starter);
}

}  // namespace qm
