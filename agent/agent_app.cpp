#include "agent/agent_app.h"

#include "platform/system/program_folder.h"
#include "storage/data_folder.h"

namespace qm {

bool CAgentApp::InitInstance() {
  if (!mutex_.Acquire(kAgentMutexName)) return false;
  folders_.program = ProgramFolder();
  folders_.data = EnsureDataFolder(kDataFolder);
  window_ = std::make_unique<CAgentWnd>(folders_);
  if (!window_->CreateAgentWindow()) return false;
  SetMainWindow(window_.get());
  return true;
}

int CAgentApp::ExitInstance() {
  window_.reset();
  mutex_.Release();
  return 0;
}

}  // namespace qm
