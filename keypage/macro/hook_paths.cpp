/*
 * Resolves the paths of the two hook libraries. KBHook.so always lies in the page library's
 * folder. KBHook_B.so is looked for in the folder given to SetKBHookBFolder, or, while that folder
 * is empty, in ../lib/quillmark/ relative to the program folder.
 */
#include "keypage/macro/hook_paths.h"

#include "keypage/page_globals.h"
#include "platform/system/program_folder.h"

namespace qm {
namespace {

std::string& KBHookBFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string KBHookPath() {
  return LibraryResources().LibraryFolder() + "KBHook.so";
}

std::string KBHookBPath() {
  if (!KBHookBFolder().empty()) return KBHookBFolder() + "KBHook_B.so";
  return ProgramFolder() + "../lib/quillmark/KBHook_B.so";
}

void SetKBHookBFolder(const std::string& folder) {
  KBHookBFolder() = folder;
}

}  // namespace qm
