/*
 * Loads a keyboard skin pack from a folder and resolves its image and text entries. LoadSkinPack
 * first checks that all three root documents exist, then loads them. It reads the language code
 * from the string document and uses it to choose the state image folder and the
 * KeyboardButtons.xml document. Image turns an entry of the skin document into a file name and
 * loads it from one of the two folders.
 */
#include "skin_pack.h"

#include <filesystem>

#include "controls/skin/skin_image.h"
#include "keypage/skin_language.h"
#include "controls/skin/skin_value.h"
#include "platform/system/program_folder.h"
#include "storage/text.h"

namespace qm::gallery {

QImage SkinPack::Image(std::u16string_view section, std::u16string_view key, bool stateImage) {
  const std::string name = WideToUtf8(SkinValue(skins, section, key));
  QImage image;
  // An empty entry gives a null image without touching the disk.
  if (!name.empty()) LoadSkinImage((stateImage ? stateFolder : imageFolder) + name, image);
  return image;
}

std::u16string SkinPack::Text(std::u16string_view section, std::u16string_view key) {
  return SkinValue(strings, section, key);
}

bool LoadSkinPack(const std::string& folder, SkinPack& pack, std::string& error) {
  pack.folder = folder;
  // The slash lets file names be appended directly, so "x" becomes "x/". An empty folder stays
  // empty.
  if (!pack.folder.empty() && pack.folder.back() != '/') pack.folder += '/';
  // All three files are checked before any is loaded, so a failure leaves no documents loaded.
  for (const char* name : {"Skins.xml", "Buttons.xml", "Strings.xml"}) {
    if (!std::filesystem::is_regular_file(pack.folder + name)) {
      error = "no skin pack in " + pack.folder + " (" + name + " is missing)";
      return false;
    }
  }
  pack.skins.LoadFile(pack.folder + "Skins.xml");
  pack.rects.LoadFile(pack.folder + "Buttons.xml");
  pack.strings.LoadFile(pack.folder + "Strings.xml");
  const std::u16string code = LanguageCode(pack.strings);
  pack.imageFolder = pack.folder + "Skins/";
  pack.stateFolder = StateImageFolder(pack.folder, code);
  pack.keyboard.LoadFile(SkinBaseFolder(pack.folder, code) + "KeyboardButtons.xml");
  return true;
}

std::string DefaultSkinFolder() {
  // The path is relative to the folder of the running program.
  return ProgramFolder() + "../share/quillmark/devices/keyboard/";
}

}  // namespace qm::gallery
