// CAgentApp: the agent's application object. It makes sure one agent runs
// per user, finds the program and data folders and creates the main window.
#pragma once

#include <memory>

#include "agent/agent_window.h"
#include "platform/system/single_instance.h"

namespace qm {

inline constexpr char kAgentMutexName[] = "Quillmark_Agent_MUTEX";

class CAgentApp {
 public:
  // False when another agent of this user runs (or the main window cannot be
  // created); the process then ends without a window.
  bool InitInstance();
  // Destroys the main window and releases the single-instance lock.
  int ExitInstance();

  CAgentWnd* mainWindow() const { return window_.get(); }

 private:
  SingleInstance mutex_;
  AgentFolders folders_;
  std::unique_ptr<CAgentWnd> window_;
};

}  // namespace qm
