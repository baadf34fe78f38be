// The resources every window of the page library draws from: the library
// folder, the skin, rectangle and string documents, and the user's data
// folder. The page creates one set when it is initialised and keeps it until
// the library is unloaded.
#pragma once

#include <optional>
#include <string>

#include "controls/skin/skin_value.h"
#include "storage/xml_document.h"

namespace qm {

// The folder of the loaded module that holds this code (the page library
// itself when the code is linked into it), ending with '/'. Empty when the
// module cannot be found.
std::string ModuleFolder();

class PageResources {
 public:
  // Reads Skins.xml, Buttons.xml and Strings.xml of libraryFolder (ending
  // with '/') again, and creates the data folder with its Macros/ and
  // Profiles/ folders. A file that cannot be read leaves its document empty.
  void Load(const std::string& libraryFolder);

  // Loads the Strings.xml of a language number into the string document,
  // replacing its content. False (and an empty document) when it cannot be
  // read.
  bool SelectLanguage(int number);
  // Skinned buttons ask for this before they read the font: an empty string
  // document gets the library folder's own Strings.xml.
  void EnsureStrings();

  const std::string& LibraryFolder() const { return libraryFolder_; }
  const std::string& DataFolder() const { return dataFolder_; }

  XmlDocument& Skins() { return skins_; }
  XmlDocument& Rects() { return rects_; }
  XmlDocument& Strings() { return strings_; }
  // The documents the page's skinned buttons are made from.
  SkinDocuments ButtonDocuments() { return {&rects_, &strings_, libraryFolder_}; }

  // GLOBAL LANG of the string document, and what it decides.
  std::u16string LanguageCode();
  std::string SkinBaseFolder();
  std::string StateImageFolder();
  std::string KeyboardButtonsPath();
  // The page's background, always from the common skin folder.
  std::string BackgroundImagePath();

 private:
  std::string libraryFolder_;
  std::string dataFolder_;
  XmlDocument skins_;
  XmlDocument rects_;
  XmlDocument strings_;
};

}  // namespace qm
