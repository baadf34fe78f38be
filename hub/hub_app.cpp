#include "hub/hub_app.h"

#include <filesystem>

#include "platform/system/program_folder.h"
#include "storage/data_folder.h"
#include "storage/registry_store.h"

namespace qm {

HubFolders InstalledHubFolders() {
  HubFolders folders;
  const std::string program = ProgramFolder();
  const std::string shared = program + "../share/quillmark/hub/";
  std::error_code error;
  folders.frame = std::filesystem::is_directory(shared, error) ? shared : program;
  folders.devices = DeviceSources::FromEnvironment();
  folders.registry = UserRegistryFolder(EnsureDataFolder(kDataFolder));
  return folders;
}

bool CHubApp::InitInstance(HubFolders folders) {
  if (!mutex_.Acquire(kHubMutexName)) return false;
  // The user's settings key is made by whichever of the agent and the frame
  // starts first, so the agent can mirror the keyboard's state into it and
  // the frame can remember its exit device.
  RegistryStore(folders.registry).CreateKey(kUserSettingsKey);
  dialog_ = std::make_unique<CHubDlg>(std::move(folders));
  if (dialog_->Create()) {
    SetMainWindow(dialog_.get());
  } else {
    PostQuitMessage(0);
  }
  return true;
}

int CHubApp::ExitInstance() {
  dialog_.reset();
  mutex_.Release();
  return 0;
}

}  // namespace qm
