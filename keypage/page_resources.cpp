#include "keypage/page_resources.h"

#include <dlfcn.h>

#include "controls/skin/skin_value.h"
#include "keypage/skin_language.h"
#include "storage/data_folder.h"
#include "storage/text.h"

namespace qm {
namespace {

// A file that cannot be read leaves the document empty; one with errors stays
// walkable, as far as it could be read.
void LoadOrClear(XmlDocument& document, const std::string& path) {
  document = XmlDocument();
  document.LoadFile(path);
}

}  // namespace

std::string ModuleFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  path.resize(slash + 1);
  return path;
}

void PageResources::Load(const std::string& libraryFolder) {
  libraryFolder_ = libraryFolder;
  LoadOrClear(skins_, libraryFolder_ + "Skins.xml");
  LoadOrClear(strings_, libraryFolder_ + "Strings.xml");
  LoadOrClear(rects_, libraryFolder_ + "Buttons.xml");
  dataFolder_ = EnsureDataFolder(kDataFolder);
  EnsureDataFolder(kMacrosFolder);
  EnsureDataFolder(kProfilesFolder);
  // Saves that were cut off (a crash, a kill) leave their temporary files;
  // clear them before the page reads any settings file.
  if (!dataFolder_.empty()) RemoveInterruptedSaves(dataFolder_);
}

bool PageResources::SelectLanguage(int number) {
  LoadOrClear(strings_, LanguageStringsPath(libraryFolder_, number));
  return !strings_.GetText().empty();
}

void PageResources::EnsureStrings() {
  if (strings_.GetText().empty()) LoadOrClear(strings_, libraryFolder_ + "Strings.xml");
}

std::u16string PageResources::LanguageCode() {
  return qm::LanguageCode(strings_);
}

std::string PageResources::SkinBaseFolder() {
  return qm::SkinBaseFolder(libraryFolder_, LanguageCode());
}

std::string PageResources::StateImageFolder() {
  return qm::StateImageFolder(libraryFolder_, LanguageCode());
}

std::string PageResources::KeyboardButtonsPath() {
  return SkinBaseFolder() + "KeyboardButtons.xml";
}

std::string PageResources::BackgroundImagePath() {
  return libraryFolder_ + "Skins/" + WideToUtf8(SkinValue(skins_, u"MAIN", u"MAIN_NORMAL"));
}

}  // namespace qm
