// The tray helper: started with the page when its window is missing.
#pragma once

#include <functional>
#include <string>

namespace qm {

// Starts "trayicon" when no window "Quillmark_TrayIcon" exists: the one in
// the library folder, else the one beside the host program (where the agent
// starts it from). Only an existing program is started. True when started.
bool StartTrayIconIfMissing(const std::string& libraryFolder);

// Starts the tray helper's program; tests record instead. Null restores
// starting it detached.
using TrayStarter = std::function<bool(const std::string& program)>;
void SetTrayStarter(TrayStarter starter);

}  // namespace qm
