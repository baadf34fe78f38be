#include "agent/agent_app.h"

#include <filesystem>

#include "platform/system/program_folder.h"
#include "storage/data_folder.h"
#include "storage/registry_store.h"

namespace qm {
namespace {

// The agent's texts and skins are installed as shared data beside the
// program folder ("bin/../share/quillmark/agent/"); a copy in the program
// folder itself is used when that folder is missing.
std::string ResourceFolder(const std::string& programFolder) {
  const std::string shared = programFolder + "../share/quillmark/agent/";
  std::error_code error;
  return std::filesystem::is_directory(shared, error) ? shared : programFolder;
}

}  // namespace

bool CAgentApp::InitInstance() {
  if (!mutex_.Acquire(kAgentMutexName)) return false;
  folders_.program = ProgramFolder();
  folders_.data = EnsureDataFolder(kDataFolder);
  // The user's settings key is made by whichever of the agent and the frame
  // starts first, so DevicePlug and FWVersion are mirrored from the start.
  RegistryStore(UserRegistryFolder(folders_.data)).CreateKey(kUserSettingsKey);
  folders_.resources = ResourceFolder(folders_.program);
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
