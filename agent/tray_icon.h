// The tray helper: a program "trayicon" in the agent's folder, whose window
// is titled "Quillmark_TrayIcon".
#pragma once

#include <string>

namespace qm {

// Starts the tray helper from the program folder unless its window exists
// already. True when it was started. The device link calls this once the
// keyboard's link is open.
bool StartTrayIconIfMissing(const std::string& programFolder);

}  // namespace qm
